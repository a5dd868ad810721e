#include "nowplaying/TabPager.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

namespace lumora {

TabPager::TabPager(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabPager"));
    m_slide.setDuration(300);
    m_slide.setEasingCurve(QEasingCurve(QEasingCurve::InOutCubic));
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toDouble();
        place();
    });
    connect(&m_slide, &QVariantAnimation::finished, this, [this] { settle(int(std::round(m_offset))); });
    qApp->installEventFilter(this);
}

void TabPager::setPages(const QList<QWidget *> &pages)
{
    for (QWidget *w : m_pages)
        if (!pages.contains(w))
            w->hide();
    m_pages = pages;
    for (QWidget *w : m_pages) {
        w->setParent(this);
        w->show();
    }
    // The page number stays when the list shrinks (it then shows the last page).
    m_page = std::clamp(m_page, 0, std::max(0, count() - 1));
    m_offset = m_page;
    place();
}

void TabPager::place()
{
    for (int i = 0; i < count(); ++i) {
        QWidget *w = m_pages[i];
        const int x = int(std::round((i - m_offset) * width()));
        w->setGeometry(x, 0, width(), height());
        w->setVisible(x > -width() && x < width());
    }
}

void TabPager::settle(int page)
{
    page = std::clamp(page, 0, std::max(0, count() - 1));
    m_offset = page;
    place();
    if (page != m_page) {
        m_page = page;
        Q_EMIT pageChanged(page);
    }
}

void TabPager::jumpTo(int page)
{
    m_slide.stop();
    settle(page);
}

void TabPager::animateTo(int page)
{
    m_slide.stop();
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(double(std::clamp(page, 0, std::max(0, count() - 1))));
    m_slide.start();
}

void TabPager::resizeEvent(QResizeEvent *)
{
    place();
}

bool TabPager::eventFilter(QObject *watched, QEvent *event)
{
    // Drags that start on any page view move the pager, unless a control took them.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !(w == this || isAncestorOf(w)) || !isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton && m_swipe) {
            m_pressed = true;
            m_dragging = false;
            m_pressAt = m->globalPosition();
            m_pressOffset = m_offset;
        }
        return false;
    }
    case QEvent::MouseMove: {
        if (!m_pressed || !m_swipe)
            return false;
        auto *m = static_cast<QMouseEvent *>(event);
        const QPointF d = m->globalPosition() - m_pressAt;
        if (!m_dragging && std::abs(d.x()) > 16 && std::abs(d.x()) > 2 * std::abs(d.y()))
            m_dragging = true;
        if (!m_dragging)
            return false;
        m_slide.stop();
        m_offset = std::clamp(m_pressOffset - d.x() / std::max(1, width()), -0.2, count() - 0.8);
        place();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool was = m_dragging;
        m_pressed = m_dragging = false;
        if (!was)
            return false;
        const double delta = m_offset - m_pressOffset;
        int target = int(std::round(m_pressOffset));
        if (delta > 0.2)
            target += 1;
        else if (delta < -0.2)
            target -= 1;
        animateTo(target);
        return true;
    }
    default: return false;
    }
}

} // namespace lumora
