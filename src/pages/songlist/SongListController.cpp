/*
 * Filters a list of songs and keeps a selection on it through three linked layers: m_selected
 * holds positions in m_visible, and m_visible holds ascending indexes into m_songs. Whatever
 * rebuilds m_visible must therefore save the selection as ids or indexes first and map it back
 * afterwards. Filtering searches one case-folded text of all songs, which a timer builds in slices
 * and the first non-blank filter completes. Any change to the songs' titles, artists or albums has
 * to restart that text.
 */
#include "pages/songlist/SongListController.h"

#include "app/AppState.h"
#include "server/ServerHelpers.h"

#include <QSet>

#include <algorithm>

namespace lumora {

namespace {
// Keeps the three fields apart, so a filter never matches across two of them.
constexpr QChar kFieldSeparator = QChar(0x1F);
} // namespace

SongListController::SongListController(QString listKey, QList<Song> songs, std::optional<QString> listId,
                                       std::optional<PageInfo> pageInfo, QObject *parent)
    : QObject(parent), m_listKey(std::move(listKey)), m_listId(std::move(listId)), m_pageInfo(std::move(pageInfo)),
      m_songs(std::move(songs))
{
    // A slice of some thousand songs takes a few milliseconds: the window stays responsive.
    m_foldSlices.setInterval(0);
    connect(&m_foldSlices, &QTimer::timeout, this, [this] {
        foldMore(5000);
        // One entry more than there are songs means the text is complete. If a filter has finished
        // the work in between, the next tick folds nothing and stops the timer here.
        if (m_foldedStarts.size() == std::size_t(m_songs.size()) + 1)
            m_foldSlices.stop();
    });
    restartFolding();
    refilter();
}

// A bar left by this list goes with its page; the app state notices that itself.
SongListController::~SongListController() = default;

QString SongListController::pageKey() const
{
    if (isNullOrBlank(m_listId))
        return m_listKey;
    return m_listKey + QLatin1Char('=') + *m_listId;
}

void SongListController::setSongs(QList<Song> songs)
{
    // The ids must be read before m_songs is replaced, since the selection is only positions that
    // lead to the old songs.
    QStringList selectedIds = selectedSongIds();
    m_songs = std::move(songs);
    restartFolding();
    // The old result holds indexes of the old songs: filter anew.
    m_foldedFilter.clear();
    m_visible.clear();
    refilter();
    QList<int> positions;
    for (const QString &id : selectedIds) {
        const int p = visiblePositionOf(id);
        // Two rows with the same id both map to the first visible one, so the position is kept
        // once.
        if (p >= 0 && !positions.contains(p))
            positions.append(p);
    }
    if (positions != m_selected)
        storeSelection(positions);
    Q_EMIT songsChanged();
}

// The song keeps its index, so m_visible and the selection stay as they are; the folded text is
// dropped because title, artist or album may differ.
bool SongListController::replaceSong(const Song &song)
{
    for (int i = 0; i < m_songs.size(); ++i) {
        if (m_songs[i].id == song.id) {
            m_songs[i] = song;
            restartFolding();
            Q_EMIT songsChanged();
            return true;
        }
    }
    return false;
}

bool SongListController::setStarredLocally(const QString &songId, const std::optional<QDateTime> &starred)
{
    const int p = visiblePositionOf(songId);
    if (p < 0)
        return false;
    // The starred time is not part of the folded text, so no new folding is needed.
    m_songs[m_visible[p]].starred = starred;
    Q_EMIT songsChanged();
    return true;
}

namespace {

// Case folding without a temporary per field: a table look-up per
// character; only a field with a surrogate pair goes through QString.
void appendFolded(QString &out, const QString &field)
{
    // The field is written in place, one output character per input character. At a surrogate the
    // half-written part is cut off again at this offset and the whole field is folded by QString,
    // which may change its length.
    const qsizetype at = out.size();
    out.resize(at + field.size());
    QChar *p = out.data() + at;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t u = field[i].unicode();
        if (u < 0x80) {
            p[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        } else if (QChar::isSurrogate(u)) {
            out.resize(at);
            out += field.toCaseFolded();
            return;
        } else {
            p[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(u))));
        }
    }
}

} // namespace

// Empties the text and lets the timer rebuild it. Must follow every change of m_songs, or the
// offsets in m_foldedStarts would describe the old songs. An empty list needs no timer.
void SongListController::restartFolding()
{
    m_folded.clear();
    m_foldedStarts.clear();
    if (m_songs.isEmpty()) {
        m_foldSlices.stop();
        return;
    }
    m_foldSlices.start();
}

// Resumes where the last call stopped, since m_foldedStarts has one entry per folded song. With
// 12000 songs and slices of 5000 the calls reach 5000, 10000 and 12000; the last also adds entry
// 12001, which marks the end.
void SongListController::foldMore(qsizetype count) const
{
    const qsizetype n = m_songs.size();
    if (m_foldedStarts.size() == std::size_t(n) + 1)
        return;
    if (m_foldedStarts.empty()) {
        m_folded.reserve(n * 48);
        m_foldedStarts.reserve(std::size_t(n) + 1);
    }
    qsizetype i = qsizetype(m_foldedStarts.size());
    const qsizetype end = count < 0 ? n : std::min(n, i + count);
    for (; i < end; ++i) {
        const Song &s = m_songs[i];
        m_foldedStarts.push_back(m_folded.size());
        appendFolded(m_folded, s.title);
        m_folded += kFieldSeparator;
        appendFolded(m_folded, s.artist);
        m_folded += kFieldSeparator;
        appendFolded(m_folded, s.album);
        // Ends the song, so a match never runs into the next one.
        m_folded += kFieldSeparator;
    }
    // The closing entry is the end of the last song, so song i can always be cut out between
    // entries i and i + 1. An empty list gets the single entry 0.
    if (i == n)
        m_foldedStarts.push_back(m_folded.size());
}

// The view points into m_folded and is valid only until that text changes. Completes the folding
// first, so both offsets exist.
QStringView SongListController::foldedTextOf(int index) const
{
    foldMore(-1);
    const qsizetype from = m_foldedStarts[std::size_t(index)];
    return QStringView(m_folded).mid(from, m_foldedStarts[std::size_t(index) + 1] - from);
}

// Rebuilds m_visible from m_filter in ascending order, without touching the selection: the callers
// carry that over.
void SongListController::refilter()
{
    const QString previous = m_foldedFilter;
    const QList<int> previousVisible = m_visible;
    m_foldedFilter = isNullOrBlank(m_filter) ? QString() : m_filter.toCaseFolded();
    m_visible.clear();
    if (m_foldedFilter.isEmpty()) {
        m_visible.reserve(m_songs.size());
        for (int i = 0; i < m_songs.size(); ++i)
            m_visible.append(i);
        return;
    }
    // A longer filter that holds the last one only narrows the last result.
    const bool narrowing = !previous.isEmpty() && m_foldedFilter.contains(previous) &&
                           previousVisible.size() <= m_songs.size();
    if (narrowing) {
        for (int i : previousVisible)
            if (i < m_songs.size() && foldedTextOf(i).contains(m_foldedFilter))
                m_visible.append(i);
        return;
    }
    // One scan of the whole text; each hit is mapped to its song, and the
    // scan goes on after that song.
    foldMore(-1);
    const QStringView all(m_folded);
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = all.indexOf(m_foldedFilter, from);
        if (hit < 0)
            break;
        // With starts 0, 20, 45, 60 a hit at 27 finds 45 at entry 2, so the song is 1 and the scan
        // goes on from 45. A song is thus listed once however often it matches. The filter is not
        // empty here, so a hit lies before the closing entry and `next` can be dereferenced.
        const auto next = std::upper_bound(m_foldedStarts.begin(), m_foldedStarts.end(), hit);
        const int song = int(next - m_foldedStarts.begin()) - 1;
        m_visible.append(song);
        from = *next;
    }
}

void SongListController::setFilterText(const QString &text)
{
    if (text == m_filter)
        return;
    // Positions change meaning once refilter() runs, so they are turned into song indexes first.
    // If the filter shows songs 1 and 3 and position 1 is selected, that is song 3, which becomes
    // position 3 when the filter is cleared.
    const QList<int> chosen = selectedSongIndexes();
    m_filter = text;
    refilter();
    selectSongIndexes(chosen);
    Q_EMIT songsChanged();
}

QList<int> SongListController::selectedSongIndexes() const
{
    QList<int> out;
    out.reserve(m_selected.size());
    for (int p : m_selected)
        if (p >= 0 && p < m_visible.size())
            out.append(m_visible[p]);
    return out;
}

void SongListController::selectSongIndexes(const QList<int> &indexes)
{
    if (indexes.isEmpty() && m_selected.isEmpty())
        return;
    // A reverse map of m_visible, so a large selection doesn't scan the visible list once per
    // song. Indexes that are not visible find no entry and drop out.
    QHash<int, int> positionOfIndex;
    positionOfIndex.reserve(m_visible.size());
    for (int p = 0; p < m_visible.size(); ++p)
        positionOfIndex.insert(m_visible[p], p);
    QList<int> positions;
    for (int i : indexes) {
        const auto it = positionOfIndex.constFind(i);
        if (it != positionOfIndex.constEnd())
            positions.append(*it);
    }
    if (positions != m_selected)
        storeSelection(positions);
}

QList<Song> SongListController::visibleSongs() const
{
    // m_visible holds each index at most once, so equal sizes mean that nothing is filtered out.
    if (m_visible.size() == m_songs.size())
        return m_songs;
    QList<Song> out;
    out.reserve(m_visible.size());
    for (int i : m_visible)
        out.append(m_songs[i]);
    return out;
}

int SongListController::visiblePositionOf(const QString &songId) const
{
    for (int p = 0; p < m_visible.size(); ++p)
        if (m_songs[m_visible[p]].id == songId)
            return p;
    return -1;
}

void SongListController::setPlayMode(PlayMode mode)
{
    if (mode == m_playMode)
        return;
    m_playMode = mode;
    Q_EMIT playModeChanged();
}

void SongListController::storeSelection(QList<int> positions)
{
    m_selected = std::move(positions);
    Q_EMIT selectionChanged();
}

// Positions are kept in the order they were chosen. A position outside the visible range is
// ignored, unless it is already selected, when it is removed.
void SongListController::toggleSelected(int position)
{
    QList<int> next = m_selected;
    if (next.contains(position))
        next.removeAll(position);
    else if (position >= 0 && position < m_visible.size())
        next.append(position);
    else
        return;
    storeSelection(next);
}

void SongListController::toggleSelectAll()
{
    // The check compares counts, so an empty visible list counts as all selected and stores an
    // empty selection.
    if (isAllSelected()) {
        storeSelection({});
        return;
    }
    QList<int> all;
    all.reserve(m_visible.size());
    for (int p = 0; p < m_visible.size(); ++p)
        all.append(p);
    storeSelection(all);
}

void SongListController::setActionBarHost(AppState *state)
{
    m_barHost = state;
}

// The flag, the selection and the bar are all updated before selectModeChanged goes out, so a
// listener sees the final state and may delete the bar.
void SongListController::toggleSelectMode(QWidget *bar)
{
    m_selectMode = !m_selectMode;
    if (!m_selectMode) {
        if (!m_selected.isEmpty())
            storeSelection({});
        if (m_barHost)
            m_barHost->setBottomActionBar(nullptr);
        m_shownBar = nullptr;
    } else {
        m_shownBar = bar;
        if (m_barHost)
            m_barHost->setBottomActionBar(bar);
    }
    Q_EMIT selectModeChanged(m_selectMode);
}

QStringList SongListController::selectedSongIds() const
{
    QStringList ids;
    for (int i : selectedSongIndexes())
        ids.append(m_songs[i].id);
    return ids;
}

QList<Song> SongListController::selectedSongs() const
{
    QList<Song> out;
    for (int i : selectedSongIndexes())
        out.append(m_songs[i]);
    return out;
}

std::optional<Song> SongListController::firstVisibleOf(const QStringList &ids) const
{
    if (ids.isEmpty())
        return std::nullopt;
    // Just the first id is looked up; when that song is hidden the result is empty, even if later
    // ids are visible.
    const int p = visiblePositionOf(ids.first());
    if (p < 0)
        return std::nullopt;
    return visibleAt(p);
}

SongListPlayState SongListController::playState() const
{
    SongListPlayState state;
    state.listKey = m_listKey;
    state.listId = m_listId.value_or(QString());
    state.shownSongs = visibleSongs();
    state.fullSongs = m_songs;
    state.playMode = m_playMode;
    state.pageInfo = m_pageInfo;
    return state;
}

} // namespace lumora
