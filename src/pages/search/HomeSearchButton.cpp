/*
 * Paints a pill-shaped search bar with an icon and caption centred as one group, and opens the
 * search page on a left click. Colours are read from the theme at each paint, so a theme change
 * needs only a repaint.
 */
#include "pages/search/HomeSearchButton.h"

#include "app/AppContext.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/Router.h"
#include "core/Texts.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumora {

HomeSearchButton::HomeSearchButton(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("homeSearchButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(38);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(pickText("搜索", "Search"));
    // QWidget::update has several overloads; qOverload picks the one without arguments.
    connect(&context.theme, &AppThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void HomeSearchButton::paintEvent(QPaintEvent *)
{
    const bool dark = m_context.theme.current().isDark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The first byte is the alpha: 0x1A is about 10% white on a dark theme, 0x1F about 12% black
    // on a light one.
    p.setBrush(dark ? QColor::fromRgba(0x1AFFFFFF) : QColor::fromRgba(0x1F000000));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const QColor text = m_context.theme.current().textColor();
    QFont label = font();
    label.setPixelSize(14);
    const QString caption = pickText("搜索", "Search");
    const int textWidth = QFontMetrics(label).horizontalAdvance(caption);
    const int iconSize = 18, gap = 6;
    // Centres icon, gap and text together: at width 240 with a 28 pixel caption, the icon starts
    // at 94 and the text at 118.
    const int left = (width() - iconSize - gap - textWidth) / 2;
    p.setFont(iconFont(iconSize));
    p.setPen(text);
    p.drawText(QRect(left, 0, iconSize, height()), Qt::AlignCenter, iconText(icon::search));
    p.setFont(label);
    p.drawText(QRect(left + iconSize + gap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
}

// Only a left release inside the bar counts, so dragging off it before letting go cancels the tap.
void HomeSearchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_context.router.push(QStringLiteral("/search"));
}

} // namespace lumora
