/*
 * Searches lyric candidates for one track and saves or clears the chosen one. open() fills the two
 * fields and toggleSource() flips the source; both then run search(), which replaces the candidate
 * list and announces it through changed(). Saving, closing and the player's values come in through
 * the functions in m_deps.
 */
#include "lyrics/SwitchLyricsState.h"

#include "core/Texts.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricSongStore.h"
#include "lyrics/LyricToaster.h"

#include <QPointer>

namespace lumora {

SwitchLyricsState::SwitchLyricsState(PlayableTrack track, Dependencies deps, QObject *parent)
    : QObject(parent), m_track(std::move(track)), m_deps(std::move(deps))
{
}

void SwitchLyricsState::setSelectedIndex(int index)
{
    // With no candidates the upper bound is max(0, -1) = 0, so the clamp range stays valid; with
    // 10 candidates, index 12 becomes 9.
    m_selected = std::clamp(index, 0, std::max(0, int(m_candidates.size()) - 1));
}

QCoro::Task<> SwitchLyricsState::open()
{
    m_title = m_track.title;
    m_artist = m_track.artist;
    co_await search();
}

QCoro::Task<> SwitchLyricsState::search()
{
    if (m_loading)
        co_return;
    m_loading = true;
    Q_EMIT changed();
    // The dialog may be destroyed while the coroutine is suspended, so this pointer is tested
    // after each wait before a member is touched.
    QPointer<SwitchLyricsState> self(this);
    const Result<std::optional<Song>> song = co_await m_deps.store.loadSongById(m_track.id);
    if (!self)
        co_return;
    // When loading fails or finds no song, the old candidates and source stay, and the code below
    // still clears m_loading so that another search can start.
    if (song && song.value()) {
        if (m_title.trimmed().isEmpty())
            m_title = song.value()->title;
        Q_EMIT changed();
        const LyricSearchAnswer answer =
            co_await m_deps.fetch(*song.value(), m_title, m_artist, m_source, kCandidateCount);
        if (!self)
            co_return;
        m_candidates = answer.results;
        // The source that answered replaces the one asked for; the link text and the next toggle
        // go by it.
        m_source = answer.source;
        // A shorter answer brings the page shown back into the list.
        setSelectedIndex(m_selected);
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> SwitchLyricsState::saveSelected()
{
    // A candidate with a blank lyric counts as nothing found, so it can't overwrite the track's
    // lyric.
    if (m_candidates.isEmpty() || m_selected >= m_candidates.size() ||
        m_candidates.at(m_selected).lyric.trimmed().isEmpty()) {
        m_deps.toaster.showInfo(pickText("没有找到歌词", "No lyrics found"));
        co_return;
    }
    const LyricResult chosen = m_candidates.at(m_selected);
    co_await m_deps.save(m_track, chosen.lyric, chosen.id);
}

QCoro::Task<> SwitchLyricsState::disableLyrics() { co_await m_deps.save(m_track, std::nullopt, std::nullopt); }

bool SwitchLyricsState::sourceLinkShown() const
{
    return !m_deps.customApi().lyricUrl.value_or(QString()).trimmed().isEmpty();
}

QString SwitchLyricsState::sourceLinkText() const
{
    return m_source == ApiSource::custom ? pickText("使用音乐服务自带的歌词接口", "Use music service's lyrics interface")
                                         : pickText("使用自定义歌词源", "Use custom lyrics source");
}

QCoro::Task<> SwitchLyricsState::toggleSource()
{
    // An unset source counts as not custom, so the first toggle picks custom.
    m_source = m_source == ApiSource::custom ? ApiSource::server : ApiSource::custom;
    co_await search();
}

void SwitchLyricsState::cancel() { m_deps.closeDialog(); }

qint64 SwitchLyricsState::previewProgress() const
{
    if (m_deps.currentTrackId() == m_track.id)
        return std::max<qint64>(0, m_deps.positionMs());
    return kPreviewMs;
}

LyricModel SwitchLyricsState::candidateModel(int index) const
{
    if (index < 0 || index >= m_candidates.size())
        return {};
    const SplitLyric split = splitLrcTranslation(m_candidates.at(index).lyric, m_deps.ignoreEmptyLine());
    return buildLyricModel(std::optional<SplitLyric>(split));
}

} // namespace lumora
