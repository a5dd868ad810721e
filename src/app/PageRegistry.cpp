/*
 * Turns a location into a page widget: the builder registered for its path runs first, and a
 * generic page with the title steps in when there is no result.
 */
#include "app/PageRegistry.h"

#include "app/AppContext.h"
#include "app/PageHeader.h"
#include "app/RouteTable.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lumora {

QWidget *PageRegistry::build(const Location &location, AppContext &context) const
{
    // The path must match the registered one exactly. A builder may return null to decline, which
    // also leads to the placeholder, so the result is not null.
    auto it = m_builders.find(location.path);
    if (it != m_builders.end())
        if (QWidget *page = (*it)(location, context))
            return page;
    return makePlaceholderPage(location, context);
}

QWidget *makePlaceholderPage(const Location &location, AppContext &context)
{
    auto *page = new QWidget;
    page->setProperty("surface", QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto route = findRoute(location.path);
    // A path the route table does not know is shown as its own title.
    const QString title = route ? pickText(route->title) : location.path;
    layout->addWidget(new PageHeader(title, context, page));
    auto *body = new QLabel(title, page);
    body->setProperty("role", QStringLiteral("title"));
    body->setAlignment(Qt::AlignCenter);
    body->setObjectName(QStringLiteral("placeholderTitle"));
    layout->addWidget(body, 1);
    return page;
}

} // namespace lumora
