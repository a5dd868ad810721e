#pragma once

#include "lyrics/LyricModel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace lumora {

// The look of the timed-line view.
struct LyricViewStyle {
    double baseSize = 16;
    double currentSize = 18;
    double otherSize = 14;
    double lineSpacingRatio = 0.5;
    double lineGap = 25.0;        // between two lines
    double translationGap = 25.0; // reserved below a line that has a translation
    Qt::Alignment alignment = Qt::AlignCenter;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QColor currentColour = Qt::white;
    QColor otherColour = Qt::white;

    bool operator==(const LyricViewStyle &) const = default;
};

// Current line base + 2, other lines base - 2; the current line takes the
// chosen colour, or the theme's primary one when none is chosen.
LyricViewStyle initLyricViewStyle(double baseSize, std::optional<qint64> playingLyricColor, const QColor &primary);

// What the view is given for a playback position: the position moved by the
// offset, never before the start.
qint64 lyricViewProgress(qint64 positionMs, qint64 offsetMs);
// The selection line's time of a line starting at `lineStartMs`: "mm:ss" of
// the start minus the offset, whole seconds toward zero, never below zero.
QString lyricSelectionTimeText(qint64 lineStartMs, qint64 offsetMs);

// Draws the lines of a LyricModel and keeps the current one (by progress)
// centred with a smooth scroll. Lines fade out towards the top and bottom
// edges. Without lines it shows `plainText` (when not blank) as centred
// lines, else the placeholder. Dragging shows a selection line at the centre
// with the line's time and a play button; the button asks for a seek.
class LyricView : public QWidget {
    Q_OBJECT
public:
    explicit LyricView(QWidget *parent = nullptr);

    void setModel(const LyricModel &model);
    const LyricModel &model() const { return m_model; }
    void setLyricStyle(const LyricViewStyle &style);
    const LyricViewStyle &lyricStyle() const { return m_style; }
    void setProgress(qint64 progressMs);
    qint64 progress() const { return m_progress; }
    // The selection line's time is the line's start minus this.
    void setOffset(qint64 offsetMs);
    void setAccentColour(std::optional<QColor> accent);
    std::optional<QColor> accentColour() const { return m_accent; }
    void setPlainText(const QString &text);
    void setPlaceholder(const QString &text);
    // Smooth scrolling off: the current line jumps to the centre (screenshots, benchmarks).
    void setAnimated(bool animated) { m_animated = animated; }

    int currentIndex() const { return m_current; }
    bool selecting() const { return m_selecting; }
    int selectedIndex() const { return m_selected; }
    QString selectionTimeText() const;
    // Where the play button of the selection line is drawn.
    QRect playButtonRect() const;
    // The line under the centre after a drag of `dy` pixels (tests, keyboard-free use).
    void dragBy(double dy);
    // The selection line's play button.
    void playSelected();
    double scrollY() const { return m_scroll; }

Q_SIGNALS:
    // The start of the chosen line, in the lyric's time (the offset not yet taken off).
    void seekRequested(qint64 lineStartMs);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Laid {
        double otherHeight = 0;   // the whole block in the other-line font
        double currentHeight = 0; // the whole block in the current-line font
        double textOther = 0, textCurrent = 0; // the main text's part
    };
    void relayout();
    void placeLines();
    double blockHeight(int index) const;
    double centreOf(int index) const; // in content coordinates
    int lineAtContentY(double y) const;
    double targetScroll() const;
    void stepScroll();
    void endSelectionSoon();
    void paintLines(QPainter &p);
    void paintPlain(QPainter &p);
    void paintSelection(QPainter &p);

    LyricModel m_model;
    LyricViewStyle m_style;
    QString m_plain;
    QString m_placeholder;
    std::optional<QColor> m_accent;
    qint64 m_progress = 0;
    qint64 m_offset = 0;
    int m_current = -1;
    QFont m_otherFont, m_currentFont, m_otherTrFont, m_currentTrFont;
    QList<Laid> m_laid;
    QList<double> m_top; // content y of each line's top, current line taken in its own size
    double m_contentHeight = 0;
    int m_laidWidth = -1;
    double m_scroll = 0; // content y shown at the top edge
    bool m_animated = true;
    QTimer m_frame;      // ~60 frames a second while the scroll moves
    QTimer m_selectionEnd;
    bool m_selecting = false;
    bool m_pressed = false;
    int m_selected = -1;
    double m_pressY = 0;
    double m_pressScroll = 0;
    bool m_pressOnPlay = false;
};

} // namespace lumora
