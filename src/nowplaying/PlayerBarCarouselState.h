#pragma once

#include "lyrics/CurrentLyricLine.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace lumora {

class PlayerController;

// The title area of the player bar: one page per queue entry in play order.
// A user's page change starts one skip; a move of the queue that the
// carousel follows (syncToQueue) starts none.
class PlayerBarCarouselState : public QObject {
    Q_OBJECT
public:
    struct Lines {
        QString first;
        QString second;
        bool operator==(const Lines &) const = default;
    };

    explicit PlayerBarCarouselState(PlayerController &player, QObject *parent = nullptr);

    int shownIndex() const { return m_shownIndex; }
    int pageCount() const;
    Lines linesAt(int position) const;
    void setLyricLine(const std::optional<CurrentLyricLine> &line);

    // After a build: the page the pager must jump to (without a skip), if any.
    std::optional<int> syncToQueue();
    // A page change the pager reported.
    void onPageChanged(int page);

    static Lines defaultLines();
    static Lines lyricLines(const CurrentLyricLine &line);

Q_SIGNALS:
    void linesChanged();

private:
    PlayerController &m_player;
    int m_shownIndex = 0;
    std::optional<CurrentLyricLine> m_lyric;
};

} // namespace lumora
