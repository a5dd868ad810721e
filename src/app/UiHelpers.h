#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class QLabel;
class QScrollArea;
class QWidget;

namespace lumora {

class Clock;
class NoticeState;

// A scroll area without frame or background of its own that fits its content to its width.
QScrollArea *transparentScrollArea(QWidget *parent);
// A label of `pixelSize` px, bold when asked.
QLabel *fontLabel(const QString &text, int pixelSize, bool bold, QWidget *parent = nullptr);

// Puts the text on the clipboard and shows "复制成功" / "Copy Success" (by the
// current text set; Chinese while none is loaded).
void copyTextWithToast(const QString &text, NoticeState &notices);

// Scaled to 100 px wide (nearest pixel), then a Gaussian blur of `radius`
// with sigma = radius x 2 / 3.
QImage blurredThumbnail(const QImage &source, int radius);
QImage gaussianBlur(const QImage &source, int radius);

// The background shown while no cover is known (now playing, the lyric-style
// preview): a dark blue wash, 100 x 160, to be scaled.
QImage defaultBackdrop();

// The blurred background behind now-playing and other pages: two slots that
// cross-fade, a pending image switched in after 2 quiet seconds, and the
// blurred default picture while no cover is known.
class BackgroundImageNotifier : public QObject {
    Q_OBJECT
public:
    struct Slot {
        QImage image;
        QString digest;
    };
    explicit BackgroundImageNotifier(Clock &clock, QObject *parent = nullptr);

    // Fills the default background from an image file; an unreadable file leaves it absent.
    bool showBlurredDefaultBackground(const QString &assetPath);
    QCoro::Task<> setCover(const QString &coverFile);
    void switchToPending();

    QImage firstImage() const { return m_first ? m_first->image : m_default; }
    std::optional<Slot> secondSlot() const { return m_second; }
    bool front() const { return m_front; }
    QImage defaultBackground() const { return m_default; }

Q_SIGNALS:
    void changed();

private:
    std::optional<Slot> prepare(const QString &file) const;
    QCoro::Task<> debounceSwitch(quint64 generation);

    Clock &m_clock;
    std::optional<Slot> m_first, m_second, m_pending;
    bool m_front = true;
    QImage m_default;
    quint64 m_generation = 0;
};

} // namespace lumora
