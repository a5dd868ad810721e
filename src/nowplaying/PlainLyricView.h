#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace lumora {

// The least lyric view: timed lines with their translations, the current
// one larger and in its colour, centred around the middle of the view. The
// full lyric view replaces it where it is used.
class PlainLyricView : public QWidget {
    Q_OBJECT
public:
    struct Line {
        qint64 startMs = 0;
        QString text;
        QString translation;
    };
    struct Style {
        double otherSize = 14;
        double currentSize = 18;
        QColor currentColour = QColor(0xFF013C6B);
        QColor otherColour = Qt::white;
        double lineSpacing = 0.5;
        int sideInset = 16;
    };
    explicit PlainLyricView(QWidget *parent = nullptr);
    void setLines(QList<Line> lines);
    void setPosition(qint64 ms);
    void setStyle(const Style &style);
    // The index of the line at the position (the last that started).
    int currentIndex() const;
    QSize sizeHint() const override { return {320, 300}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<Line> m_lines;
    qint64 m_position = 0;
    Style m_style;
};

} // namespace lumora
