#pragma once

#include "core/Enums.h"
#include "playback/PlayableTrack.h"

#include <QAbstractListModel>

#include <optional>

namespace lumora {

class PlayerController;

QString playModeLabel(PlayMode mode);

// Where the queue list jumps to show the current row: nothing before the row
// height is known; near the end it stops with the last rows visible.
std::optional<double> queueScrollTarget(int rowHeight, double listHeight, int count, std::optional<int> current,
                                        double bottomInset = 0);

// The play queue in play order as list rows. Offline, a row is playable only
// when its track's cache file exists (checked when the row is shown).
class PlayQueueModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SuffixRole, PlayableRole, CurrentRole, IdRole };

    explicit PlayQueueModel(PlayerController &player, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    std::optional<int> currentRow() const { return m_current; }
    PlayMode playMode() const { return m_mode; }
    bool playable(int row) const;
    static QString artistSuffix(const QString &artist);

Q_SIGNALS:
    // The rows or the current one changed: the view scrolls to the current row.
    void queueChanged();

private:
    void reload();
    void followCurrent();

    PlayerController &m_player;
    QList<PlayableTrack> m_items;
    std::optional<int> m_current;
    PlayMode m_mode = PlayMode::all;
};

} // namespace lumora
