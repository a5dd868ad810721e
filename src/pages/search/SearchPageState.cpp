/*
 * Turns typed text into searches and keeps the outcome for a view to read. Edits wait in the
 * debouncer before searchNow, while a history entry calls it directly; both share m_text and
 * m_lastQuery, which decide whether a search runs and whether its result is still wanted. History
 * lives in the settings store's server config, and each edit to it is saved at once.
 */
#include "pages/search/SearchPageState.h"

#include "core/Debouncer.h"
#include "core/Log.h"
#include "core/settings/SettingsStore.h"

#include <QPointer>

namespace lumora {

SearchPageState::SearchPageState(SettingsStore &settings, Clock &clock, Search search, QObject *parent)
    : QObject(parent), m_settings(settings), m_search(std::move(search)),
      m_songs(std::make_unique<SongListController>(QStringLiteral("search"), QList<Song>{}))
{
    m_debounce = std::make_unique<Debouncer>(clock, std::chrono::milliseconds(kDebounceMs), [this] { searchNow(); });
}

// Defined here because destroying the unique_ptr needs the complete Debouncer, which the header
// only forward-declares.
SearchPageState::~SearchPageState() = default;

void SearchPageState::textChanged(const QString &text)
{
    m_text = text;
    m_debounce->trigger();
    Q_EMIT changed(); // the clear icon follows the text
}

bool SearchPageState::debouncePending() const { return m_debounce->pending(); }

QCoro::Task<> SearchPageState::searchNow()
{
    m_debounce->cancel();
    const QString text = m_text;
    if (text.isEmpty()) {
        m_loading = false;
        m_searched = false;
        Q_EMIT changed();
        co_return;
    }
    if (text == m_lastQuery)
        co_return;
    m_lastQuery = text;
    m_loading = true;
    m_searched = false;
    m_result.reset();
    m_artistCovers.clear();
    ++m_searches;
    Q_EMIT changed();
    // This object may be destroyed while the search is suspended, so no member is touched after
    // the co_await until this pointer is checked.
    QPointer<SearchPageState> self(this);
    SearchResult found = co_await m_search(text);
    if (!self)
        co_return;
    m_loading = false;
    m_searched = true;
    // A newer search started meanwhile: its own result is the one to show.
    if (!found.isEmpty() && m_lastQuery == text) {
        m_songs->setListId(text);
        m_songs->setSongs(found.songs);
        m_artistCovers = QList<std::optional<QString>>(found.artists.size());
        m_result = std::move(found);
    }
    Q_EMIT changed();
}

bool SearchPageState::showsHistory() const
{
    return m_text.isEmpty() && !m_loading && !history().isEmpty();
}

void SearchPageState::setArtistCover(int index, const QString &file)
{
    if (index < 0 || index >= m_artistCovers.size())
        return;
    m_artistCovers[index] = file;
}

QStringList SearchPageState::history() const { return m_settings.serverConfig().searchHistory; }

void SearchPageState::recordSearchHistory()
{
    if (m_songs->selectMode())
        m_songs->toggleSelectMode();
    if (!m_text.isEmpty()) {
        QStringList &history = m_settings.serverConfig().searchHistory;
        // Removing before prepending moves a repeated query to the front: with a, b, c stored,
        // recording b gives b, a, c. An eleventh entry pushes out the last one.
        history.removeAll(m_text);
        logInfo(QStringLiteral("保存搜索记录: ") + m_text);
        history.prepend(m_text);
        if (history.size() > kHistorySize)
            history.removeLast();
        m_settings.saveServerConfig();
    }
    Q_EMIT changed();
}

void SearchPageState::clearHistory()
{
    m_settings.serverConfig().searchHistory.clear();
    m_settings.saveServerConfig();
    Q_EMIT changed();
}

void SearchPageState::removeHistoryEntry(const QString &text)
{
    m_settings.serverConfig().searchHistory.removeAll(text);
    m_settings.saveServerConfig();
    Q_EMIT changed();
}

QCoro::Task<> SearchPageState::searchHistoryEntry(const QString &text)
{
    m_text = text;
    Q_EMIT textSet(text);
    co_await searchNow();
}

bool SearchPageState::replaceSong(const Song &song)
{
    if (!m_songs->replaceSong(song))
        return false;
    // The result holds its own list of songs beside the controller's, so both must change or they
    // would disagree about the song.
    if (m_result)
        for (Song &s : m_result->songs)
            if (s.id == song.id) {
                s = song;
                break;
            }
    Q_EMIT changed();
    return true;
}

SearchPageState::Search localLibrarySearch(const LocalLibraryQueries &library)
{
    // The returned function keeps only this pointer, so the library must outlive it.
    const LocalLibraryQueries *store = &library;
    return [store](QString text) -> QCoro::Task<SearchResult> { co_return searchLibrary(*store, text); };
}

} // namespace lumora
