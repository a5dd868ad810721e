#pragma once

#include "pages/loaders/PageLoaders.h"
#include "pages/songlist/SongListController.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lumora {

class Clock;
class Debouncer;
class SettingsStore;

// What the search page shows, without the page: the debounced step over the
// local store, the last-query guard, the result and its songs, and the
// history of the current server configuration.
class SearchPageState : public QObject {
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<SearchResult>(QString text)>;
    static constexpr int kDebounceMs = 500;
    static constexpr int kHistorySize = 10;

    SearchPageState(SettingsStore &settings, Clock &clock, Search search, QObject *parent = nullptr);
    ~SearchPageState() override;

    // Every change of the field's text: the step runs once it has been quiet for 500 ms.
    void textChanged(const QString &text);
    const QString &text() const { return m_text; }
    // The search step now (a chip tap, the debounce's end).
    QCoro::Task<> searchNow();
    bool debouncePending() const;

    const QString &lastQuery() const { return m_lastQuery; }
    bool loading() const { return m_loading; }
    bool searched() const { return m_searched; }
    const std::optional<SearchResult> &result() const { return m_result; }
    bool showsNoData() const { return m_searched && !m_result && !m_loading; }
    // The history section: the text empty, nothing loading, some history.
    bool showsHistory() const;
    int searchesRun() const { return m_searches; }

    SongListController &songs() { return *m_songs; }
    // One slot per artist of the result, filled as the covers load.
    const QList<std::optional<QString>> &artistCovers() const { return m_artistCovers; }
    void setArtistCover(int index, const QString &file);

    QStringList history() const;
    // The focus left the field: leaves select mode, keeps the text first in
    // the history (at most ten, no twice, none empty) and saves.
    void recordSearchHistory();
    void clearHistory();
    // The chip's second gesture.
    void removeHistoryEntry(const QString &text);
    // A chip tap: its text into the field and the search at once.
    QCoro::Task<> searchHistoryEntry(const QString &text);

    // The song of an event replaces its copy in the results.
    bool replaceSong(const Song &song);

Q_SIGNALS:
    void changed();
    // The text was set from outside the field (a chip).
    void textSet(const QString &text);

private:
    SettingsStore &m_settings;
    Search m_search;
    std::unique_ptr<Debouncer> m_debounce;
    std::unique_ptr<SongListController> m_songs;
    QString m_text;
    QString m_lastQuery;
    bool m_loading = false;
    bool m_searched = false;
    std::optional<SearchResult> m_result;
    QList<std::optional<QString>> m_artistCovers;
    int m_searches = 0;
};

// searchLibrary over the store, as the search step runs it.
SearchPageState::Search localLibrarySearch(const class LocalLibraryQueries &library);

} // namespace lumora
