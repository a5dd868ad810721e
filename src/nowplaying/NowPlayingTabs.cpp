/*
 * Decides which tabs fit the space and remembers the page the pager shows. applyLayout classifies
 * the size, replaces the list, announces it with changed and then steers the pager back to the
 * former tab through jumpRequested. setPage stores the number from either side and tells the one
 * registered callback.
 */
#include "nowplaying/NowPlayingTabs.h"

#include "core/Texts.h"

#include <QTimer>

namespace lumora {

NowPlayingLayout NowPlayingLayout::forSize(double width, double height)
{
    NowPlayingLayout l;
    // The comparisons are strict: a 700 x 700 space is portrait, and wide since 700 exceeds 600,
    // while a landscape height of exactly 540 is not wide.
    l.orientation = width > height ? NowPlayingOrientation::landscape : NowPlayingOrientation::portrait;
    l.wide = l.orientation == NowPlayingOrientation::landscape ? height > 540 : width > 600;
    return l;
}

QString nowPlayingTabLabel(NowPlayingTab tab)
{
    switch (tab) {
    case NowPlayingTab::recommend: return pickText("推荐", "Suggestion");
    case NowPlayingTab::songs: return pickText("歌曲", "Song");
    case NowPlayingTab::lyrics: return pickText("歌词", "Lyrics");
    }
    return {};
}

std::optional<NowPlayingTab> NowPlayingTabs::currentTab() const
{
    if (!m_layout || !m_page)
        return std::nullopt;
    // The number can briefly exceed a new list: the tab bar rebuilds on changed before the page
    // corrects it, so page 2 of two tabs reads as index 1.
    const int p = std::clamp(*m_page, 0, int(m_tabList.size()) - 1);
    return m_tabList.value(p);
}

void NowPlayingTabs::applyLayout(double width, double height)
{
    const NowPlayingLayout next = NowPlayingLayout::forSize(width, height);
    if (m_layout == next)
        return;
    // This must be read before the list is replaced, since the same number can mean another tab
    // afterwards: page 1 is songs in the full list but lyrics in wide landscape.
    const std::optional<NowPlayingTab> former = currentTab();
    m_layout = next;
    if (!next.wide)
        m_tabList = {NowPlayingTab::recommend, NowPlayingTab::songs, NowPlayingTab::lyrics};
    else if (next.orientation == NowPlayingOrientation::portrait)
        m_tabList = {NowPlayingTab::recommend, NowPlayingTab::songs};
    else
        m_tabList = {NowPlayingTab::recommend, NowPlayingTab::lyrics};
    // Listeners hand the pager its new pages during this call, so the jumps below already refer to
    // the new list.
    Q_EMIT changed();
    if (!former)
        return;
    const int i = int(m_tabList.indexOf(*former));
    if (i < 0)
        return; // the pager keeps its page number
    // Page 0 at once, the former tab after the next frame, so the pager
    // settles on the new list before it moves.
    setPage(0);
    Q_EMIT jumpRequested(0);
    QTimer::singleShot(0, this, [this, i] {
        setPage(i);
        Q_EMIT jumpRequested(i);
    });
}

void NowPlayingTabs::setPage(int page)
{
    // An unset page equals no number, so the first report is stored whatever it is. The callback
    // runs after the store and can read the new page.
    if (m_page == page)
        return;
    m_page = page;
    if (onPageChanged)
        onPageChanged();
}

} // namespace lumora
