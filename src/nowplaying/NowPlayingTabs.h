#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

enum class NowPlayingTab { recommend, songs, lyrics };
enum class NowPlayingOrientation { portrait, landscape };

struct NowPlayingLayout {
    NowPlayingOrientation orientation = NowPlayingOrientation::portrait;
    bool wide = false;
    bool operator==(const NowPlayingLayout &) const = default;

    // Landscape when wider than high; wide in landscape above 540 high, in portrait above 600 wide.
    static NowPlayingLayout forSize(double width, double height);
};

QString nowPlayingTabLabel(NowPlayingTab tab);

// The tab holder of the now-playing page: which tabs the layout offers and
// which page the pager shows. The pager reports its page with setPage and
// follows jumpRequested.
class NowPlayingTabs : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<NowPlayingTab> &tabList() const { return m_tabList; }
    std::optional<NowPlayingLayout> layout() const { return m_layout; }
    // None until a pager is attached.
    std::optional<int> page() const { return m_page; }
    std::optional<NowPlayingTab> currentTab() const;

    // The tab list for the space the page got; jumps back to the former tab
    // when the new list still holds it, else keeps the page number.
    void applyLayout(double width, double height);
    void setPage(int page);
    void detach() { m_page.reset(); }

    std::function<void()> onPageChanged;

Q_SIGNALS:
    void changed();
    // The pager jumps to `page` without animation.
    void jumpRequested(int page);

private:
    QList<NowPlayingTab> m_tabList{NowPlayingTab::recommend, NowPlayingTab::songs, NowPlayingTab::lyrics};
    std::optional<NowPlayingLayout> m_layout;
    std::optional<int> m_page;
};

} // namespace lumora
