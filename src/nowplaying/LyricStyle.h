#pragma once

#include "nowplaying/LyricView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace lumora {

struct LyricFontSizePreset {
    const char *zh;
    const char *en;
    double size;
};
// Default 16, Small 14, Medium 18, Large 20, Extremely Large 24.
const QList<LyricFontSizePreset> &lyricFontSizePresets();
// The label of the first preset of this size, else the first preset's.
QString lyricFontSizeLabel(double size);

struct LyricColourEntry {
    const char *zh;
    const char *en;
    std::optional<qint64> argb; // none: the theme's primary colour
};
// "Primary Color", then white and the 500 shades of the Material palette.
const QList<LyricColourEntry> &lyricColourPalette();

// The desktop lyric's colour pages: two pages of nine.
QList<QList<QColor>> desktopLyricColourPages();

// The circle size of a page of `count` colours in a window `width` wide: from
// 55.2 down in steps of 2 until the row (1.2 circles each) fits in width - 52.
// Kept per count and width for the whole run; never below 16.
double colourCircleSize(int count, double width);

// The page a sideways drag settles on: the next or previous one once the
// pages moved more than 0.15 of a page from where the press found them.
int pageAfterDrag(double pressPosition, double position);

// A row of colour circles, paged sideways: the current colour's circle on the
// left, the pages beside it, and one dot per page under them. A tap on a
// circle hands its colour out; a tap on a dot moves to that page with an
// elastic ease (200 ms); a sideways drag turns the page.
class ColourPickerStrip : public QWidget {
    Q_OBJECT
public:
    ColourPickerStrip(QColor current, QList<QList<QColor>> pages, QColor dotColour,
                      std::function<void(QColor)> onChosen, QWidget *parent = nullptr);

    void setCurrentColour(const QColor &colour);
    QColor currentColour() const { return m_current; }
    int page() const { return m_targetPage; }
    double pagePosition() const { return m_position; }
    void animateToPage(int page);
    double circleSize() const;
    // Centre of a colour's circle on the strip (tests tap them).
    QPointF circleCentre(int page, int index) const;
    QRectF dotRect(int page) const;
    // A circle's white border now: 4 for the current colour, 2 otherwise,
    // moving between the two for 100 ms after the current colour changes.
    double circleBorder(int page, int index) const;

    QSize sizeHint() const override { return {400, 66}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF pagesRect() const;
    double pageScale(int count) const;
    std::optional<std::pair<int, int>> circleAt(QPointF point) const;

    QColor m_current;
    QList<QList<QColor>> m_pages;
    QColor m_dot;
    std::function<void(QColor)> m_onChosen;
    double m_position = 0;
    int m_targetPage = 0;
    QVariantAnimation m_move;
    QColor m_previous;
    double m_borderProgress = 1;
    QVariantAnimation m_border;
    std::optional<std::pair<int, int>> m_pressed;
    QPointF m_pressAt;
    double m_pressPosition = 0;
    bool m_dragging = false;
};

// The lyric-style page's preview: a rounded box (at most 300 high, the
// parent's height less `extraHeight`) with the background, a veil (0.6 dark,
// 0.3 light) and the sample lyric at 3 s in the chosen style.
class LyricStylePreview : public QWidget {
    Q_OBJECT
public:
    explicit LyricStylePreview(int extraHeight, QWidget *parent = nullptr);

    void setLyricStyle(const LyricViewStyle &style);
    void setDark(bool dark);
    // The now-playing background; none: the primary colour's gradient.
    void setBackground(const QImage &image, const QColor &primary);
    LyricView *lyricView() const { return m_view; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_extra;
    bool m_dark = true;
    QImage m_background;
    QColor m_primary = QColor::fromRgba(0xFF90CAF9);
    LyricView *m_view;
};

} // namespace lumora
