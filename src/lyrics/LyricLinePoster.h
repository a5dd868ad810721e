#pragma once

#include "lyrics/CurrentLyricLine.h"
#include "lyrics/LyricModel.h"
#include "playback/PlayerEvent.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

namespace lumora {

class LyricPlayerPort;

// The settings the line feed reads at each position: "preferTranslationLyricBar"
// of the gesture settings and "lyricEndingTips" of the custom content settings.
struct LyricLineOptions {
    bool preferTranslationLyricBar = false;
    std::optional<QString> lyricEndingTips;
};

// Turns the local player's positions into the current lyric line. It holds
// the one current-line record of the program and posts it only when the line
// or the song changes, so the consumers are not woken on every tick.
class LyricLinePoster : public QObject {
    Q_OBJECT
public:
    using OptionsSource = std::function<LyricLineOptions()>;

    LyricLinePoster(LyricPlayerPort &player, OptionsSource options, QObject *parent = nullptr);

    // For each position of the local backend (the player posts the position
    // event itself, then calls this).
    void postLyricLineForPosition(const PositionInfo &position);
    // For each new current track (or none) that the controller announces.
    void postAudioInfoEvent(const std::optional<PlayableTrack> &track);

    const std::optional<CurrentLyricLine> &heldLyricLine() const { return m_held; }

    // "(End)" or the user's template with "{nTitle}", "{nArtist}" and
    // "{nAlbum}" filled from the track ("无" where a value is missing).
    static QString endingTips(const std::optional<QString> &tmpl, const PlayableTrack &track);

private:
    const LyricModel &modelFor(const std::optional<std::pair<QString, QString>> &lyric);

    LyricPlayerPort &m_player;
    OptionsSource m_options;
    std::optional<CurrentLyricLine> m_held;
    // What the held line was computed from: a different lyric text or
    // setting starts a fresh record.
    std::pair<QString, QString> m_heldLyric;
    bool m_heldPreferTranslation = false;
    LyricModel m_model;
    bool m_modelValid = false;
};

} // namespace lumora
