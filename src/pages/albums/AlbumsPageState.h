#pragma once

#include "core/Enums.h"
#include "pages/albums/AlbumGrid.h"

#include <QObject>

namespace lumora {

class LocalLibraryQueries;
class SettingsStore;

// What the albums page shows: the loaded albums in the kept sort order, the
// filter over them and how many of the matches are shown (90 at first, 60
// more each time the grid is scrolled near its end; never fewer).
class AlbumsPageState : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstLimit = 90;
    static constexpr int kLimitStep = 60;

    AlbumsPageState(const LocalLibraryQueries &library, SettingsStore &settings, QObject *parent = nullptr);

    void load();
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }
    // The grid came within 50 px of its end: show more when there are more.
    void reachedEnd();
    // Another order is saved and the albums read again; the same one changes nothing.
    bool chooseSort(SortType type);
    SortType sortType() const;

    const QList<Album> &albums() const { return m_albums; }
    int matchCount() const { return int(m_matches.size()); }
    int shownCount() const { return std::min(m_limit, matchCount()); }
    const Album &shownAt(int row) const { return m_albums[m_matches[row]]; }
    int visibleLimit() const { return m_limit; }
    bool showsNoData() const { return m_matches.isEmpty(); }

Q_SIGNALS:
    // The shown albums were replaced (a load, a filter, a new order).
    void reset();
    // More of the same matches are shown, from `first` on.
    void grew(int first, int last);

private:
    void refilter();

    const LocalLibraryQueries &m_library;
    SettingsStore &m_settings;
    QList<Album> m_albums;
    AlbumFilterIndex m_index;
    QList<int> m_matches;
    QString m_filter;
    int m_limit = kFirstLimit;
};

} // namespace lumora
