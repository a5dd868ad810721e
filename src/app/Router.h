#pragma once

#include "app/Location.h"

#include <QObject>

#include <functional>

namespace lumora {

// The app's router over a page stack. Going to a location replaces the stack
// with the route hierarchy (a page below "/" has the home page under it);
// pushing adds one page. Locations under "/" are redirected to "/login" while
// no server address is set, except the feedback page.
class Router : public QObject {
    Q_OBJECT
public:
    using HasServer = std::function<bool()>;
    explicit Router(HasServer hasServer, QObject *parent = nullptr);

    // Logs "going to " + the location at debug level.
    void go(const QString &location);
    void go(const Location &location);
    void push(const QString &location);
    void push(const Location &location);
    bool canPop() const { return m_stack.size() > 1; }
    bool back();

    const QList<Location> &stack() const { return m_stack; }
    Location current() const { return m_stack.isEmpty() ? Location{} : m_stack.last(); }
    QString currentPath() const { return current().path; }

    // The location actually opened for `wanted` (rootRedirect).
    Location resolve(const Location &wanted) const;

Q_SIGNALS:
    void locationChanged();

private:
    HasServer m_hasServer;
    QList<Location> m_stack;
};

} // namespace lumora
