#pragma once

#include "nowplaying/PlayerViewsHost.h"

#include <functional>
#include <memory>

namespace lumora {

struct AppContext;
class LocalLibraryQueries;
class PlayerController;
class ServerApi;
class SettingsStore;
class SleepTimer;

// The player views' view of the shell: its theme, dialog host, toasts,
// router and now-playing flag, and the favourite toggle over the current server.
class AppPlayerViewsHost : public PlayerViewsHost {
    Q_OBJECT
public:
    struct Services {
        AppContext &context;
        SettingsStore &settings;
        LocalLibraryQueries &library;
        PlayerController &player;
        std::function<ServerApi *()> currentApi;
        std::function<bool()> isOffline;
        // The app's sleep timer; none in views built without one.
        SleepTimer *sleepTimer = nullptr;
        // The day's suggestion-list id of the home data; unset: none.
        std::function<std::optional<QString>()> suggestionListId = {};
        // The song menus' dialogs (the pages side); unset: the entry says it is not available.
        std::function<void(const Song &)> showDownloadDialog;
        std::function<void(const Song &)> showLocalFileDeleteDialog;
        std::function<void(const QString &songId)> showAddToPlaylistDialog;
    };

    explicit AppPlayerViewsHost(Services services, QObject *parent = nullptr);

    PlayerViewStyle style() const override;
    QFont iconFont(int pixelSize) const override;
    CoverSwatches coverSwatches(const QImage &cover) override;
    QImage blurredCover(const QImage &cover) override;
    QCoro::Task<QVariant> showDialog(QWidget *content, bool centred = false) override;
    QCoro::Task<> closeDialog() override;
    void showToast(Toast kind, const QString &text) override;
    bool nowPlayingOpen() const override;
    void setNowPlayingOpen(bool open) override;
    void pushRoute(const QString &path, const QMap<QString, QString> &query = {}) override;
    void openCurrentSongArtistPage() override;
    // The artist pages' opener (a lookup with the cover's colours); without
    // one the page opens by the song's artist id alone.
    void setArtistPageOpener(std::function<void()> open) { m_openArtistPage = std::move(open); }
    void openQueueSourceList() override;
    QCoro::Task<bool> toggleFavourite(bool starred, QStringList songIds) override;
    bool favouritesAvailable() const override;
    std::optional<Song> loadSongById(const QString &id) override;
    SleepTimerView *sleepTimer() override;
    void showSwitchLyricsDialog(const PlayableTrack &track) override;
    // The switch-lyrics dialog's builder, set by whoever owns the lyric sources.
    std::function<void(const PlayableTrack &)> switchLyrics;
    void sleepTimerMenuAction() override;
    void showDownloadDialog(const Song &song) override;
    void showLocalFileDeleteDialog(const Song &song) override;
    void showAddToPlaylistDialog(const QString &songId) override;

private:
    Services m_services;
    QImage m_defaultBackground;
    std::unique_ptr<SleepTimerView> m_timerView;
    std::function<void()> m_openArtistPage;
};

} // namespace lumora
