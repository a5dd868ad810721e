/*
 * Shows one song's details from the local store and lets the user refresh them from the server.
 * load and refreshSongFromServer both set m_song and then call rebuild, which throws away the rows
 * and makes new ones from songDetailSections. Server results are written to the store first and
 * read back from it, so the page shows what was stored. Both coroutines can outlast the page, so
 * they check a QPointer to it after each wait before touching a member. Row taps read m_song at
 * the moment of the click.
 */
#include "pages/songlist/SongDetailsPage.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "app/UiHelpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/Artist.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/SongActions.h"
#include "pages/songlist/SongDetails.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListWidgets.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

// The toolbar and the scroll area must exist before rebuild runs, since it uses m_link and
// m_sections without checks. The first rebuild draws the page with no song; load then fills it
// from the store and may go on waiting for a lyric after the constructor has returned.
SongDetailsPage::SongDetailsPage(QString songId, AppContext &context, SongPagesServices services, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_songId(std::move(songId))
{
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QWidget(this);
    toolbar->setFixedHeight(56);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(8, 0, 16, 0);
    auto *back = songIconButton(glyph::arrowBack, pickText("返回", "Back"), 22, toolbar);
    connect(back, &QPushButton::clicked, this, [this]() {
        // With nothing to go back to, for instance when this is the first page, the button leads
        // to the home route.
        if (!m_context.router.back())
            m_context.router.go(QStringLiteral("/"));
    });
    auto *title = new QLabel(pickText("歌曲详情", "Song Details"), toolbar);
    QFont tf = title->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title->setFont(tf);
    auto *refresh = songIconButton(glyph::refresh, pickText("刷新", "Refresh"), 22, toolbar);
    connect(refresh, &QPushButton::clicked, this, [this]() { refreshSongFromServer(); });
    m_link = songIconButton(glyph::openInNew, pickText("打开链接", "Open link"), 22, toolbar);
    connect(m_link, &QPushButton::clicked, this, &SongDetailsPage::openCustomDetail);
    row->addWidget(back);
    row->addWidget(title, 1);
    row->addWidget(refresh);
    row->addWidget(m_link);
    col->addWidget(toolbar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget(scroll);
    m_sections = new QVBoxLayout(inner);
    m_sections->setContentsMargins(16, 20, 16, 96);
    m_sections->setSpacing(12);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    rebuild();
    load();
}

// Shows the stored song at once and only then looks for a missing lyric, so a slow lookup doesn't
// hold back the rows. The lookup is optional: without a fetchSongLyrics service the work ends
// after the first rebuild.
QCoro::Task<> SongDetailsPage::load()
{
    QPointer<SongDetailsPage> self(this);
    m_song = m_services.library.loadSongById(m_songId);
    rebuild();
    if (!m_song || !m_services.fetchSongLyrics)
        co_return;
    // A lyric is fetched only for a song that has none of either kind.
    const bool hasSaved = m_song->localInfo && m_song->localInfo->savedLyrics && !m_song->localInfo->savedLyrics->trimmed().isEmpty();
    const bool hasLyric = m_song->lyric && !m_song->lyric->trimmed().isEmpty();
    if (hasSaved || hasLyric)
        co_return;
    // The request gets its own copy because a refresh can replace m_song while this coroutine is
    // suspended.
    const Song song = *m_song;
    const QStringList found = co_await m_services.fetchSongLyrics(song);
    // `self` has to be tested first, as m_song is a member of the page that may be gone. m_song is
    // tested again since a refresh may have left it empty. Only the first lyric found is used, and
    // a blank one is not stored.
    if (!self || !m_song || found.isEmpty() || found.first().trimmed().isEmpty())
        co_return;
    // A song without local data gets a new record under its own id, so that the lyric has
    // somewhere to be saved.
    if (!m_song->localInfo)
        m_song->localInfo = LocalSongInfo(m_song->id);
    m_song->localInfo->savedLyrics = found.first();
    m_services.library.saveLocalSongInfo(*m_song->localInfo);
    rebuild();
}

// Fetches, stores, reloads, then tells the rest of the app. A failed fetch stops before anything
// is written, so the page keeps the song it had. With no connection or no current server the fetch
// is skipped, but the reload, the cover request and the event still follow.
QCoro::Task<> SongDetailsPage::refreshSongFromServer()
{
    if (m_songId.isEmpty())
        co_return;
    QPointer<SongDetailsPage> self(this);
    // An unset check counts as online, so the server is then tried whenever there is one.
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    ServerApi *api = online && m_services.currentApi ? m_services.currentApi() : nullptr;
    if (api) {
        m_context.notices.showLoading();
        const QString id = m_songId;
        const Result<std::optional<Song>> fetched = co_await api->getSong(id);
        if (!self)
            co_return;
        // Two cases end here: the request failed, or it succeeded but returned no song. Both show
        // the same notice, and only the first has a failure message to log.
        if (!fetched || !fetched.value()) {
            if (!fetched)
                logError(QStringLiteral("刷新歌曲失败：") + fetched.failure().message);
            m_context.notices.showError(pickText("查询失败", "Not Found"));
            co_return;
        }
        m_context.notices.dismiss();
        Song song = *fetched.value();
        song.fillSortLetters();
        if (m_song) // the folder is worked out locally at sync time
            song.folderId = m_song->folderId;
        // The mark has to be set before the row is written, because the page and the event use the
        // song read back from the store.
        applyAudioStationFavouriteMark(song);
        // Fewer than one updated row means the store has no such song yet, so it is saved as a new
        // one.
        if (m_services.library.updateSongRow(song) < 1)
            m_services.library.saveSong(song);
    }
    // Offline the page goes on with what the store has.
    m_song = m_services.library.loadSongById(m_songId);
    rebuild();
    if (!m_song)
        co_return;
    // The event needs a song that stays the same across the cover request, during which m_song can
    // be replaced.
    const Song reloaded = *m_song;
    if (m_services.fetchCoverArt) {
        const CoverArtRequest cover = CoverArtRequest::forSong(reloaded);
        (void)co_await m_services.fetchCoverArt(cover, true);
        if (!self)
            co_return;
    }
    // Sent after the cover request has finished, so listeners that redraw the song do so once that
    // work is over.
    postEvent(m_context.bus, SongChangedEvent{reloaded});
}

// Does nothing for other server kinds or when no favourite playlist is set. The playlist relation
// comes from the local store, and a match stamps the current time as the star time; without a
// match `starred` keeps the value it came with.
void SongDetailsPage::applyAudioStationFavouriteMark(Song &song) const
{
    const ServerConfig &config = m_services.settings.serverConfig();
    if (config.apiType != ServerKind::audioStation || isNullOrBlank(config.favoriteSongListId))
        return;
    if (m_services.library.findSongListRelation(*config.favoriteSongListId, song.id))
        song.starred = QDateTime::currentDateTime();
}

void SongDetailsPage::openSongArtistPage()
{
    if (!m_song)
        return;
    m_context.notices.showLoading();
    // The album artist's id is preferred, and the track artist's id is used when it is missing or
    // empty.
    const QString key = m_song->albumArtistId && !m_song->albumArtistId->isEmpty() ? *m_song->albumArtistId
                                                                                   : m_song->artistId;
    std::optional<Artist> artist = m_services.library.loadArtistInfo(key);
    m_context.notices.dismiss();
    if (!artist) {
        m_context.notices.showError(pickText("查询失败", "Not Found"));
        return;
    }
    // A stored artist without a name takes the song's artist text, so the artist page's query has
    // a name to show.
    if (artist->name.isEmpty())
        artist->name = m_song->artist;
    m_context.router.push(locationWith(QStringLiteral("/artist_info"), artist->toQueryParams()));
}

void SongDetailsPage::openCustomDetail()
{
    if (!m_song)
        return;
    const CustomApiSettings &custom = m_services.settings.customApiSettings();
    openLink(customDetailLink(custom.songDetailUrl.value_or(QString()), custom.songDetailPathRegex.value_or(QString()),
                              m_song->path.value_or(QString())));
}

// Safe to call with or without a song, and as often as needed.
void SongDetailsPage::rebuild()
{
    // takeAt hands the item over, so it is deleted here. Its widget goes through deleteLater
    // because a rebuild could come while one of its signals is still being handled. The closing
    // stretch is an item without a widget.
    while (QLayoutItem *item = m_sections->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // The link depends on both the setting and the song's path, so its visibility is worked out
    // again on each rebuild.
    m_link->setVisible(hasCustomDetail(m_song, m_services.settings.customApiSettings().songDetailUrl.value_or(QString())));
    for (const SongDetailSection &section : songDetailSections(m_song, m_services.settings.serverConfig().apiType)) {
        auto *heading = new QLabel(section.title);
        QFont hf = heading->font();
        hf.setPixelSize(13);
        heading->setFont(hf);
        heading->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        heading->setContentsMargins(8, 4, 0, 0);
        m_sections->addWidget(heading);
        auto *card = new QFrame;
        card->setProperty("surface", QStringLiteral("card"));
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(0, 4, 0, 4);
        rows->setSpacing(0);
        for (const SongDetailRow &r : section.rows) {
            auto *button = new QPushButton(card);
            button->setFlat(true);
            button->setMinimumHeight(48);
            button->setCursor(r.tap == SongDetailRow::Tap::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"
                                                 "QPushButton:hover { background: rgba(128,128,128,24); }"));
            auto *line = new QHBoxLayout(button);
            line->setContentsMargins(16, 6, 16, 6);
            line->setSpacing(8);
            auto *icon = new QLabel(r.icon ? iconText(r.icon) : QString(), button);
            icon->setFont(iconFont(20));
            icon->setFixedWidth(24);
            auto *label = new QLabel(r.label, button);
            auto *value = new QLabel(r.value, button);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            value->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
            line->addWidget(icon);
            line->addWidget(label);
            // Rows with an icon, and the section with four rows, put the value at the right edge
            // behind a stretch. In other rows the value takes the remaining width itself, which
            // gives long text such as a file path room to wrap.
            const bool sideBySide = r.icon != 0 || section.rows.size() == 4;
            if (sideBySide) {
                line->addStretch(1);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            line->addWidget(value, sideBySide ? 0 : 1);
            // The chevron marks taps that open another page; copying the title stays here and gets
            // none.
            if (r.tap == SongDetailRow::Tap::album || r.tap == SongDetailRow::Tap::albumArtist ||
                r.tap == SongDetailRow::Tap::lyrics) {
                auto *chevron = new QLabel(iconText(glyph::chevronRight), button);
                chevron->setFont(iconFont(20));
                line->addWidget(chevron);
            }
            // Copied by value, since `r` belongs to a list that is gone once the loop ends, long
            // before a click.
            const SongDetailRow::Tap tap = r.tap;
            connect(button, &QPushButton::clicked, this, [this, tap]() {
                if (!m_song)
                    return;
                switch (tap) {
                case SongDetailRow::Tap::copyTitle:
                    copyTextWithToast(m_song->title, m_context.notices);
                    break;
                case SongDetailRow::Tap::album:
                    m_context.router.push(songsLocation(albumPageOf(*m_song)));
                    break;
                case SongDetailRow::Tap::albumArtist:
                    openSongArtistPage();
                    break;
                case SongDetailRow::Tap::lyrics:
                    m_context.router.push(locationWith(QStringLiteral("/lyrics_info"),
                                                       QueryParams{{QStringLiteral("id"), m_song->id}}));
                    break;
                case SongDetailRow::Tap::none:
                    break;
                }
            });
            rows->addWidget(button);
        }
        m_sections->addWidget(card);
    }
    m_sections->addStretch(1);
}

} // namespace lumora
