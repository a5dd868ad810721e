#pragma once

#include "core/library/Artist.h"
#include "pages/loaders/PageLoaders.h"
#include "pages/songlist/SongPagesServices.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace lumora {

class PageRegistry;
class SongActions;
struct AppContext;

// The songs the tools look at: the artist's (also as album artist) in the store.
QList<Song> songsForLibraryTools(const LocalLibraryQueries &library, ServerKind kind, const Artist &artist);

// "/duplicate_detection": an artist's groups of look-alike songs.
class DuplicateDetectionPage : public QWidget {
    Q_OBJECT
public:
    DuplicateDetectionPage(AppContext &context, SongPagesServices services, Artist artist, QWidget *parent = nullptr);
    const QList<DuplicateGroup> &groups() const { return m_groups; }
    void openGroup(int index);

private:
    void rebuild();

    AppContext &m_context;
    SongPagesServices m_services;
    QList<DuplicateGroup> m_groups;
    QSet<int> m_opened;
    QVBoxLayout *m_rows;
};

// "/duplicate_detail": each copy of one group with its reasons and its delete command.
class DuplicateDetailPage : public QWidget {
    Q_OBJECT
public:
    DuplicateDetailPage(AppContext &context, SongPagesServices services, QStringList songIds,
                        QWidget *parent = nullptr);
    ~DuplicateDetailPage() override;
    const QList<DuplicateSongRow> &entries() const { return m_entries; }
    void load();
    void copyCommand(int index);

private:
    void rebuild();
    QCoro::Task<> addToPlaylist(QString songId);

    AppContext &m_context;
    SongPagesServices m_services;
    QStringList m_songIds;
    std::unique_ptr<SongActions> m_actions;
    QList<DuplicateSongRow> m_entries;
    QSet<int> m_copied;
    QVBoxLayout *m_cards;
};

// "/unorganized_detail": the artist's songs at an unusual folder depth.
class UnorganizedSongsPage : public QWidget {
    Q_OBJECT
public:
    UnorganizedSongsPage(AppContext &context, SongPagesServices services, Artist artist, QWidget *parent = nullptr);
    const QList<Song> &songs() const { return m_songs; }

private:
    AppContext &m_context;
    SongPagesServices m_services;
    QList<Song> m_songs;
};

// Registers the three pages above.
void registerLibraryToolPages(PageRegistry &registry, SongPagesServices services);

} // namespace lumora
