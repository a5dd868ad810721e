#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QStackedLayout;

namespace lumora {

class Clock;
class NowPlayingActions;
class PlayerBarCarousel;
class PlayerBarCoverButton;
class PlayerBarState;
class PlayerController;
class PlayerLyricPort;
class PlayerViewsHost;
class SettingsStore;
class TapDetector;

// The strip at the bottom of every page: the round cover button, the title
// carousel and the queue button, over the cover's tint (`color` style) or a
// frosted rounded box (`blur` style). A page in selection mode can put its
// own bar in place of the row.
class PlayerBar : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        PlayerController &player;
        PlayerLyricPort *lyrics; // none: the title area shows no lyric lines
        PlayerViewsHost &host;
        SettingsStore &settings;
        Clock &clock;
        NowPlayingActions &actions;
    };

    explicit PlayerBar(Parts parts, QWidget *parent = nullptr);
    ~PlayerBar() override;

    static constexpr int kBoxHeight = 60;

    PlayerBarState &state() { return *m_state; }
    PlayerBarCoverButton *coverButton() const { return m_cover; }
    PlayerBarCarousel *carousel() const { return m_carousel; }
    QWidget *queueButton() const { return m_queueButton; }
    // The row (none) or a page's selection bar, cross-faded over 200 ms.
    void setSecondaryBar(QWidget *bar);
    // The queue button's tap: the panel, for a non-empty queue.
    void openQueuePanel();
    // The box inside the bar's own insets.
    QRect boxRect() const;

Q_SIGNALS:
    void queuePanelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle();
    void crossFade(QWidget *to);

    Parts m_parts;
    PlayerBarState *m_state;
    QWidget *m_row;
    PlayerBarCoverButton *m_cover;
    PlayerBarCarousel *m_carousel;
    QWidget *m_queueButton;
    TapDetector *m_queueTaps;
    QPointer<QWidget> m_secondary;
    QWidget *m_content; // holds the row and the secondary bar
    QTimer m_tintFrames;
    // The `blur` style's backdrop: the current cover reduced and blurred, made
    // once per cover.
    QImage m_blurredCover;
    qint64 m_blurredKey = -1;
};

} // namespace lumora
