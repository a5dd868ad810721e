/*
 * Paints a grid of albums by hand and loads the covers it paints. Painting drives the loading:
 * paintEvent asks the loader for a cover, gets a null image at first and draws a placeholder, and
 * the loader's signal then causes a repaint that finds the image in the cache. Painting and hit
 * testing share itemRect and the same metrics, so a tap lands on the item that is drawn there.
 * Resets and inserts in the model make the canvas set its height anew.
 */
#include "pages/albums/AlbumGridView.h"

#include "app/AppTheme.h"
#include "app/Icons.h"
#include "app/SmallViews.h"
#include "core/Log.h"
#include "pages/albums/AlbumGridModel.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace lumora {

AlbumCoverLoader::AlbumCoverLoader(Fetch fetch, QObject *parent) : QObject(parent), m_fetch(std::move(fetch))
{
    // About 150 KB a cover: some 400 covers, far more than a screen shows.
    m_images.setMaxCost(64 * 1024 * 1024);
}

QImage AlbumCoverLoader::cover(const Album &album)
{
    return cover(album.id, CoverArtRequest::forAlbum(album));
}

QImage AlbumCoverLoader::cover(const QString &key, const CoverArtRequest &request)
{
    if (const QImage *image = m_images.object(key))
        return *image;
    // The key is marked before the fetch starts, since the coroutine runs at once up to its first
    // suspension. It is never unmarked, so a fetch that failed is not repeated on each repaint.
    // Without a fetch function nothing is marked or asked for.
    if (m_fetch && !m_asked.contains(key)) {
        m_asked.insert(key);
        fetchOne(key, request);
    }
    return {};
}

// Takes its arguments by value: the coroutine can outlive the call in cover(), whose references
// may be gone when the fetch completes.
QCoro::Task<> AlbumCoverLoader::fetchOne(QString key, CoverArtRequest request)
{
    QPointer<AlbumCoverLoader> self(this);
    ++m_requests;
    const CoverArtResult result = co_await m_fetch(std::move(request), false);
    // The loader may have been destroyed during the wait, so self is tested before any member is
    // used again.
    if (!self || !result.file)
        co_return;
    QImageReader reader(*result.file);
    const QSize size = reader.size();
    // Scales so that the shorter side becomes 192: a 600x400 file is read as 288x192, which still
    // fills a square. This has to be set before read(). When no size can be told in advance, the
    // image is read unscaled.
    if (size.isValid())
        reader.setScaledSize(size.scaled(kPixels, kPixels, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull()) {
        logWarning(QStringLiteral("专辑封面无法读取：%1").arg(reader.errorString()));
        co_return;
    }
    // The cache takes ownership and weighs each cover by its bytes: 192 x 192 x 4 = 147456 for a
    // square one with 32-bit pixels.
    auto *kept = new QImage(std::move(image));
    self->m_images.insert(key, kept, int(kept->sizeInBytes()));
    Q_EMIT self->loaded(key);
}

AlbumGridCanvas::AlbumGridCanvas(AlbumGridModel &model, AlbumCoverLoader *covers,
                                 std::function<void(const Album &)> open, QWidget *parent)
    : QWidget(parent), m_model(model), m_covers(covers), m_open(std::move(open))
{
    setObjectName(QStringLiteral("albumGrid"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &AlbumGridCanvas::relayout);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &AlbumGridCanvas::relayout);
    if (m_covers)
        connect(m_covers, &AlbumCoverLoader::loaded, this, [this] { update(); });
    relayout();
}

void AlbumGridCanvas::setGridWidth(int width)
{
    const AlbumGridMetrics next = AlbumGridMetrics::forWidth(width);
    // Only the column count and item width matter to the layout, so a resize that alters neither
    // ends here.
    if (next.columns == m_metrics.columns && next.itemWidth == m_metrics.itemWidth)
        return;
    m_metrics = next;
    relayout();
}

void AlbumGridCanvas::relayout()
{
    setFixedHeight(m_metrics.heightFor(m_model.rowCount()));
    update();
}

QRectF AlbumGridCanvas::itemRect(int row) const
{
    const int column = row % m_metrics.columns;
    const int line = row / m_metrics.columns;
    return QRectF(m_metrics.columnX(column), m_metrics.rowY(line), m_metrics.itemWidth, m_metrics.itemHeight());
}

int AlbumGridCanvas::rowAt(const QPoint &point) const
{
    const double rowStep = m_metrics.itemHeight() + AlbumGridMetrics::kRowGap;
    // floor rather than a plain cast: a point just left of the margin gives a value such as -0.05,
    // which a cast would turn into column 0.
    const int line = int(std::floor(point.y() / rowStep));
    const int column = int(std::floor((point.x() - AlbumGridMetrics::kMargin)
                                      / (m_metrics.itemWidth + AlbumGridMetrics::kColumnGap)));
    if (line < 0 || column < 0 || column >= m_metrics.columns)
        return -1;
    const int row = line * m_metrics.columns + column;
    // The divisions count a gap as part of the item before it, so the exact rectangle decides. The
    // last line may also hold fewer items than there are columns.
    if (row >= m_model.rowCount() || !itemRect(row).contains(point))
        return -1;
    return row;
}

void AlbumGridCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect exposed = event->rect();
    const double rowStep = m_metrics.itemHeight() + AlbumGridMetrics::kRowGap;
    // Only the lines touched by the exposed area are drawn, which also limits cover requests to
    // albums that come into view.
    const int firstLine = std::max(0, int(std::floor(exposed.top() / rowStep)));
    const int lastLine = int(std::floor(exposed.bottom() / rowStep));
    const int rows = m_model.rowCount();
    const QColor text = palette().color(QPalette::WindowText);
    const QColor muted = palette().color(QPalette::PlaceholderText);
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    QFont subFont = font();
    subFont.setPixelSize(12);

    for (int line = firstLine; line <= lastLine; ++line) {
        for (int column = 0; column < m_metrics.columns; ++column) {
            const int row = line * m_metrics.columns + column;
            // Row numbers rise through both loops, so the first one past the end finishes the
            // painting.
            if (row >= rows)
                return;
            const Album *album = m_model.albumAt(row);
            if (!album)
                continue;
            const QRectF item = itemRect(row);
            const QRectF cover(item.topLeft(), QSizeF(item.width(), item.width()));
            QPainterPath clip;
            clip.addRoundedRect(cover, AppTheme::kCornerRadius, AppTheme::kCornerRadius);
            const QImage image = m_covers ? m_covers->cover(*album) : QImage();
            if (image.isNull()) {
                p.fillPath(clip, SkeletonBox::fill());
                p.setFont(iconFont(int(cover.width() * 0.4)));
                p.setPen(muted);
                p.drawText(cover, Qt::AlignCenter, iconText(icon::album));
            } else {
                // The clip must not outlast the image, or the text below the cover would be cut
                // away.
                p.save();
                p.setClipPath(clip);
                // Centre-crop to the square.
                const QSizeF scaled = QSizeF(image.size()).scaled(cover.size(), Qt::KeepAspectRatioByExpanding);
                // A 288x192 image in a 150 px square is drawn at 225x150, and the clip takes 37.5
                // px off each side.
                const QRectF target(cover.center().x() - scaled.width() / 2, cover.center().y() - scaled.height() / 2,
                                    scaled.width(), scaled.height());
                p.drawImage(target, image);
                p.restore();
            }
            const QRectF titleRect(item.left(), cover.bottom() + 4, item.width(), 20);
            const QRectF subRect(item.left(), titleRect.bottom(), item.width(), 18);
            p.setFont(titleFont);
            p.setPen(text);
            p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(titleFont).elidedText(album->title, Qt::ElideRight, int(item.width())));
            p.setFont(subFont);
            p.setPen(muted);
            p.drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(subFont).elidedText(m_model.subtitleOf(*album), Qt::ElideRight,
                                                        int(item.width())));
        }
    }
}

void AlbumGridCanvas::mousePressEvent(QMouseEvent *event)
{
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    QWidget::mousePressEvent(event);
}

void AlbumGridCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // A tap needs press and release on the same item. A press in a gap or with another button
    // stored -1, which the test row >= 0 keeps from matching a release in a gap.
    const bool tapped = event->button() == Qt::LeftButton && row >= 0 && row == m_pressedRow;
    m_pressedRow = -1;
    if (tapped)
        if (const Album *album = m_model.albumAt(row); album && m_open) {
            const Album opened = *album; // opening may change the list
            m_open(opened);
        }
    QWidget::mouseReleaseEvent(event);
}

} // namespace lumora
