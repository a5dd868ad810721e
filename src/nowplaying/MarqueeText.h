#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

class QPainter;
class QTextDocument;

namespace lumora {

// One line of text that scrolls once, sideways, when it does not fit: with
// loop it runs until its copy stands where it began and snaps back, without
// loop it stops with its end in view. A pass starts `startDelay` after each
// new text.
class MarqueeText : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int height = 20;
        double gap = 10;
        double velocity = 40;
        bool loop = true;
        std::chrono::milliseconds startDelay{1000};
        bool centreWhenFits = false;
    };

    explicit MarqueeText(Options options, QWidget *parent = nullptr);

    // Plain text, or rich text (Qt markup) when `rich` is set.
    void setText(const QString &text, bool rich = false);
    QString text() const { return m_text; }
    void setColor(const QColor &color);

    double textWidth() const { return m_textWidth; }
    bool overflowing() const { return m_overflowing; }
    double offset() const { return m_offset; }
    double leadingOffset() const { return m_leading; }
    bool passRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Where a pass scrolls to, and how long it takes (floor of target / (velocity x 1.72) s).
    static double passTarget(double textWidth, double boxWidth, bool loop, double gap = 10);
    static int passDurationMs(double target, double velocity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure();
    void startPass();
    void drawText(QPainter &p, double x);

    Options m_options;
    QString m_text;
    bool m_rich = false;
    QColor m_color;
    double m_textWidth = 0;
    double m_boxWidth = 0;
    bool m_overflowing = false;
    double m_leading = 0;
    double m_offset = 0;
    quint64 m_generation = 0;
    QVariantAnimation m_animation;
    QTextDocument *m_doc = nullptr;
};

} // namespace lumora
