/*
 * Keeps the widgets of a QStackedWidget in step with the router's stack: each locationChanged()
 * runs sync(), which builds missing pages, drops stale ones and then raises the top one.
 */
#include "app/RouterView.h"

#include "app/AppContext.h"
#include "app/PageRegistry.h"
#include "app/RouteTable.h"
#include "app/Router.h"

#include <QSet>

namespace lumora {

RouterView::RouterView(AppContext &context, const PageRegistry &registry, QWidget *parent)
    : QStackedWidget(parent), m_context(context), m_registry(registry)
{
    connect(&context.router, &Router::locationChanged, this, &RouterView::sync);
}

void RouterView::sync()
{
    QSet<QString> keep;
    QWidget *top = nullptr;
    for (const Location &loc : m_context.router.stack()) {
        const QString key = pageKeyFor(loc.path, loc.text());
        keep.insert(key);
        // A new key gets an empty entry here. The QPointer also turns null when a page is
        // destroyed elsewhere, and the page is then built again.
        QPointer<QWidget> &page = m_pages[key];
        if (!page) {
            page = m_registry.build(loc, m_context);
            addWidget(page);
        }
        top = page;
    }
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (!keep.contains(it.key())) {
            if (it.value()) {
                removeWidget(it.value());
                // removeWidget() does not delete the page. Deletion waits for the event loop, as
                // the navigation may have started in a handler of this very page.
                it.value()->deleteLater();
            }
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    if (top)
        setCurrentWidget(top);
}

} // namespace lumora
