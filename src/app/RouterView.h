#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

namespace lumora {

struct AppContext;
class PageRegistry;

// Shows the router's page stack: one widget per page key, built on first use
// and kept while its location stays in the stack; the top one is shown.
class RouterView : public QStackedWidget {
    Q_OBJECT
public:
    RouterView(AppContext &context, const PageRegistry &registry, QWidget *parent = nullptr);

    QWidget *currentPage() const { return currentWidget(); }
    QWidget *pageFor(const QString &key) const { return m_pages.value(key); }
    void sync();

private:
    AppContext &m_context;
    const PageRegistry &m_registry;
    QHash<QString, QPointer<QWidget>> m_pages;
};

} // namespace lumora
