/*
 * Offers helpers for widgets, the clipboard and blurred pictures, and a notifier that decides
 * which cover lies behind a page. The notifier shows the first cover at once. Later ones are read
 * after a pause, wait as the pending image and then go into the slot that is not in front, so the
 * old picture remains available for a fade. A generation counter lets only the latest timer make
 * the switch.
 */
#include "app/UiHelpers.h"

#include "app/AppLocalization.h"
#include "app/NoticeState.h"
#include "core/Clock.h"
#include "core/Log.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <cmath>

namespace lumora {

QScrollArea *transparentScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The third level of the selector is the content widget: the scroll area holds a viewport,
    // which holds the content.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

QLabel *fontLabel(const QString &text, int pixelSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

using namespace std::chrono_literals;

void copyTextWithToast(const QString &text, NoticeState &notices)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
    notices.showSuccess(textByCurrentSet({"复制成功", "Copy Success"}));
}

// Blurs with two one-dimensional passes, across and then down, which together equal the square
// kernel. At radius 14 that takes 29 + 29 reads per pixel instead of 841. A null image or a radius
// of 0 or less returns the source unchanged.
QImage gaussianBlur(const QImage &source, int radius)
{
    if (source.isNull() || radius <= 0)
        return source;
    // The passes read pixels as QRgb, which needs this 32-bit layout.
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const double sigma = radius * 2.0 / 3.0;
    QList<double> kernel;
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel.append(w);
        sum += w;
    }
    // Weights that add up to 1 keep the overall brightness.
    for (double &w : kernel)
        w /= sum;
    const int width = src.width(), height = src.height();
    QImage tmp(width, height, QImage::Format_ARGB32), out(width, height, QImage::Format_ARGB32);
    auto pass = [&](const QImage &in, QImage &dst, bool horizontal) {
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(dst.scanLine(y));
            for (int x = 0; x < width; ++x) {
                double a = 0, r = 0, g = 0, b = 0;
                for (int k = -radius; k <= radius; ++k) {
                    // Positions past an edge repeat the edge pixel, so borders do not fade towards
                    // black.
                    const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                    const QRgb px = reinterpret_cast<const QRgb *>(in.constScanLine(sy))[sx];
                    const double w = kernel[k + radius];
                    a += qAlpha(px) * w;
                    r += qRed(px) * w;
                    g += qGreen(px) * w;
                    b += qBlue(px) * w;
                }
                line[x] = qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)), int(std::lround(a)));
            }
        }
    };
    pass(src, tmp, true);
    pass(tmp, out, false);
    return out;
}

QImage defaultBackdrop()
{
    QImage wash(100, 160, QImage::Format_RGB32);
    QPainter p(&wash);
    QLinearGradient g(0, 0, 100, 160);
    g.setColorAt(0, QColor::fromRgba(0xFF0B2B4A));
    g.setColorAt(1, QColor::fromRgba(0xFF1A1030));
    p.fillRect(wash.rect(), g);
    return wash;
}

QImage blurredThumbnail(const QImage &source, int radius)
{
    if (source.isNull())
        return {};
    // Shrinking first keeps the blur cheap and makes the radius count in thumbnail pixels,
    // whatever the source size. The height follows the ratio: 500 x 300 becomes 100 x 60.
    const QImage small = source.scaledToWidth(100, Qt::FastTransformation);
    // Through JPEG, as the background is kept as encoded bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    gaussianBlur(small, radius).save(&buffer, "JPG");
    QImage decoded;
    decoded.loadFromData(bytes, "JPG");
    return decoded;
}

BackgroundImageNotifier::BackgroundImageNotifier(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

bool BackgroundImageNotifier::showBlurredDefaultBackground(const QString &assetPath)
{
    QImage image(assetPath);
    if (image.isNull())
        return false;
    m_default = blurredThumbnail(image, 14);
    Q_EMIT changed();
    return true;
}

std::optional<BackgroundImageNotifier::Slot> BackgroundImageNotifier::prepare(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("封面图片解析失败: ") + f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    QImage image;
    if (!image.loadFromData(bytes)) {
        logError(QStringLiteral("封面图片解析失败: ") + file);
        return std::nullopt;
    }
    // The digest covers the file's bytes, not its path, so the same picture under another name
    // counts as equal.
    return Slot{blurredThumbnail(image, 14),
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())};
}

QCoro::Task<> BackgroundImageNotifier::setCover(const QString &coverFile)
{
    QPointer<BackgroundImageNotifier> self(this);
    // If reading fails, m_first stays empty and the next cover again takes this immediate path.
    if (!m_first) {
        if (auto slot = prepare(coverFile)) {
            m_first = slot;
            Q_EMIT changed();
        }
        co_return;
    }
    co_await m_clock.sleep(1s);
    if (!self)
        co_return;
    auto slot = prepare(coverFile);
    // m_front tells which slot is on display: true for the first, false for the second. A cover
    // equal to that one needs no switch.
    const std::optional<Slot> &current = m_front ? m_first : m_second;
    if (!slot || (current && current->digest == slot->digest))
        co_return;
    m_pending = slot;
    // Raising the generation makes earlier timers void. With calls at 0 s and 1.5 s, the timers
    // end at 3 s and 4.5 s; the first finds generation 2 instead of its own 1 and stops.
    debounceSwitch(++m_generation);
}

QCoro::Task<> BackgroundImageNotifier::debounceSwitch(quint64 generation)
{
    QPointer<BackgroundImageNotifier> self(this);
    co_await m_clock.sleep(2s);
    // The object is tested before its member is read, as it may have gone during the sleep.
    if (!self || generation != m_generation)
        co_return;
    switchToPending();
}

void BackgroundImageNotifier::switchToPending()
{
    if (!m_pending)
        return;
    // Writes to the slot that is not on display, then brings it to the front. After cover A in the
    // first slot, B goes to the second and C to the first again.
    if (!m_second || m_front) {
        m_second = m_pending;
        m_front = false;
    } else {
        m_first = m_pending;
        m_front = true;
    }
    // An emptied pending slot makes a repeated call do nothing.
    m_pending.reset();
    Q_EMIT changed();
}

} // namespace lumora
