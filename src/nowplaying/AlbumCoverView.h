#pragma once

#include <QImage>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace lumora {

class RotationController;

// The now-playing cover: a turning disc (round style) or a still rounded
// square, sized to the smaller side of its area and easing to a new size.
class AlbumCoverView : public QWidget {
    Q_OBJECT
public:
    AlbumCoverView(RotationController &rotation, QWidget *parent = nullptr);

    void setCover(const QImage &cover);
    void setRoundStyle(bool round);
    bool roundStyle() const { return m_round; }
    // The disc side (round) or square side for the current size.
    double coverSide() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double targetSide() const;
    void updateFrames();

    QImage recordImage(double side, qreal dpr);

    RotationController &m_rotation;
    QImage m_source;
    QImage m_coverScaled;
    QImage m_disc;
    // The whole record (rim, shadow, cover and disc) at its current side; a
    // frame of the turn draws this one image rotated.
    QImage m_record;
    double m_recordSide = -1;
    bool m_round = true;
    double m_side = 0;
    QVariantAnimation m_resize;
    QTimer m_frames;
};

} // namespace lumora
