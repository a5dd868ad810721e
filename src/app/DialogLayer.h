#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace lumora {

class DialogHost;

// The layer over the whole app that presents the DialogHost's dialog: a
// barrier fading to 0x8A000000 in 200 ms (a tap closes), the content fading
// and sliding in by (1 - t) x 50 px on the cubic (0, 0, 0.58, 1), as a sheet
// at the bottom (portrait) or right edge (landscape), or centred. A sheet can
// be dragged away: released faster than 500 px/s or beyond 100 px it closes.
class DialogLayer : public QWidget {
    Q_OBJECT
public:
    DialogLayer(DialogHost &host, QWidget *parent = nullptr);

    // Where the content sits at the current state (tests read it).
    QRect contentRect() const;
    double progress() const { return m_t; }
    bool isSheet() const;
    bool isLandscape() const { return width() > height(); }

    static constexpr double kCloseSpeed = 500;
    static constexpr double kCloseDistance = 100;
    static constexpr int kShift = 50;
    // Whether a drag released with this speed and offset closes the sheet.
    static bool dragCloses(double speed, double offset) { return speed > kCloseSpeed || offset > kCloseDistance; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onHostChanged();
    void place();
    QSize contentSize() const;

    DialogHost &m_host;
    QPointer<QWidget> m_content;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QVariantAnimation m_anim;
    double m_linear = 0; // barrier, linear
    double m_t = 0;      // content, eased
    bool m_wasVisible = false;
    // drag
    bool m_dragging = false;
    bool m_pressOnBarrier = false;
    QPointF m_pressPos;
    qint64 m_lastMoveMs = 0;
    double m_lastAxis = 0;
    double m_speed = 0;
    double m_offset = 0;
};

} // namespace lumora
