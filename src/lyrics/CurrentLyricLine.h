#pragma once

#include <QString>

#include <optional>

namespace lumora {

// The current lyric line as the player bar, the media controls and the
// desktop lyric receive it with each lyricLine event.
struct CurrentLyricLine {
    int index = -1;                     // line of the model; -1 in the no-line record
    QString songId;                     // empty in the no-line record
    std::optional<QString> previousText; // nearest earlier non-blank line
    std::optional<QString> text;        // main text (the last sung one on a blank line)
    std::optional<QString> translation;
    // What a two-line display shows under `text`: the translation, the next
    // non-blank line, or the ending tips in parentheses.
    std::optional<QString> secondText;

    bool operator==(const CurrentLyricLine &) const = default;
};

} // namespace lumora
