#pragma once

#include "core/Enums.h"
#include "core/Texts.h"
#include "core/library/Song.h"
#include "pages/songlist/SongAction.h"
#include "pages/songlist/SongRowRules.h"

#include <QCoroTask>

#include <functional>

namespace lumora {

class DialogHost;

struct SongMenuEntry {
    TextPair label;
    char16_t icon;
    SongAction action;
};

// The menu of one song row: built afresh each time it opens.
class SongItemMenu {
public:
    static QList<SongMenuEntry> entries(const Song &song, const SongRowListFlags &flags, ServerKind kind,
                                        const std::optional<QString> &favoriteSongListId);
    // "歌曲：" + title.
    static QString title(const Song &song);
    // Shows the menu through the host; a chosen entry is looked up again in a
    // fresh menu and handed to `onAction` (which closes the menu as it needs).
    static QCoro::Task<> show(DialogHost &dialogs, Song song, SongRowListFlags flags, ServerKind kind,
                              std::optional<QString> favoriteSongListId, std::function<void(SongAction)> onAction);
};

} // namespace lumora
