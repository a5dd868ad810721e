#pragma once

#include "core/Enums.h"
#include "core/library/Album.h"
#include "core/library/Song.h"

#include <QList>
#include <QString>

namespace lumora {

class HomeDataNotifier;

// One item of the discover list, in the order the page shows them.
struct HomeSection {
    enum class Kind { search, noData, albums, songs, suggestions, listEnd };
    Kind kind = Kind::search;
    QString title;
    QList<Album> albums;
    QList<Song> songs;
    QString listKey; // of a song strip's list
};

// The discover list: the search field; recently added (or "No Data" in its
// place); the suggestions when there are any; recently and frequently played
// by the suggestion type, random albums, each only when not empty; the list end.
QList<HomeSection> homeSections(const HomeDataNotifier &data, HomeSuggestionType type);

// floor(width / 300) columns, within 1 to 3.
int dailySongsGridColumns(int availableWidth);
// The first columns × 3 songs (all of a shorter list).
QList<Song> shownDailySongs(const QList<Song> &songs, int columns);

// A pull past the top of the list: wheel steps upward while the list is at its
// top add up; once they pass one and a half notches the pull fires (once).
class PullToRefresh {
public:
    static constexpr int kThreshold = 180; // eighths of a degree (a notch is 120)
    // True when this step completes a pull.
    bool onWheel(int angleDeltaY, bool atTop);
    void reset() { m_pulled = 0; }
    int pulled() const { return m_pulled; }

private:
    int m_pulled = 0;
};

} // namespace lumora
