/*
 * Builds the panel's column once and then derives its size hint and its rounded corners from the
 * size of the widget it sits in. Both go through area(), so orientation is judged by the parent's
 * shape and not by the panel's own. A change of parent or a resize of the panel runs
 * updateCorners() again.
 */
#include "app/DialogPanel.h"

#include <QEvent>
#include <QVBoxLayout>

namespace lumora {

DialogPanel::DialogPanel(QWidget *header, QWidget *body, std::optional<int> height, bool showHandle,
                         bool roundAllCorners, QWidget *parent)
    : QFrame(parent), m_height(height), m_roundAll(roundAllCorners)
{
    // The style sheet in updateCorners() selects by this name, which keeps the radii off the
    // handle and the divider, both QFrames too.
    setObjectName(QStringLiteral("dialogPanel"));
    setProperty("surface", QStringLiteral("dialog"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (showHandle) {
        m_handle = new QFrame(this);
        m_handle->setObjectName(QStringLiteral("dragHandle"));
        m_handle->setFixedSize(50, 5);
        m_handle->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.5); border-radius: 2px;"));
        column->addSpacing(8);
        column->addWidget(m_handle, 0, Qt::AlignHCenter);
    }
    column->addSpacing(8);
    if (header)
        column->addWidget(header);
    auto *divider = new QFrame(this);
    divider->setProperty("role", QStringLiteral("divider"));
    column->addWidget(divider);
    // Stretch 1 gives the body the height left over by the header and divider. The layout
    // reparents both widgets, so the panel owns them.
    if (body)
        column->addWidget(body, 1);
    updateCorners();
}

void DialogPanel::setPanelHeight(std::optional<int> height)
{
    m_height = height;
    updateGeometry();
}

QSize DialogPanel::area() const
{
    if (parentWidget())
        return parentWidget()->size();
    // A panel without a parent counts as landscape: its hint is 512 x 800 when no height is set.
    return QSize(1280, 800);
}

QSize DialogPanel::sizeHint() const
{
    const QSize a = area();
    // A square area counts as portrait.
    if (a.width() > a.height())
        return QSize(int(a.width() * 0.4), m_height.value_or(a.height()));
    return QSize(a.width(), m_height.value_or(a.height() / 2));
}

bool DialogPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Resize)
        updateCorners();
    return QFrame::event(event);
}

void DialogPanel::updateCorners()
{
    const QSize a = area();
    const bool landscape = a.width() > a.height();
    if (m_handle)
        m_handle->setVisible(!landscape);
    QString radii;
    if (m_roundAll)
        radii = QStringLiteral("border-radius: 16px;");
    else if (landscape)
        radii = QStringLiteral("border-radius: 0; border-top-left-radius: 16px; border-bottom-left-radius: 16px;");
    else
        radii = QStringLiteral("border-radius: 0; border-top-left-radius: 16px; border-top-right-radius: 16px;");
    const QString css = QStringLiteral("QFrame#dialogPanel { %1 }").arg(radii);
    // Setting a style sheet restyles the panel and its children, so an unchanged one is skipped
    // during resizes.
    if (styleSheet() != css)
        setStyleSheet(css);
}

} // namespace lumora
