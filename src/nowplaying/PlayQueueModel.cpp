/*
 * Copies the player's queue into list rows and keeps that copy in step with the player's signals.
 * A change of the queue's items goes through reload, which resets all rows, while a change of the
 * current item goes through followCurrent, which touches two rows at most. Both end in
 * queueChanged, so a listener can refresh after either.
 */
#include "nowplaying/PlayQueueModel.h"

#include "core/Texts.h"
#include "playback/PlayerController.h"

#include <QFileInfo>

#include <cmath>

namespace lumora {

QString playModeLabel(PlayMode mode)
{
    switch (mode) {
    case PlayMode::shuffle: return pickText("随机播放", "Shuffle Play");
    case PlayMode::one: return pickText("单曲循环", "Single Loop");
    case PlayMode::all: break;
    }
    return pickText("顺序播放", "Sequential Play");
}

std::optional<double> queueScrollTarget(int rowHeight, double listHeight, int count, std::optional<int> current,
                                        double bottomInset)
{
    // The row height is a divisor below, so zero has to be turned away first.
    if (count <= 0 || !current || rowHeight <= 0)
        return std::nullopt;
    const int visible = int(std::ceil(listHeight / rowHeight));
    double target = double(rowHeight) * *current;
    // With 48 px rows and a 400 px list, visible is 9. Row 3 of 20 gives 144. Row 1 of 3 gives 48
    // - 384 = -336, which the last line raises to 0.
    if (count - *current < visible)
        target = target - double(rowHeight) * (visible - 1) + bottomInset;
    return std::max(0.0, target);
}

PlayQueueModel::PlayQueueModel(PlayerController &player, QObject *parent)
    : QAbstractListModel(parent), m_player(player)
{
    // Nobody can be connected yet, so the queueChanged of this first load goes unheard and the
    // owner has to read the initial state itself.
    reload();
    connect(&player, &PlayerController::queueItemsChanged, this, &PlayQueueModel::reload);
    connect(&player.playerEvents(), &PlayerEvents::currentItemChanged, this, &PlayQueueModel::followCurrent);
    // The playing mark follows the player.
    connect(&player.playerEvents(), &PlayerEvents::processingStateChanged, this, [this] {
        if (m_current)
            Q_EMIT dataChanged(index(*m_current), index(*m_current));
    });
    connect(&player.playerEvents(), &PlayerEvents::playingChanged, this, [this] {
        if (m_current)
            Q_EMIT dataChanged(index(*m_current), index(*m_current));
    });
}

void PlayQueueModel::reload()
{
    // Rows, current index and mode change together inside the reset, so a view drops its old
    // indexes. Without a queue the model is empty, has no current row and reports PlayMode::all.
    beginResetModel();
    const PlayQueue *queue = m_player.queue();
    m_items = queue ? queue->itemsInPlayOrder() : QList<PlayableTrack>();
    m_current = queue ? queue->currentIndex : std::nullopt;
    m_mode = queue ? queue->playMode : PlayMode::all;
    endResetModel();
    Q_EMIT queueChanged();
}

void PlayQueueModel::followCurrent()
{
    const PlayQueue *queue = m_player.queue();
    const std::optional<int> now = queue ? queue->currentIndex : std::nullopt;
    // A repeated event for the same item stops here and causes no repaint or scrolling.
    if (now == m_current)
        return;
    const std::optional<int> before = m_current;
    m_current = now;
    if (before && *before < m_items.size())
        Q_EMIT dataChanged(index(*before), index(*before));
    if (now && *now < m_items.size())
        Q_EMIT dataChanged(index(*now), index(*now));
    Q_EMIT queueChanged();
}

int PlayQueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QString PlayQueueModel::artistSuffix(const QString &artist)
{
    return artist.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + artist;
}

bool PlayQueueModel::playable(int row) const
{
    if (row < 0 || row >= m_items.size())
        return false;
    // Online, no file is looked up; offline, each call goes to the disk.
    if (!m_player.queueConditions().offline)
        return true;
    return QFileInfo::exists(m_items[row].cachePath(m_player.streamContext()));
}

QVariant PlayQueueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PlayableTrack &t = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return t.title;
    case SuffixRole: return artistSuffix(t.artist);
    case PlayableRole: return playable(index.row());
    // An empty m_current compares unequal to any row.
    case CurrentRole: return m_current == index.row();
    case IdRole: return t.id;
    default: return {};
    }
}

} // namespace lumora
