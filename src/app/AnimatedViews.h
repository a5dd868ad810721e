#pragma once

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace lumora {

// The press-to-shrink state: 0.9 at once on press, back to 1.0 over one
// second with a spring on release, 1.0 at once when the press is cancelled.
class PressScaleState : public QObject {
    Q_OBJECT
public:
    static constexpr double kPressedScale = 0.9;
    static constexpr int kSpringMs = 1000;

    explicit PressScaleState(std::function<void()> onTap, QObject *parent = nullptr);

    double scale() const { return kPressedScale + (1.0 - kPressedScale) * m_controller; }
    bool pressed() const { return m_pressed; }
    void press();
    // Inside the item: the tap runs; outside: the same as a cancel.
    void release(bool inside);
    void cancel();

Q_SIGNALS:
    void scaleChanged();

private:
    std::function<void()> m_onTap;
    QVariantAnimation m_spring;
    double m_controller = 1.0;
    bool m_pressed = false;
};

// Wraps one child and draws it at the state's scale around the centre.
class PressScaleEffect : public QWidget {
    Q_OBJECT
public:
    PressScaleEffect(QWidget *child, std::function<void()> onTap, QWidget *parent = nullptr);
    PressScaleState &state() { return m_state; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    PressScaleState m_state;
};

// One dot of the ring: where its centre lies and how wide it is.
struct RingDot {
    QPointF centre;
    double diameter = 0;
};

// The six dots at the cycle position `t` (0..1) in a square of `size`: they
// grow one after the other until 0.28, then the ring turns by up to 3π/2
// and they shrink again, the last one first.
QList<RingDot> dotsRingAt(double t, double size);

// The background-task activity ring: one cycle every three seconds.
class DotsRingIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 3000;
    DotsRingIndicator(int size, const QColor &color, QWidget *parent = nullptr);
    double cycle() const { return m_t; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color;
    QVariantAnimation m_anim;
    double m_t = 0;
};

// Two images on top of each other; switching the front one fades over 500 ms.
class ImageCrossFade : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;
    explicit ImageCrossFade(QWidget *parent = nullptr);

    // The first image falls back to `fallback` when it is null.
    void setImages(const QImage &first, const QImage &fallback, const QImage &second);
    void setSecondInFront(bool secondInFront);
    double secondOpacity() const { return m_second; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_firstImage;
    QImage m_secondImage;
    QVariantAnimation m_fade;
    double m_second = 0;
    bool m_secondInFront = false;
};

// A page over the backdrop image in the frosted theme (with a black veil of
// 20 % or the given colour); other themes draw their own background.
class BackgroundPageFrame : public QWidget {
    Q_OBJECT
public:
    BackgroundPageFrame(QWidget *body, bool frosted, const QString &imagePath, QColor veil = QColor(0, 0, 0, 51),
                        QWidget *parent = nullptr);
    bool drawsImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_image;
    QColor m_veil;
};

} // namespace lumora
