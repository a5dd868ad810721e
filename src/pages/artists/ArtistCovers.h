#pragma once

#include "core/library/Artist.h"
#include "server/customapi/CoverArtClient.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class QPainter;

namespace lumora {

// Artist covers for the rows that are drawn: each fetched once, the file
// kept (the artist page's colours come from it) and a small round-ready
// copy cached.
class ArtistCoverLoader : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool refresh)>;
    static constexpr int kPixels = 96;

    explicit ArtistCoverLoader(Fetch fetch, QObject *parent = nullptr);

    // The cover once it has arrived; else a null image, and it is asked for once.
    QImage cover(const Artist &artist);
    std::optional<QString> fileOf(const QString &artistId) const;
    int requests() const { return m_requests; }

Q_SIGNALS:
    void loaded(const QString &artistId, const QString &file);

private:
    QCoro::Task<> fetchOne(Artist artist);

    Fetch m_fetch;
    QCache<QString, QImage> m_images;
    QHash<QString, QString> m_files;
    QSet<QString> m_asked;
    int m_requests = 0;
};

// What a round artist cover shows until it loads: the name's first
// character, or with `pinyin` the upper-case pinyin initial of a Chinese one.
QString artistPlaceholderText(const QString &name, bool pinyin);
// The round cover, or the placeholder circle with its letter in bold.
void paintArtistCover(QPainter &painter, const QRect &rect, const QImage &cover, const QString &letter,
                      const QColor &circle, const QColor &letterColour);

} // namespace lumora
