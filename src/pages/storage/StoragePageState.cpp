/*
 * Turns the storage manager's usage into chart sections and runs the cleans. The sizes stay in the
 * manager and are read afresh on each call; the highlight is the state kept here. Both cleans go
 * through clean, which shows the overlay, deletes, measures again and then signals a change.
 */
#include "pages/storage/StoragePageState.h"

#include "core/Texts.h"
#include "playback/storage/StorageManager.h"

#include <QPointer>

namespace lumora {

StoragePageState::StoragePageState(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

StorageUsage StoragePageState::usage() const
{
    return m_services.storage.currentUsage();
}

QString StoragePageState::sectionTitle(int share)
{
    // A share of 9 gives no title, 10 gives "10%".
    return share > 9 ? QString::number(share) + QLatin1Char('%') : QString();
}

QList<StorageSection> StoragePageState::sections() const
{
    const StorageUsage u = usage();
    const int shares[] = {u.audioShare(), u.metadataShare(), std::max(0, u.otherShare())};
    const QString labels[] = {pickText("音频", "Audio"), pickText("元数据", "Metadata"), pickText("其他", "Other")};
    const QColor colours[] = {QColor(0xFF, 0x98, 0x00), QColor(0x4C, 0xAF, 0x50), QColor(0x9E, 0x9E, 0x9E)};
    QList<StorageSection> out;
    for (int i = 0; i < 3; ++i)
        out.append({labels[i], shares[i], colours[i], sectionTitle(shares[i])});
    return out;
}

void StoragePageState::onChartPointer(int section, bool interacting)
{
    // Anything but a valid section under an active pointer clears the highlight.
    const int next = interacting && section >= 0 && section < 3 ? section : -1;
    // Pointer moves come in streams; listeners hear only of a real change.
    if (next == m_highlighted)
        return;
    m_highlighted = next;
    Q_EMIT changed();
}

QCoro::Task<> StoragePageState::refresh()
{
    // This object may be destroyed during the wait, so it is checked before the signal.
    QPointer<StoragePageState> self(this);
    co_await m_services.storage.computeStorageUsage();
    if (self)
        Q_EMIT changed();
}

QCoro::Task<> StoragePageState::cleanAudioCache()
{
    // Asked before any waiting, so the file kept is that of the song current at the click; without
    // the function nothing is kept.
    const std::optional<QString> keep =
        m_services.currentSongCachePath ? m_services.currentSongCachePath() : std::nullopt;
    QStringList folders{QStringLiteral("songs")}; // a named list: see the coroutine notes
    co_await clean(std::move(folders), keep);
}

QCoro::Task<> StoragePageState::cleanMetadata()
{
    QStringList folders{QStringLiteral("assets")};
    co_await clean(std::move(folders), std::nullopt);
}

QCoro::Task<> StoragePageState::clean(QStringList folders, std::optional<QString> keep)
{
    QPointer<StoragePageState> self(this);
    // Copies: the page may close while the files go.
    StorageManager &storage = m_services.storage;
    const auto dismiss = m_services.dismissLoading;
    const auto showError = m_services.showError;
    if (m_services.showLoading)
        m_services.showLoading(pickText("清理中", "Cleaning"));
    const Status done = co_await storage.deleteCachedFilesOfSongs(std::move(folders), std::move(keep));
    // The overlay goes whatever happened.
    if (dismiss)
        dismiss();
    // A cancelled clean ends without an error message.
    if (!done && done.failure().kind != FailureKind::Cancelled && showError)
        showError(pickText("清理失败：", "Clean failed: ") + done.failure().message);
    // Measured after a failure too, so the sizes shown come from a new measurement either way.
    co_await storage.computeStorageUsage();
    if (self)
        Q_EMIT changed();
}

} // namespace lumora
