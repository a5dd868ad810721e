#pragma once

#include <QLayout>
#include <QWidget>

#include <functional>

class QLabel;

namespace lumora {

// A layout that puts its items in rows, wrapping to the next row at the edge.
class FlowLayout : public QLayout {
public:
    FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;
    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int place(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_spacing;
};

// One history entry: a tap searches it, a right click removes it.
class HistoryChip : public QWidget {
    Q_OBJECT
public:
    HistoryChip(const QString &text, bool dark, QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(const QString &text);
    void removeAsked(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_text;
    bool m_dark;
};

// A horizontal row of painted items (artist or album covers): only the
// items in view are drawn, so a result of thousands costs what it shows.
class CoverStrip : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter &, const QRect &, int index)>;
    CoverStrip(int itemWidth, int height, Paint paint, std::function<void(int)> tap, QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    QRect itemRect(int index) const;
    int indexAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_itemWidth;
    int m_count = 0;
    Paint m_paint;
    std::function<void(int)> m_tap;
};

} // namespace lumora
