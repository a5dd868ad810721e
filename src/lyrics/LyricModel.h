#pragma once

#include "lyrics/Lrc.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace lumora {

// One timed line of the lyric view: it is current from `startMs` up to, not
// including, `endMs` (the next line's start; the last line never ends).
struct LyricLine {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;                       // main text, " " for a kept empty line
    std::optional<QString> translation; // the translation at the same time

    bool operator==(const LyricLine &) const = default;
};

// The timed lines of a lyric, built from its main LRC text and its
// translation LRC text. Untimed text (header lines, "No lyrics") gives no
// lines; empty lines that the text still holds are kept as blank lines.
class LyricModel {
public:
    LyricModel() = default;
    LyricModel(const QString &mainText, const QString &translationText);

    const QList<LyricLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    qsizetype size() const { return m_lines.size(); }
    const QString &mainText() const { return m_main; }
    const QString &translationText() const { return m_translation; }

    // The index of the line that holds the position. Before the first line
    // it is 0, after the last line's end the last index. Without lines: -1
    // for a position above 0, else 0.
    int lineAt(qint64 positionMs) const;

private:
    QString m_main;
    QString m_translation;
    QList<LyricLine> m_lines;
};

// Two empty texts when there is no split lyric.
LyricModel buildLyricModel(const std::optional<SplitLyric> &lyric);
LyricModel buildLyricModel(const std::optional<std::pair<QString, QString>> &lyric);

// The fixed preview of the lyric style settings: six lines one second apart,
// each with a translation.
LyricModel sampleLyricModel();

} // namespace lumora
