/*
 * Lays out the bar at the top of a page, with a back button wired to the router and a title that
 * can be changed later.
 */
#include "app/PageHeader.h"

#include "app/AppContext.h"
#include "app/Icons.h"
#include "app/Router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace lumora {

PageHeader::PageHeader(const QString &title, AppContext &context, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 16, 8);
    row->setSpacing(8);
    auto *back = new QPushButton(iconText(icon::arrowBack), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setProperty("variant", QStringLiteral("icon"));
    back->setCursor(Qt::PointingHandCursor);
    // Read once, at construction; a hidden button takes no room in the layout, so the title moves
    // to the left edge.
    back->setVisible(context.router.canPop());
    // The click handler keeps a pointer to the router alone, which must outlive this header.
    Router *router = &context.router;
    connect(back, &QPushButton::clicked, this, [router]() { router->back(); });
    row->addWidget(back);
    m_title = new QLabel(title, this);
    m_title->setProperty("role", QStringLiteral("title"));
    row->addWidget(m_title, 1);
    setFixedHeight(60);
}

void PageHeader::setTitle(const QString &title) { m_title->setText(title); }

} // namespace lumora
