#pragma once

#include "pages/albums/AlbumGrid.h"
#include "server/customapi/CoverArtClient.h"

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <functional>

namespace lumora {

class AlbumGridModel;

// Album covers for the grids: fetched once each when first drawn, kept
// scaled in a bounded cache.
class AlbumCoverLoader : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool refresh)>;
    static constexpr int kPixels = 192;

    explicit AlbumCoverLoader(Fetch fetch, QObject *parent = nullptr);

    // The cover when it has arrived; else a null image, and it is asked for once.
    QImage cover(const Album &album);
    // The same for any cover request, kept under `key` (a song's cover on the home page).
    QImage cover(const QString &key, const CoverArtRequest &request);
    int requests() const { return m_requests; }

Q_SIGNALS:
    void loaded(const QString &albumId);

private:
    QCoro::Task<> fetchOne(QString key, CoverArtRequest request);

    Fetch m_fetch;
    QCache<QString, QImage> m_images;
    QSet<QString> m_asked;
    int m_requests = 0;
};

// Paints the grid of a model's albums, only the items in view, without a
// widget per item. A tap opens the album under it.
class AlbumGridCanvas : public QWidget {
    Q_OBJECT
public:
    AlbumGridCanvas(AlbumGridModel &model, AlbumCoverLoader *covers, std::function<void(const Album &)> open,
                    QWidget *parent = nullptr);

    void setGridWidth(int width);
    const AlbumGridMetrics &metrics() const { return m_metrics; }
    // The row under a point of the canvas, or -1.
    int rowAt(const QPoint &point) const;
    QRectF itemRect(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void relayout();

    AlbumGridModel &m_model;
    AlbumCoverLoader *m_covers;
    std::function<void(const Album &)> m_open;
    AlbumGridMetrics m_metrics;
    int m_pressedRow = -1;
};

} // namespace lumora
