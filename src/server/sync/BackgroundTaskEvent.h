#pragma once

#include "core/Texts.h"

#include <QString>

#include <optional>

namespace lumora {

// Stored nowhere; the order is the one the task list shows its default texts in.
enum class BackgroundTaskKind {
    connectServer,
    loadHomeData,
    downloadAudio,
    getServerStatus,
    loadingData,
    loadingSongList,
    loadingFavorite,
    loadingAlbum,
    loadingArtist,
    loadingSong,
};

// The kind's default text for the task list.
QString backgroundTaskText(BackgroundTaskKind kind);

// Posted on the app event bus by every long job (connecting, loading,
// synchronising, downloading) so the shell's task list can show it.
struct BackgroundTaskEvent {
    BackgroundTaskKind kind = BackgroundTaskKind::loadingData;
    // False: the job of this kind ended.
    bool busy = false;
    // Only the download queue sets it: the task button shows a toast instead of the sheet.
    bool toastOnly = false;
    // False only while the download queue has tasks but no worker yet.
    bool started = true;
    int count = 0;
    // Shown in place of the kind's default text.
    std::optional<QString> progressText;
    std::optional<QString> route;
    // Set on the last event of a job that did not complete (the synchronisation
    // ends with its failure text here).
    std::optional<QString> failure;

    static BackgroundTaskEvent of(BackgroundTaskKind kind, bool busy, std::optional<QString> text = std::nullopt)
    {
        BackgroundTaskEvent e;
        e.kind = kind;
        e.busy = busy;
        e.progressText = std::move(text);
        return e;
    }
};

} // namespace lumora
