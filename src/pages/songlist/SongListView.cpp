/*
 * Shows a song list as painted rows: folders first, then the controller's visible songs, then an
 * optional footer. The model stores only folder names and footer text; it reads songs live from
 * SongListController and turns that object's signals into resets or repaints. For each paint event
 * the view calls beginPass, so the delegate draws all rows from one snapshot of the playback
 * state, and then starts or stops the timer behind the moving bars. A left click is resolved
 * through the same row kinds and button rectangle that drawing uses, and leaves the view as a
 * signal.
 */
#include "pages/songlist/SongListView.h"

#include "app/Icons.h"
#include "core/library/MusicFolder.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListGlyphs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace lumora {

namespace {
constexpr int kRowHeight = 64;
constexpr int kFolderRowHeight = 42;
constexpr int kMoreWidth = 44;

QColor mutedOf(const QPalette &pal)
{
    return pal.color(QPalette::PlaceholderText);
}
} // namespace

SongListModel::SongListModel(SongListController &list, QObject *parent) : QAbstractListModel(parent), m_list(list)
{
    // A new song set can change the row count, so it needs a reset. Selection and select mode only
    // change how existing rows look, so the two handlers below send dataChanged over the whole
    // range, guarded because an empty model has no first or last index.
    connect(&list, &SongListController::songsChanged, this, &SongListModel::refresh);
    connect(&list, &SongListController::selectionChanged, this, [this]() {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
    connect(&list, &SongListController::selectModeChanged, this, [this]() {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
}

int SongListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The footer takes a row whenever the optional holds a value, even an empty string; only
    // nullopt removes the row.
    return int(m_folders.size()) + m_list.visibleCount() + (m_footer ? 1 : 0);
}

// Sorts a row by range, without checking bounds, so callers must pass a row below rowCount(). With
// 2 folders, 10 visible songs and a footer, rows 0-1 are folders, 2-11 songs and 12 the footer.
SongListModel::RowKind SongListModel::kindAt(int row) const
{
    if (row < m_folders.size())
        return RowKind::folder;
    if (row < m_folders.size() + m_list.visibleCount())
        return RowKind::song;
    return RowKind::footer;
}

// Song rows are shifted down by the folder count: with 2 folders, row 5 is visible position 3. For
// the footer the result is one past the last song, so it must not be passed to visibleAt().
int SongListModel::positionAt(int row) const
{
    return kindAt(row) == RowKind::folder ? row : row - int(m_folders.size());
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == KindRole)
        return int(kindAt(index.row()));
    if (role == PositionRole)
        return positionAt(index.row());
    // The delegate paints without this text; it is served so that accessibility tools and generic
    // view code can still read a row.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (kindAt(index.row())) {
        case RowKind::folder:
            return m_folders[index.row()];
        case RowKind::song:
            return m_list.visibleAt(positionAt(index.row())).title;
        case RowKind::footer:
            return m_footer.value_or(QString());
        }
    }
    return {};
}

void SongListModel::setFolderNames(QStringList names)
{
    beginResetModel();
    m_folders = std::move(names);
    endResetModel();
}

void SongListModel::setFooterText(std::optional<QString> text)
{
    // Unchanged text returns early to spare the views a full reset. The comparison covers the
    // optional itself, so nullopt and an empty string count as different.
    if (text == m_footer)
        return;
    beginResetModel();
    m_footer = std::move(text);
    endResetModel();
}

// Nothing is swapped between the two calls because the songs live in the controller; the reset
// just makes attached views drop their cached layout and ask for rows again.
void SongListModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// The list flags are derived from the list key once, here, and stay fixed for the delegate's
// lifetime.
SongRowDelegate::SongRowDelegate(SongListModel &model, SongRowContext context, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_context(std::move(context)),
      m_flags(SongRowListFlags::ofListKey(model.list().listKey()))
{
}

// Must run before rows are painted, since paint() is const and relies on these members. Each
// callback in the context may be left empty: without queueId, or when it yields nullopt, no row
// counts as the current song, whatever its id.
void SongRowDelegate::beginPass()
{
    const std::optional<QString> queue = m_context.queueId ? m_context.queueId() : std::nullopt;
    m_isSource = queue && *queue == m_model.list().pageKey();
    m_currentId = m_context.currentSongId ? m_context.currentSongId() : QString();
    m_playing = m_context.playing && m_context.playing();
}

// QRect::right() is the last pixel inside the rectangle, hence the + 1. For a row at x 0 and 400
// wide, right() is 399 and the area starts at 340, covering 340 to 383 and leaving a 16 pixel
// margin. Both painting and click handling use it, so the two stay aligned.
QRect SongRowDelegate::moreRect(const QRect &row)
{
    return QRect(row.right() - 16 - kMoreWidth + 1, row.top(), kMoreWidth, row.height());
}

QSize SongRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto kind = SongListModel::RowKind(index.data(SongListModel::KindRole).toInt());
    // Only the height depends on the kind. The footer shares the song height, which lets a list
    // without folders use uniform item sizes.
    return QSize(200, kind == SongListModel::RowKind::folder ? kFolderRowHeight : kRowHeight);
}

void SongRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const QPalette &pal = option.palette;
    // The same painter serves row after row, so the fonts, pens and brushes set below must not
    // leak into the next one.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    switch (m_model.kindAt(row)) {
    case SongListModel::RowKind::folder:
        paintFolder(p, option.rect, pal, m_model.folderNames().value(row));
        break;
    case SongListModel::RowKind::song:
        paintSong(p, option.rect, pal, m_model.positionAt(row));
        break;
    case SongListModel::RowKind::footer:
        paintFooter(p, option.rect, pal, m_model.footerText().value_or(QString()));
        break;
    }
    p->restore();
}

void SongRowDelegate::paintFolder(QPainter *p, const QRect &r, const QPalette &pal, const QString &name) const
{
    p->setFont(iconFont(26));
    p->setPen(pal.color(QPalette::Highlight));
    p->drawText(QRect(r.left() + 16, r.top(), 26, r.height()), Qt::AlignCenter, iconText(glyph::folder));
    QFont f = p->font();
    // Starts again from the application's default font, so the icon font's family does not carry
    // over to the name.
    f = QFont();
    f.setPixelSize(16);
    p->setFont(f);
    p->setPen(pal.color(QPalette::Text));
    // The text starts at 58, the same column as song titles, and the 74 taken off the width is
    // that 58 plus a 16 pixel right margin.
    const QRect text(r.left() + 58, r.top(), r.width() - 74, r.height());
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(f).elidedText(name, Qt::ElideRight, text.width()));
}

void SongRowDelegate::paintFooter(QPainter *p, const QRect &r, const QPalette &pal, const QString &text) const
{
    QFont f;
    f.setPixelSize(13);
    p->setFont(f);
    const QColor muted = mutedOf(pal);
    p->setPen(muted);
    // Text and rules are placed from the measured width. With a 100 pixel text centred at 200, the
    // left rule starts at 90 and the right one at 260, each 50 long and 10 away from the text. The
    // text box is 2 pixels wider than measured to leave room for rounding.
    const int tw = QFontMetrics(f).horizontalAdvance(text);
    const int cx = r.center().x(), cy = r.center().y();
    p->drawText(QRect(cx - tw / 2 - 1, r.top(), tw + 2, r.height()), Qt::AlignCenter, text);
    p->fillRect(QRect(cx - tw / 2 - 10 - 50, cy, 50, 1), muted);
    p->fillRect(QRect(cx + tw / 2 + 10, cy, 50, 1), muted);
}

void SongRowDelegate::paintSong(QPainter *p, const QRect &r, const QPalette &pal, int position) const
{
    const SongListController &list = m_model.list();
    const Song &song = list.visibleAt(position);
    SongRowState state;
    state.position = position;
    // The id alone is not enough: the same song may also appear in a list that is not the playing
    // queue, and there it must not be marked.
    state.isCurrent = m_isSource && song.id == m_currentId;
    state.isPlaying = state.isCurrent && m_playing;
    state.selectMode = list.selectMode();
    // Selected positions count only in select mode, so a leftover selection would not tint rows
    // outside it.
    state.isSelected = state.selectMode && list.selectedPositions().contains(position);
    state.available = m_context.available ? m_context.available(song) : true;
    const SongRowFace face = songRowFace(song, m_flags, state);

    const QColor accent = face.unknownSize ? QColor::fromRgba(kUnknownSizeOrange) : pal.color(QPalette::Highlight);
    const QColor muted = mutedOf(pal);
    // The current song's tint takes precedence, so a row that is both current and selected gets
    // one fill, not two.
    if (state.isCurrent)
        p->fillRect(r, QColor::fromRgba(0x1F000000));
    else if (state.isSelected)
        p->fillRect(r, QColor(accent.red(), accent.green(), accent.blue(), 28));

    const QRect inner = r.adjusted(16, 8, -16, -8);
    const QRect lead(inner.left(), inner.top(), 26, inner.height());
    switch (face.leading) {
    case SongRowFace::Leading::checkBox:
        p->setFont(iconFont(24));
        p->setPen(pal.color(QPalette::Highlight));
        p->drawText(lead, Qt::AlignCenter, iconText(face.checked ? glyph::checkBox : glyph::checkBoxBlank));
        break;
    case SongRowFace::Leading::playing: {
        // In power save mode a fixed equalizer glyph replaces the bars, so the row looks the same
        // on every repaint.
        const bool still = m_context.powerSave && m_context.powerSave();
        if (still) {
            p->setFont(iconFont(26));
            p->setPen(accent);
            p->drawText(lead, Qt::AlignCenter, iconText(glyph::equalizer));
        } else {
            // Three bars, 900, 800 and 700 ms a swing.
            static constexpr int periods[] = {900, 800, 700};
            for (int k = 0; k < 3; ++k) {
                const int period = periods[k];
                // Each bar turns the shared phase into a triangle wave from 0 to 1 and back. At
                // phase 300 the 900 ms bar is a third through, swing is 0.67 and the height 2 + 8
                // = 10; it peaks at 15 at phase 450. The different periods keep the bars out of
                // step, and subtracting h from y keeps their bottoms level.
                const int t = (animationPhase % period);
                const double phase = double(t) / period;
                const double swing = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
                const int h = 2 + int(13 * swing);
                const int x = lead.left() + 3 + k * 8;
                p->fillRect(QRect(x, lead.center().y() + 8 - h, 4, h), accent);
            }
        }
        break;
    }
    case SongRowFace::Leading::discBadge:
    case SongRowFace::Leading::number: {
        QFont f;
        f.setPixelSize(14);
        p->setFont(f);
        const QColor c = face.numberColour == SongRowFace::NumberColour::accent  ? accent
                         : face.numberColour == SongRowFace::NumberColour::fresh ? QColor::fromRgba(kFreshGreen)
                                                                                 : muted;
        p->setPen(c);
        p->drawText(lead, Qt::AlignCenter, face.numberText);
        // The badge is drawn over the top right corner of the number, so it has to come after it.
        if (face.leading == SongRowFace::Leading::discBadge) {
            QFont small;
            small.setPixelSize(9);
            p->setFont(small);
            QColor badge = pal.color(QPalette::Highlight);
            badge.setAlphaF(0.5);
            const QRect b(lead.right() - 10, lead.top() + 6, 14, 12);
            p->setPen(Qt::NoPen);
            p->setBrush(badge);
            p->drawRoundedRect(b, 6, 6);
            p->setPen(pal.color(QPalette::HighlightedText));
            p->drawText(b, Qt::AlignCenter, face.discText);
        }
        break;
    }
    }

    // Text ends 4 pixels before the more button when there is one, else at the inner margin. The
    // clamp to 0 keeps very narrow rows from passing a negative width on.
    const int right = face.showMore ? moreRect(r).left() - 4 : inner.right();
    const int left = lead.right() + 17;
    const int width = std::max(0, right - left);
    QFont titleFont;
    titleFont.setPixelSize(16);
    p->setFont(titleFont);
    p->setPen(state.isCurrent ? accent : face.available ? pal.color(QPalette::Text) : QColor::fromRgba(kUnavailableGrey));
    const QRect titleRect(left, inner.top(), width, 24);
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(song.title, Qt::ElideRight, width));

    // x is the running left edge of the second line. Each part that is shown moves it on, icons by
    // 12 pixels plus a 4 pixel gap, so the subtitle closes up when some are absent.
    int x = left;
    const int lineTop = inner.top() + 28;
    const int lineH = 18;
    if (face.showHeart) {
        p->setFont(iconFont(12));
        p->setPen(QColor::fromRgba(kHeartRed));
        p->drawText(QRect(x, lineTop, 12, lineH), Qt::AlignCenter, iconText(glyph::favorite));
        x += 16;
    }
    if (face.showCached) {
        p->setFont(iconFont(12));
        p->setPen(QColor::fromRgba(kFreshGreen));
        p->drawText(QRect(x, lineTop, 12, lineH), Qt::AlignCenter, iconText(glyph::downloadDone));
        x += 16;
    }
    if (!face.tags.isEmpty()) {
        QFont tagFont;
        tagFont.setPixelSize(10);
        p->setFont(tagFont);
        const QString tags = face.tags.join(QLatin1Char(' '));
        const int tw = QFontMetrics(tagFont).horizontalAdvance(tags) + 10;
        QColor border = face.unknownSize ? QColor::fromRgba(kUnknownSizeOrange) : pal.color(QPalette::Highlight);
        if (!face.unknownSize)
            border.setAlphaF(0.7);
        // The box is cut to the space left, so long tags cannot run under the more button.
        const QRect box(x, lineTop + 2, std::min(tw, std::max(0, right - x)), 14);
        p->setPen(QPen(border, 1));
        // The disc badge may have left its brush set; without this the outline would be filled.
        p->setBrush(Qt::NoBrush);
        // Half a pixel inward puts the 1 pixel pen on pixel centres, which keeps the antialiased
        // border crisp.
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p->setPen(accent);
        p->drawText(box, Qt::AlignCenter, tags);
        x += box.width() + 6;
    }
    QFont subFont;
    subFont.setPixelSize(12);
    p->setFont(subFont);
    p->setPen(muted);
    const int sw = std::max(0, right - x);
    p->drawText(QRect(x, lineTop, sw, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(subFont).elidedText(face.subtitle, Qt::ElideRight, sw));

    if (face.showMore) {
        p->setFont(iconFont(22));
        p->setPen(muted);
        p->drawText(moreRect(r), Qt::AlignCenter, iconText(glyph::moreVert));
    }
}

// The delegate is built from *m_model, so m_model must stay declared before m_delegate in the
// class. The view is the Qt parent of model, delegate and timer, and so deletes them.
SongListView::SongListView(SongListController &list, SongRowContext context, QWidget *parent)
    : QListView(parent), m_list(list), m_model(new SongListModel(list, this)),
      m_delegate(new SongRowDelegate(*m_model, context, this)), m_animation(new QTimer(this)),
      m_available(context.available)
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    // Selection belongs to the controller, so Qt's own selection is switched off to avoid a
    // second, competing state.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_animation->setInterval(50);
    // The timer is not started here; paintEvent does that. Every tick asks for a repaint, and that
    // paint decides whether the timer keeps running.
    connect(m_animation, &QTimer::timeout, this, [this]() {
        m_delegate->animationPhase += 50;
        viewport()->update();
    });
}

void SongListView::setFolders(const QList<MusicFolder> &folders)
{
    QStringList names;
    for (const MusicFolder &f : folders)
        names.append(f.folderName);
    // Folder rows are lower than song rows.
    setUniformItemSizes(names.isEmpty());
    // The size mode is already switched when this reset arrives, so the new layout measures rows
    // in the right way. The order of names is also the index that folderTapped reports.
    m_model->setFolderNames(names);
}

void SongListView::setFooterText(std::optional<QString> text)
{
    m_model->setFooterText(std::move(text));
}

// A repaint is enough, with no model signal, because paintEvent takes a fresh snapshot of the
// playback state.
void SongListView::refreshRows()
{
    viewport()->update();
}

void SongListView::paintEvent(QPaintEvent *event)
{
    m_delegate->beginPass();
    QListView::paintEvent(event);
    // The bars move only while the playing song of this list is drawn.
    const bool still = m_delegate->animating() == false;
    // Calling start() on a running QTimer restarts its interval, so the timer is touched only when
    // its state has to change.
    if (still && m_animation->isActive())
        m_animation->stop();
    else if (!still && !m_animation->isActive())
        m_animation->start();
}

void SongListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int row = index.row();
    switch (m_model->kindAt(row)) {
    case SongListModel::RowKind::folder:
        // Folders come first, so the row number is the folder index. They do not react in select
        // mode, where only songs can be picked.
        if (!m_list.selectMode())
            Q_EMIT folderTapped(row);
        break;
    case SongListModel::RowKind::song: {
        const int position = m_model->positionAt(row);
        // The order of these tests matters. In select mode the whole row counts as a tap, even
        // over the more button. Otherwise that button is tested before availability, so it still
        // answers for a song that cannot be played.
        if (m_list.selectMode())
            Q_EMIT songTapped(position);
        else if (SongRowDelegate::moreRect(visualRect(index)).contains(event->position().toPoint()))
            Q_EMIT moreTapped(position);
        else if (!m_available || m_available(m_list.visibleAt(position)))
            Q_EMIT songTapped(position); // offline, an uncached song does not answer
        break;
    }
    case SongListModel::RowKind::footer:
        break;
    }
}

} // namespace lumora
