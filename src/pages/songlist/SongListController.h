#pragma once

#include "core/Enums.h"
#include "core/library/PageInfo.h"
#include "core/library/Song.h"
#include "playback/PlayActions.h"

#include <QObject>
#include <QTimer>

#include <vector>
#include <QPointer>
#include <QStringList>

#include <optional>

class QWidget;

namespace lumora {

class AppState;

// The songs of one list as a page shows them: the filter, the play mode
// handed to the player, and the select mode with its selection. Positions
// always count in the visible (filtered) songs.
class SongListController : public QObject {
    Q_OBJECT
public:
    SongListController(QString listKey, QList<Song> songs, std::optional<QString> listId = std::nullopt,
                       std::optional<PageInfo> pageInfo = std::nullopt, QObject *parent = nullptr);
    ~SongListController() override;

    const QString &listKey() const { return m_listKey; }
    const std::optional<QString> &listId() const { return m_listId; }
    void setListId(std::optional<QString> id) { m_listId = std::move(id); }
    // The key alone when the id is blank, else key + "=" + id: the id of a
    // queue started from this list.
    QString pageKey() const;
    const std::optional<PageInfo> &pageInfo() const { return m_pageInfo; }
    void setPageInfo(std::optional<PageInfo> info) { m_pageInfo = std::move(info); }

    const QList<Song> &songs() const { return m_songs; }
    // A new list (a reload): selected songs that are still shown stay selected.
    void setSongs(QList<Song> songs);
    // Puts `song` in place of the first song with its id; false when none has it.
    bool replaceSong(const Song &song);
    // Sets or clears the starred time of the song with this id; false when it is not shown.
    bool setStarredLocally(const QString &songId, const std::optional<QDateTime> &starred);

    const QString &filterText() const { return m_filter; }
    // Selected songs keep their selection at their new positions; songs the
    // filter hides leave the selection.
    void setFilterText(const QString &text);

    // All songs while the filter is blank, else those whose title, artist or
    // album contains it (case folded, the filter not trimmed).
    QList<Song> visibleSongs() const;
    int visibleCount() const { return int(m_visible.size()); }
    const Song &visibleAt(int position) const { return m_songs[m_visible[position]]; }
    // The first visible position of the song, or -1.
    int visiblePositionOf(const QString &songId) const;

    PlayMode playMode() const { return m_playMode; }
    void setPlayMode(PlayMode mode);

    bool selectMode() const { return m_selectMode; }
    const QList<int> &selectedPositions() const { return m_selected; }
    void toggleSelected(int position);
    bool isAllSelected() const { return m_selected.size() == m_visible.size(); }
    void toggleSelectAll();
    // Where the multi-select bar is shown app-wide (the shell's bottom bar).
    void setActionBarHost(AppState *state);
    // Flips the select mode; entering shows `bar` app-wide, leaving clears
    // the selection and the bar.
    void toggleSelectMode(QWidget *bar = nullptr);
    QStringList selectedSongIds() const;
    QList<Song> selectedSongs() const;
    // The visible song whose id is the first of `ids` (it heads a confirmation).
    std::optional<Song> firstVisibleOf(const QStringList &ids) const;

    // What the player is handed: the whole list, not only the visible part.
    SongListPlayState playState() const;

Q_SIGNALS:
    void songsChanged();
    void selectModeChanged(bool on);
    void selectionChanged();
    void playModeChanged();

private:
    void refilter();
    void storeSelection(QList<int> positions);
    QList<int> selectedSongIndexes() const;
    void selectSongIndexes(const QList<int> &indexes);
    // Song `index`'s title, artist and album, folded, inside the one text of all songs.
    QStringView foldedTextOf(int index) const;
    // Folds up to `count` more songs; all that are left with a negative count.
    void foldMore(qsizetype count) const;
    void restartFolding();

    QString m_listKey;
    std::optional<QString> m_listId;
    std::optional<PageInfo> m_pageInfo;
    QList<Song> m_songs;
    QList<int> m_visible; // indexes into m_songs
    QString m_filter;
    QString m_foldedFilter;
    // Every song's folded title, artist and album in one text (song i from
    // m_foldedStarts[i] to m_foldedStarts[i + 1]): one allocation instead of
    // one per song, and a filter is one scan. Built in slices while the
    // event loop is idle after the songs change, the rest at the first filter.
    mutable QString m_folded;
    mutable std::vector<qsizetype> m_foldedStarts; // n + 1 entries once every song is folded
    QTimer m_foldSlices;
    PlayMode m_playMode = PlayMode::all;
    bool m_selectMode = false;
    QList<int> m_selected;
    QPointer<AppState> m_barHost;
    QPointer<QWidget> m_shownBar;
};

} // namespace lumora
