/*
 * Connects the lyric screens to the app's services through small callbacks, so settings, track and
 * position are read when needed rather than copied up front. The constructor builds the overlay
 * process and its controller, but player and lyric signals reach that controller only after
 * startDesktopLyric(). registerPages() and attachPlayerViews() just store factories, and each call
 * of one builds a new state object with its page or dialog. The factories copy a bundle of
 * references, so the services must outlive them.
 */
#include "main/LyricViewsWiring.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppPlayerViewsHost.h"
#include "app/DialogHost.h"
#include "app/PageRegistry.h"
#include "app/ScreenLayoutNotifier.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "lyrics/LyricEditorState.h"
#include "lyrics/LyricSources.h"
#include "lyrics/LyricTranslator.h"
#include "lyrics/PlayerLyricPort.h"
#include "lyrics/SwitchLyricsState.h"
#include "lyrics/desktop/DesktopLyricController.h"
#include "lyrics/desktop/OverlayProcess.h"
#include "nowplaying/SwitchLyricsDialog.h"
#include "pages/lyrics/LyricsInfoPage.h"
#include "playback/PlayerController.h"

#include <QApplication>
#include <QPointer>

namespace lumora {

LyricViewsWiring::LyricViewsWiring(Services services) : m_services(services)
{
    // Built first because the controller is handed a reference to it.
    m_overlay = std::make_unique<OverlayProcess>();
    PlayerController &player = m_services.player;
    SettingsStore &settings = m_services.settings;
    m_desktop = std::make_unique<DesktopLyricController>(DesktopLyricController::Dependencies{
        .overlay = *m_overlay,
        .clock = m_services.clock,
        .isPlayerPlaying =
            [&player] {
                // No active backend counts as not playing.
                const PlayerBackend *backend = player.activeBackend();
                return backend && backend->isPlaying();
            },
        .currentSong = [&player]() -> std::optional<DesktopLyricController::SongTitle> {
            const auto track = player.currentTrack();
            if (!track)
                return std::nullopt;
            return DesktopLyricController::SongTitle{track->title, track->artist};
        },
        .playerSettings = [&settings] { return settings.playerSettings(); },
        .chineseTexts = [] { return appLocale() == AppLocale::Zh; },
    });
}

LyricViewsWiring::~LyricViewsWiring()
{
    // The controller goes before the overlay it was given. Spelling it out keeps this order even
    // if the member declarations are rearranged.
    m_desktop.reset();
    m_overlay.reset();
}

void LyricViewsWiring::registerPages(PageRegistry &pages)
{
    // Copying the bundle keeps this object out of the capture; the copy still refers to the same
    // services.
    Services s = m_services;
    pages.add(QStringLiteral("/lyrics_info"), [s](const Location &location, AppContext &context) -> QWidget * {
        // These locals are references themselves, so the callbacks below that capture them bind to
        // the services, not to this stack frame, and stay usable after the factory returns.
        SettingsStore &settings = s.settings;
        HttpClient &http = s.http;
        EventBus &bus = s.bus;
        auto *state = new LyricEditorState(LyricEditorState::Dependencies{
            .store = s.store,
            .toaster = s.toaster,
            .customApi = [&settings] { return settings.customApiSettings(); },
            .makeTranslator = [&http](const CustomApiSettings &api) { return createLyricTranslator(api, http); },
            .ignoreEmptyLine = [&settings] { return settings.themeSettings().ignoreEmptyLine; },
            .postSettingsChanged = [&bus] { postEvent(bus, SettingsChangedEvent{}); },
        });
        auto *page = new LyricsInfoPage(context, state);
        // "/lyrics_info?id=42" loads "42"; without an id nothing is loaded and the page is
        // returned as built.
        if (const auto id = location.param(QStringLiteral("id")))
            state->load(*id);
        return page;
    });
}

void LyricViewsWiring::attachPlayerViews(AppPlayerViewsHost &host, AppContext &context)
{
    Services s = m_services;
    // The context and the host are captured by reference, so both must still exist whenever the
    // callback runs.
    host.switchLyrics = [s, &context, &host](const PlayableTrack &track) {
        SettingsStore &settings = s.settings;
        PlayerController &player = s.player;
        LyricSources &sources = s.sources;
        DialogHost &dialogs = context.dialogs;
        auto *state = new SwitchLyricsState(
            track, SwitchLyricsState::Dependencies{
                       .store = s.store,
                       .toaster = s.toaster,
                       .fetch = [&sources](Song song, std::optional<QString> title, std::optional<QString> artist,
                                           std::optional<ApiSource> source, int count) {
                           return sources.fetchSongLyrics(std::move(song), std::move(title), std::move(artist),
                                                          source, count);
                       },
                       .save = [&sources, &dialogs](PlayableTrack t, std::optional<QString> lyrics,
                                                    std::optional<QString> id) -> QCoro::Task<> {
                           // The dialog closes only after the save has finished; an exception from
                           // the save would skip the close.
                           co_await sources.saveSongLyrics(std::move(t), std::move(lyrics), std::move(id));
                           dialogs.close();
                       },
                       .customApi = [&settings] { return settings.customApiSettings(); },
                       .currentTrackId = [&player]() -> std::optional<QString> {
                           const auto current = player.currentTrack();
                           return current ? std::optional<QString>(current->id) : std::nullopt;
                       },
                       .positionMs = [&player]() -> qint64 {
                           // Without an active backend the position reads as 0.
                           const PlayerBackend *backend = player.activeBackend();
                           return backend ? backend->positionMs() : 0;
                       },
                       .ignoreEmptyLine = [&settings] { return settings.themeSettings().ignoreEmptyLine; },
                       .closeDialog = [&dialogs] { dialogs.close(); },
                   });
        const ThemeSettings &theme = settings.themeSettings();
        // Text size and colours are fixed when the dialog opens, whereas ignoreEmptyLine above is
        // read again on each call.
        const LyricViewStyle style =
            initLyricViewStyle(theme.playingLyricTextSize, theme.playingLyricColor, host.style().primary);
        // Despite its name this holds a window size: an active 900x700 window gives 900x700, and
        // 1280x800 applies only when no window of the app is active.
        QSize screen(1280, 800);
        if (QWidget *window = QApplication::activeWindow())
            screen = window->size();
        auto *dialog = new SwitchLyricsDialog(*state, style, screen);
        // The dialog's constructor needs the state, so the parent can only be set afterwards. From
        // here the dialog owns the state and deletes it along with itself.
        state->setParent(dialog);
        dialogs.show(dialog);
        state->open();
    };
}

void LyricViewsWiring::startDesktopLyric()
{
    DesktopLyricController &desktop = *m_desktop;
    // The controller is the context object, so Qt drops the connection when it is destroyed. Call
    // this method once: a second call would connect again and deliver each line twice.
    QObject::connect(&m_services.lyricPort, &PlayerLyricPort::lyricLineChanged, &desktop,
                     [&desktop](const std::optional<CurrentLyricLine> &line) {
                         desktop.pushLyricLineToDesktopLyric(line);
                     });
    // The signal's value is ignored; the controller can ask for the current one through its
    // isPlayerPlaying callback.
    QObject::connect(&m_services.player.playerEvents(), &PlayerEvents::playingChanged, &desktop,
                     [&desktop](bool) { desktop.onPlayingChangedForDesktopLyric(); });
    onEvent<AppLifecycleChangedEvent>(m_services.bus, &desktop, [&desktop](const AppLifecycleChangedEvent &e) {
        desktop.onLifecycleChanged(e.state);
    });
}

} // namespace lumora
