/*
 * Each position is turned into a line index through a cached LyricModel, and the record in m_held
 * is filled again and posted only if that index or its context changed. Without a track
 * std::nullopt is posted; a track with nothing to show yet gets an empty record instead. The
 * second and previous texts come from searching the neighbouring lines past blank ones. Track
 * changes take a separate path, which announces the track and may then stop playback.
 */
#include "lyrics/LyricLinePoster.h"
#include "server/ServerHelpers.h"

#include "core/Log.h"
#include "lyrics/LyricPlayerPort.h"
#include "playback/PlayableTrack.h"

#include <algorithm>

namespace lumora {

namespace {

QString orNone(const QString &value) { return value.trimmed().isEmpty() ? QStringLiteral("无") : value; }

} // namespace

LyricLinePoster::LyricLinePoster(LyricPlayerPort &player, OptionsSource options, QObject *parent)
    : QObject(parent), m_player(player), m_options(std::move(options))
{
}

// A blank template counts as "End". For example "{nTitle} - {nArtist}" with the title "Song" and a
// blank artist gives "(Song - 无)".
QString LyricLinePoster::endingTips(const std::optional<QString> &tmpl, const PlayableTrack &track)
{
    QString text = isNullOrBlank(tmpl) ? QStringLiteral("End") : *tmpl;
    text.replace(QLatin1String("{nTitle}"), orNone(track.title));
    text.replace(QLatin1String("{nArtist}"), orNone(track.artist));
    text.replace(QLatin1String("{nAlbum}"), orNone(track.album));
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// Parses again only when one of the two texts differs from the last call; a missing lyric counts
// as two empty texts. The reference points at m_model, so a later call can change what it shows.
const LyricModel &LyricLinePoster::modelFor(const std::optional<std::pair<QString, QString>> &lyric)
{
    const QString main = lyric ? lyric->first : QString();
    const QString translation = lyric ? lyric->second : QString();
    if (!m_modelValid || m_model.mainText() != main || m_model.translationText() != translation) {
        m_model = LyricModel(main, translation);
        m_modelValid = true;
    }
    return m_model;
}

void LyricLinePoster::postLyricLineForPosition(const PositionInfo &position)
{
    const std::optional<PlayableTrack> track = m_player.currentQueueSong();
    if (!track) {
        m_held.reset();
        m_player.postLyricLine(std::nullopt);
        return;
    }
    const LyricModel &model = modelFor(track->parsedLyrics);
    const qint64 p = position.position.count();
    if (model.isEmpty() || p <= 0) {
        // m_held also marks that something is showing: the empty record goes out once, later ticks
        // stay silent, and the reset makes the next usable position start a fresh record.
        if (m_held) {
            m_held.reset();
            m_player.postLyricLine(CurrentLyricLine{});
        }
        return;
    }

    const LyricLineOptions options = m_options ? m_options() : LyricLineOptions{};
    // A positive offset shows lines earlier; a lookup never goes below zero.
    const int i = model.lineAt(std::max<qint64>(0, p + track->lyricOffset));
    if (i < 0 || i >= model.size()) {
        logError(QStringLiteral("获取歌词行失败：") + QStringLiteral("index %1 outside %2 lines").arg(i).arg(model.size()));
        return;
    }

    const std::pair<QString, QString> lyric{model.mainText(), model.translationText()};
    const bool sameContext = m_held && m_held->songId == track->id && m_heldLyric == lyric
                             && m_heldPreferTranslation == options.preferTranslationLyricBar;
    // The lyric offset needs no comparison of its own, since it acts through the index: at 10 000
    // ms an offset of 500 looks up 10 500.
    if (sameContext && m_held->index == i)
        return;
    // Another song, lyric or setting: nothing of the old record may show.
    if (!sameContext) {
        m_held = CurrentLyricLine{};
        m_heldLyric = lyric;
        m_heldPreferTranslation = options.preferTranslationLyricBar;
    }
    CurrentLyricLine &held = *m_held;
    held.index = i;
    held.songId = track->id;

    const QList<LyricLine> &lines = model.lines();
    const LyricLine &line = lines.at(i);
    // On a blank line the last sung text stays, so a two-line display keeps it.
    if (!isNullOrBlank(line.text)) {
        held.text = line.text;
        held.translation = line.translation;
    }

    // The ending text is used on the last line only; when lines follow but are all blank, the
    // second text stays empty. With the texts "A", " ", "B" and no translation preferred, the
    // first line gets "B".
    held.secondText.reset();
    if (options.preferTranslationLyricBar && !isNullOrBlank(line.translation)) {
        held.secondText = line.translation;
    } else if (i + 1 < lines.size()) {
        for (qsizetype k = i + 1; k < lines.size(); ++k) {
            if (!isNullOrBlank(lines.at(k).text)) {
                held.secondText = lines.at(k).text;
                break;
            }
        }
    } else {
        held.secondText = endingTips(options.lyricEndingTips, *track);
    }

    held.previousText.reset();
    for (qsizetype k = i - 1; k >= 0; --k) {
        if (!isNullOrBlank(lines.at(k).text)) {
            held.previousText = lines.at(k).text;
            break;
        }
    }
    m_player.postLyricLine(held);
}

void LyricLinePoster::postAudioInfoEvent(const std::optional<PlayableTrack> &track)
{
    // The track is announced before a possible stop. A missing track is announced too, but does
    // not stop playback.
    m_player.postAudioInfo(track);
    // A new current track means the previous song has ended.
    if (track && m_player.stopAfterCurrentSong(*track))
        m_player.stopPlaybackNow();
}

} // namespace lumora
