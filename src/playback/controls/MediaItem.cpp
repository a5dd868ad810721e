/*
 * Builds the button for a media action, looks actions up in a playback state, and joins title and
 * artist into one text.
 */
#include "playback/controls/MediaItem.h"

namespace lumora {

MediaControl MediaControl::of(MediaAction action)
{
    switch (action) {
    case MediaAction::skipToPrevious:
        return {QStringLiteral("drawable/ic_stat_skip_to_previous"), QStringLiteral("Previous"), action};
    case MediaAction::pause:
        return {QStringLiteral("drawable/ic_stat_pause"), QStringLiteral("Pause"), action};
    case MediaAction::play:
        return {QStringLiteral("drawable/ic_stat_play"), QStringLiteral("Play"), action};
    case MediaAction::skipToNext:
        // Shares the final return, which therefore also covers any value not listed.
        break;
    }
    return {QStringLiteral("drawable/ic_stat_skip_to_next"), QStringLiteral("Next"), MediaAction::skipToNext};
}

bool MediaPlaybackState::has(MediaAction action) const
{
    for (const MediaControl &c : controls)
        if (c.action == action)
            return true;
    return false;
}

QString joinTitleArtist(const std::optional<QString> &first, const std::optional<QString> &second)
{
    const QString a = first.value_or(QString());
    const QString b = second.value_or(QString());
    // The separator needs visible text on both sides: "T" and "A" give "T - A", but "T" and
    // nothing give "T". Trimming serves only this test; the parts are joined untrimmed.
    if (!a.trimmed().isEmpty() && !b.trimmed().isEmpty())
        return a + QStringLiteral(" - ") + b;
    return a + b;
}

} // namespace lumora
