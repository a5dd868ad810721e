/*
 * Walks the parsed lyric in order and collects one translation per timestamp, taken from the lyric
 * itself, the cache or the translator. The main texts and the collected translations stay apart
 * until writeCombinedLrc joins them with the header lines at the end. Lines are awaited one at a
 * time, so a repeated line finds the cache entry made by its first occurrence.
 */
#include "lyrics/LyricTranslation.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/LyricTranslator.h"

namespace lumora {

QString lyricTranslationFailedText()
{
    return pickText("部分歌词翻译失败", "Some lyric lines could not be translated");
}

QCoro::Task<QString> addLyricTranslations(QString text, TargetLanguage target,
                                          std::shared_ptr<LyricTranslator> translator,
                                          std::shared_ptr<TranslationCache> cache, LyricToaster *toaster,
                                          bool ignoreEmptyLine)
{
    const ParsedLrc parsed = parseLrc(text, ignoreEmptyLine);
    // Returns the input untouched, not a rewritten copy.
    if (parsed.isEmpty() || !translator)
        co_return text;
    if (!cache)
        cache = std::make_shared<TranslationCache>();

    QList<LrcEntry> mains = parsed.entries;
    QHash<qint64, QString> translations;
    const qsizetype total = mains.size();
    int failed = 0;
    bool progressShown = false;
    for (qsizetype n = 1; n <= total; ++n) {
        LrcEntry &entry = mains[n - 1];
        // Three or more texts at one time are left as they are and never sent.
        if (entry.texts.size() >= 3)
            continue;
        // The second text is taken as the existing translation and moved to the map, leaving one
        // main text; kept in both places, it would be written twice.
        if (entry.texts.size() == 2) {
            translations.insert(entry.timeMs, entry.texts.at(1));
            entry.texts = {entry.texts.at(0)};
            continue;
        }
        // A bracketed translation stays part of the text that is sent.
        const QString source = entry.texts.at(0);
        if (source.trimmed().isEmpty())
            continue;
        const auto cached = cache->constFind(source);
        if (cached != cache->constEnd()) {
            translations.insert(entry.timeMs, *cached);
            continue;
        }
        if (toaster) {
            // Counts every entry, including skipped ones: if the third of 40 is the first to be
            // sent, the toast starts at "3/40" with 0.075.
            toaster->showProgress(double(n) / double(total), QStringLiteral("%1/%2").arg(n).arg(total));
            progressShown = true;
        }
        const Result<TranslationResult> answer = co_await translator->translate(source, target);
        if (!answer || answer->text.trimmed().isEmpty()) {
            logError(QStringLiteral("歌词API异常：")
                     + (answer ? QStringLiteral("empty translation") : answer.failure().describe()));
            ++failed;
            continue;
        }
        if (answer->text == source)
            continue; // already in the target language: no line, nothing cached
        cache->insert(source, answer->text);
        translations.insert(entry.timeMs, answer->text);
    }
    // Dismissed only if this call showed it, so a fully cached run leaves the toaster alone.
    if (toaster && progressShown)
        toaster->dismissProgress();
    if (toaster && failed > 0)
        toaster->showError(lyricTranslationFailedText());
    co_return writeCombinedLrc(parsed.headerLines, mains, translations);
}

} // namespace lumora
