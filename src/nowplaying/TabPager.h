#pragma once

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace lumora {

// A horizontal pager over a few page views: drag or jump between them; a
// settled page is reported once.
class TabPager : public QWidget {
    Q_OBJECT
public:
    explicit TabPager(QWidget *parent = nullptr);

    void setPages(const QList<QWidget *> &pages);
    int page() const { return m_page; }
    int count() const { return int(m_pages.size()); }
    void jumpTo(int page);
    void animateTo(int page);
    void setSwipeEnabled(bool on) { m_swipe = on; }
    bool swipeEnabled() const { return m_swipe; }

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void settle(int page);

    QList<QWidget *> m_pages;
    int m_page = 0;
    double m_offset = 0; // the scroll position in pages
    bool m_swipe = true;
    bool m_pressed = false, m_dragging = false;
    QPointF m_pressAt;
    double m_pressOffset = 0;
    QVariantAnimation m_slide;
};

} // namespace lumora
