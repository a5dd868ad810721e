#pragma once

#include "core/library/Song.h"
#include "pages/songlist/SongServices.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace lumora {

// Playlists to and from M3U files, through the file dialogs (replaceable in tests).
class M3uTransfer {
public:
    struct Dialogs {
        // The file to import, none when cancelled.
        std::function<std::optional<QString>()> pickOpenFile;
        // Where to export, given the suggested file name; none when cancelled.
        std::function<std::optional<QString>(QString suggested)> pickSaveFile;
    };

    M3uTransfer(SongServices services, Dialogs dialogs);

    // Into the playlist, or into a new one named by the file.
    QCoro::Task<bool> importPlaylistFromM3u(std::optional<QString> playlistId);
    QCoro::Task<bool> importFile(std::optional<QString> playlistId, QString filePath);
    bool exportPlaylistToM3u(const QString &name, const QList<Song> &songs);
    // The ids of the local songs the entries name, in file order.
    static QStringList matchEntries(const class LocalLibraryQueries &library, const struct M3uPlaylist &playlist);

private:
    SongServices m_services;
    Dialogs m_dialogs;
};

// The platform's file dialogs for the two steps.
M3uTransfer::Dialogs platformM3uDialogs();

} // namespace lumora
