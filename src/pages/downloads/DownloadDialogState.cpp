/*
 * Keeps the download dialog's choices, the target folder and the audio quality, and queues the
 * songs with them. A changed choice is written to the transform settings and saved before the
 * change signal, so a view that redraws reads the new value. Effects on the screen go through
 * optional callbacks, each tested before its call. Starting a download closes the dialog first,
 * which may destroy this object in the middle of the method.
 */
#include "pages/downloads/DownloadDialogState.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "playback/downloads/DownloadQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

#include <algorithm>

namespace lumora {

namespace {
// Whether a file can be made in the folder (creating the folder if needed).
bool isWritableFolder(const QString &folder)
{
    // mkpath also succeeds for a folder that already exists, so only a real failure to create it
    // stops here.
    if (!QDir().mkpath(folder))
        return false;
    // Qt replaces the X's to get an unused name and removes the file when probe goes out of scope,
    // so an existing file is not overwritten.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".lumora-write-test-XXXXXX")));
    return probe.open();
}
} // namespace

DownloadDialogState::DownloadDialogState(QList<Song> songs, Services services, QObject *parent)
    : QObject(parent), m_songs(std::move(songs)), m_services(std::move(services))
{
    // A path that is missing or only blanks falls back to the music folder. Trimming serves the
    // test alone; a usable path is kept exactly as stored.
    const auto &chosen = m_services.settings.transformSettings().lastDownloadPath;
    m_location = chosen && !chosen->trimmed().isEmpty() ? *chosen : m_services.musicFolder;
}

QString DownloadDialogState::downloadQualityLabel(AudioQuality quality)
{
    switch (quality) {
    case AudioQuality::origin:
        return pickText("无损（不转码）", "Lossless (No transcoding)");
    case AudioQuality::high:
        return pickText("极高（320K）", "Very High (320K)");
    case AudioQuality::higher:
        return pickText("较高（256K）", "High (256K)");
    case AudioQuality::standard:
        return pickText("标准（192K）", "Standard (192K)");
    case AudioQuality::low:
        return pickText("较低（128K）", "Low (128K)");
    case AudioQuality::unknown:
        return pickText("标准", "Standard");
    }
    return {};
}

bool DownloadDialogState::isSelectableDownloadQuality(AudioQuality quality, ServerKind kind)
{
    // Audio Station is offered origin and unknown; other server kinds get everything except
    // unknown.
    if (quality == AudioQuality::origin)
        return true;
    if (kind == ServerKind::audioStation)
        return quality == AudioQuality::unknown;
    return quality != AudioQuality::unknown;
}

int DownloadDialogState::qualityRank(AudioQuality quality)
{
    switch (quality) {
    case AudioQuality::origin:
        return 6;
    case AudioQuality::high:
        return 5;
    case AudioQuality::higher:
        return 4;
    case AudioQuality::standard:
        return 3;
    case AudioQuality::low:
        return 2;
    case AudioQuality::unknown:
        return 1;
    }
    return 0;
}

int DownloadDialogState::compareQualityOptions(AudioQuality a, AudioQuality b)
{
    // Negative when a ranks higher, so sorting puts the best first: high against low gives 2 - 5 =
    // -3.
    return qualityRank(b) - qualityRank(a);
}

QList<AudioQuality> DownloadDialogState::offeredQualities() const
{
    QList<AudioQuality> out;
    // Counting from 0 relies on the enum's values having no gaps. After sorting, a server other
    // than Audio Station gets origin, high, higher, standard, low.
    for (int i = 0; i < enumCount<AudioQuality>(); ++i)
        if (isSelectableDownloadQuality(AudioQuality(i), m_services.serverKind))
            out << AudioQuality(i);
    std::sort(out.begin(), out.end(), [](AudioQuality a, AudioQuality b) { return compareQualityOptions(a, b) < 0; });
    return out;
}

std::optional<AudioQuality> DownloadDialogState::selectedQuality() const
{
    const AudioQuality stored = m_services.settings.transformSettings().lastDownloadAudioQuality;
    // The stored quality may not suit the present server: high is not offered for Audio Station,
    // so nothing is shown as selected.
    if (!offeredQualities().contains(stored))
        return std::nullopt;
    return stored;
}

void DownloadDialogState::selectQuality(AudioQuality quality)
{
    TransformSettings &transform = m_services.settings.transformSettings();
    if (transform.lastDownloadAudioQuality == quality)
        return; // deselecting does nothing
    transform.lastDownloadAudioQuality = quality;
    m_services.settings.saveTransformSettings();
    Q_EMIT changed();
}

QCoro::Task<int> DownloadDialogState::startDownloadOfDialog()
{
    // What is needed after closing is copied to locals here, since members can be gone by then.
    // The queue is only referenced and has to outlive the wait.
    QPointer<DownloadDialogState> self(this);
    DownloadQueue &queue = m_services.queue;
    const auto showSuccess = m_services.showSuccess;
    const auto dismissLoading = m_services.dismissLoading;
    const QList<Song> songs = m_songs;
    const AudioQuality quality = m_services.settings.transformSettings().lastDownloadAudioQuality;
    if (m_services.close)
        m_services.close(); // may destroy this dialog
    if (self && m_services.showLoading)
        m_services.showLoading();
    const int n = co_await queue.enqueueDownloads(songs, quality);
    if (dismissLoading)
        dismissLoading();
    if (showSuccess)
        showSuccess(pickText("共添加 ", "Added ") + QString::number(n) +
                    pickText(" 首歌曲到下载队列", " songs to download queue"));
    co_return n;
}

void DownloadDialogState::changeDownloadLocation()
{
    const std::optional<QString> folder =
        m_services.picker.pickFolder(pickText("选择下载位置", "Select download location"));
    // A cancelled or blank choice reports an error and leaves settings and location as they were.
    if (!folder || folder->trimmed().isEmpty()) {
        if (m_services.showError)
            m_services.showError(pickText("未选择下载位置", "No download location selected"));
        return;
    }
    if (!isWritableFolder(*folder)) {
        // The old location stays; the downloads would fail there.
        logError(QStringLiteral("下载位置不可写：") + *folder);
        if (m_services.showError)
            m_services.showError(pickText("下载位置不可写", "The download location is not writable"));
        return;
    }
    logInfo(QStringLiteral("新的下载位置：") + *folder);
    m_services.settings.transformSettings().lastDownloadPath = *folder;
    // The location shown is a separate copy of the setting, so both are updated before listeners
    // are told.
    m_location = *folder;
    m_services.settings.saveTransformSettings();
    Q_EMIT changed();
}

} // namespace lumora
