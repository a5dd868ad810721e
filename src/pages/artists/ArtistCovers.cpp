/*
 * Fetches artist covers on demand and paints them as circles, with a letter standing in while
 * there is no image. The first cover() call for an artist starts the fetch and returns a null
 * image; the loaded signal tells callers that they can ask again. The file path is stored beside
 * the thumbnail for fileOf().
 */
#include "pages/artists/ArtistCovers.h"

#include "app/CoverColorScheme.h"
#include "core/library/SortKeys.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace lumora {

// Images are inserted at the default cost of 1, so the limit of 400 counts images and not bytes.
ArtistCoverLoader::ArtistCoverLoader(Fetch fetch, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_images(400)
{
}

QImage ArtistCoverLoader::cover(const Artist &artist)
{
    if (artist.id.isEmpty())
        return {};
    if (QImage *hit = m_images.object(artist.id))
        return *hit;
    if (m_fetch && !m_asked.contains(artist.id)) {
        m_asked.insert(artist.id);
        fetchOne(artist);
    }
    return {};
}

std::optional<QString> ArtistCoverLoader::fileOf(const QString &artistId) const
{
    const auto it = m_files.constFind(artistId);
    if (it == m_files.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<> ArtistCoverLoader::fetchOne(Artist artist)
{
    ++m_requests;
    QPointer<ArtistCoverLoader> self(this);
    const CoverArtRequest request = CoverArtRequest::forArtist(artist);
    const CoverArtResult result = co_await m_fetch(request, false);
    if (!self || !result.file)
        co_return;
    const QImage image = readCoverThumbnail(*result.file, kPixels);
    if (image.isNull())
        co_return;
    // Stored only once the image proved readable, and before the signal, so that receivers can
    // already call fileOf(). The path stays known after its image has left the cache.
    m_files.insert(artist.id, *result.file);
    m_images.insert(artist.id, new QImage(image));
    Q_EMIT loaded(artist.id, *result.file);
}

QString artistPlaceholderText(const QString &name, bool pinyin)
{
    if (name.isEmpty())
        return {};
    const QChar first = name.at(0);
    if (pinyin) {
        // Zero means there is no pinyin initial; the character is then returned unchanged.
        if (const char16_t initial = pinyinInitialOf(first.unicode()))
            return QString(QChar(initial)).toUpper();
    }
    return QString(first);
}

void paintArtistCover(QPainter &p, const QRect &rect, const QImage &cover, const QString &letter,
                      const QColor &circle, const QColor &letterColour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath round;
    round.addEllipse(QRectF(rect));
    if (!cover.isNull()) {
        p.setClipPath(round);
        const QSize fill = cover.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        // QRect::center() rounds down: for x from 0 to 47 it is 23, so a 48 px wide image needs
        // the + 1 to start at 0.
        const QRect target(rect.center().x() - fill.width() / 2 + 1, rect.center().y() - fill.height() / 2 + 1,
                           fill.width(), fill.height());
        p.drawImage(target, cover);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(circle);
        p.drawPath(round);
        QFont f = p.font();
        f.setBold(true);
        // A height of 40 gives 16 px text; at 20 the result of 8 is raised to 10.
        f.setPixelSize(std::max(10, rect.height() * 2 / 5));
        p.setFont(f);
        p.setPen(letterColour);
        p.drawText(rect, Qt::AlignCenter, letter);
    }
    p.restore();
}

} // namespace lumora
