/*
 * Turns wanted locations into a page stack. go() and push() pass their target through resolve()
 * and store the new stack before they emit locationChanged(), because RouterView::sync() reads
 * stack() in reply.
 */
#include "app/Router.h"

#include "app/RouteTable.h"
#include "core/Log.h"

namespace lumora {

Router::Router(HasServer hasServer, QObject *parent) : QObject(parent), m_hasServer(std::move(hasServer)) {}

Location Router::resolve(const Location &wanted) const
{
    if (!isBelowRoot(wanted.path))
        return wanted;
    if (wanted.path == QLatin1String("/settings/feedback"))
        return wanted;
    // Asked at each call, so a server set later counts from the next navigation on. An empty
    // callback counts as no server.
    if (m_hasServer && m_hasServer())
        return wanted;
    return Location::parse(QStringLiteral("/login"));
}

void Router::go(const QString &location) { go(Location::parse(location)); }

void Router::go(const Location &location)
{
    logDebug(QStringLiteral("going to ") + location.text());
    const Location target = resolve(location);
    if (!findRoute(target.path))
        logWarning(QStringLiteral("未知的页面路径：") + target.path);
    // With no server, "/songs" has become "/login" by now and stands alone in the stack, while the
    // feedback page gets the resolved home location under it.
    QList<Location> stack;
    if (isBelowRoot(target.path) && target.path != QLatin1String("/"))
        stack.append(resolve(Location{}));
    stack.append(target);
    m_stack = stack;
    Q_EMIT locationChanged();
}

void Router::push(const QString &location) { push(Location::parse(location)); }

void Router::push(const Location &location)
{
    if (m_stack.isEmpty()) {
        go(location);
        return;
    }
    const Location target = resolve(location);
    // Repeated redirects would otherwise pile login pages on each other.
    if (target.path == QLatin1String("/login") && !m_stack.isEmpty() && m_stack.last().path == target.path)
        return;
    m_stack.append(target);
    Q_EMIT locationChanged();
}

bool Router::back()
{
    if (!canPop())
        return false;
    m_stack.removeLast();
    Q_EMIT locationChanged();
    return true;
}

} // namespace lumora
