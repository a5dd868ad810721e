#include "lyrics/LyricModel.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace lumora {

LyricModel::LyricModel(const QString &mainText, const QString &translationText)
    : m_main(mainText), m_translation(translationText)
{
    // Empty lines are kept here: whether they exist was decided when the
    // lyric was split, by the user's "ignore empty line" setting.
    const ParsedLrc main = parseLrc(mainText, false);
    const ParsedLrc translation = parseLrc(translationText, false);
    QHash<qint64, QString> translations;
    for (const LrcEntry &e : translation.entries)
        translations.insert(e.timeMs, e.texts.first());

    // Translations pair by the times as written; the file's own offset then
    // moves the shown line (never below the song's start).
    for (const LrcEntry &e : main.sortedEntries()) {
        const auto t = translations.constFind(e.timeMs);
        qint64 start = 0;
        if (__builtin_sub_overflow(e.timeMs, main.offsetMs, &start) || start < 0)
            start = 0;
        for (const QString &text : e.texts) {
            LyricLine line;
            line.startMs = start;
            line.text = text;
            if (t != translations.constEnd())
                line.translation = *t;
            m_lines.append(line);
        }
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_lines[i].endMs = i + 1 < m_lines.size() ? m_lines[i + 1].startMs : std::numeric_limits<qint64>::max();
}

int LyricModel::lineAt(qint64 positionMs) const
{
    if (m_lines.isEmpty())
        return positionMs > 0 ? -1 : 0;
    // The last line whose start is at or before the position; lines sharing
    // a start have empty ranges except the last of them.
    auto it = std::upper_bound(m_lines.cbegin(), m_lines.cend(), positionMs,
                               [](qint64 p, const LyricLine &l) { return p < l.startMs; });
    if (it == m_lines.cbegin())
        return 0;
    const auto index = int(std::distance(m_lines.cbegin(), it) - 1);
    const LyricLine &line = m_lines.at(index);
    if (positionMs < line.endMs)
        return index;
    return int(m_lines.size() - 1);
}

LyricModel buildLyricModel(const std::optional<SplitLyric> &lyric)
{
    if (!lyric)
        return LyricModel(QString(), QString());
    return LyricModel(lyric->main, lyric->translation);
}

LyricModel buildLyricModel(const std::optional<std::pair<QString, QString>> &lyric)
{
    if (!lyric)
        return LyricModel(QString(), QString());
    return LyricModel(lyric->first, lyric->second);
}

LyricModel sampleLyricModel()
{
    static const char *const mains[] = {"Lumora plays your music", "Lines light up in time",
                                        "Translations sit below", "Colours follow your choice",
                                        "Sizes follow too", "And the song goes on"};
    static const char *const translations[] = {"Lumora 播放你的音乐", "歌词按时亮起", "翻译显示在下方",
                                               "颜色随你选择", "大小也随你", "歌声继续"};
    QStringList main, translation;
    for (int i = 0; i < 6; ++i) {
        const QString tag = QStringLiteral("[00:%1.000]").arg(i, 2, 10, QLatin1Char('0'));
        main << tag + QString::fromUtf8(mains[i]);
        translation << tag + QString::fromUtf8(translations[i]);
    }
    return LyricModel(main.join(QLatin1Char('\n')), translation.join(QLatin1Char('\n')));
}

} // namespace lumora
