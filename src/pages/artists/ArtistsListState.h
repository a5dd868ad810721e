#pragma once

#include "core/library/Artist.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

namespace lumora {

class LocalLibraryQueries;

// The index letters of the entries in order, each run once; none for one entry or fewer.
QStringList artistIndexLetters(const QList<Artist> &entries);

// The artists list without the page: the artists in index order, the filter,
// the entries (the filter box's row first, the footer's last) and the cover
// file each row has loaded.
class ArtistsListState : public QObject {
    Q_OBJECT
public:
    explicit ArtistsListState(const LocalLibraryQueries &library, QObject *parent = nullptr);

    // queryAllArtists, ordered by index letter ("@" first, "#" last).
    void load();
    void setArtists(QList<Artist> artists);
    const QList<Artist> &artists() const { return m_artists; }

    // Passing artists: the name, case folded, contains the filter without its
    // blanks, case folded. The name keeps its blanks.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filter; }

    const QList<Artist> &entries() const { return m_entries; }
    const QStringList &indexLetters() const { return m_letters; }
    // The first entry with that index letter, or -1.
    int firstEntryWithLetter(const QString &letter) const;
    // The entry at a row when it is still an artist of the list (the list may
    // have changed since the row was drawn).
    std::optional<Artist> artistAt(int index) const;

    void setCover(const QString &artistId, const QString &file) { m_covers.insert(artistId, file); }
    std::optional<QString> coverOf(const QString &artistId) const;

Q_SIGNALS:
    void changed();

private:
    void rebuild();

    const LocalLibraryQueries &m_library;
    QList<Artist> m_artists;
    QStringList m_folded;
    QString m_filter;
    QList<Artist> m_entries;
    QStringList m_letters;
    QHash<QString, QString> m_covers;
};

} // namespace lumora
