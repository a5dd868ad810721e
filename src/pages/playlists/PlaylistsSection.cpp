/*
 * Shows the playlists as a card of tappable rows under a title that switches between all playlists
 * and the user's own. The rows come from PlaylistsNotifier, filtered by visiblePlaylists, and
 * rebuild replaces them all whenever the notifier or the switch changes. Menus run in two steps: a
 * show method opens an option dialog, and the chosen index leads to a run method that carries out
 * the action as a coroutine. Since the section can be destroyed while a coroutine waits, these
 * hold it through a QPointer and check that before going on with its members.
 */
#include "pages/playlists/PlaylistsSection.h"

#include "app/AppContext.h"
#include "app/AppThemeNotifier.h"
#include "app/CoverView.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "app/PlaylistPickerState.h"
#include "app/PlaylistsNotifier.h"
#include "app/Router.h"
#include "app/SmallViews.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/M3uTransfer.h"
#include "pages/songlist/PlaylistActions.h"
#include "pages/songlist/SongListGlyphs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

namespace {

// kPeople marks the title when all playlists are listed, kPerson when only the user's own are;
// kMoreVert is on the section's menu button and on each row's.
constexpr char16_t kMoreVert = 0xe5d4, kPeople = 0xe7ef, kPerson = 0xe7fd, kAddBox = 0xe146;

QPushButton *iconButton(char16_t glyph, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(iconText(glyph), parent);
    b->setFont(iconFont(22));
    b->setFlat(true);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px; }"));
    return b;
}

} // namespace

// The services parameter is moved into m_services in the initialiser list, so the body must read
// m_services and not the emptied parameter.
PlaylistsSection::PlaylistsSection(AppContext &context, SongPagesServices services, PlaylistsNotifier &playlists,
                                   QWidget *parent)
    : QFrame(parent), m_context(context), m_services(std::move(services)), m_playlists(playlists)
{
    setObjectName(QStringLiteral("playlistsSection"));
    setProperty("surface", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);

    // The playlist actions and the M3U transfer are built from the same set of song services.
    const SongServices songServices = songServicesFor(m_services, context);
    m_actions = std::make_unique<PlaylistActions>(songServices);
    m_m3u = std::make_unique<M3uTransfer>(songServices, platformM3uDialogs());

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 10, 8, 10);
    col->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("playlistsTitle"));
    QFont tf = m_title->font();
    tf.setPixelSize(16);
    tf.setBold(true);
    m_title->setFont(tf);
    m_titleIcon = new QLabel(this);
    m_titleIcon->setFont(iconFont(18));
    // A QLabel has no clicked signal, so both labels send their events through this section's
    // eventFilter, which makes title and icon act as one switch.
    for (QLabel *l : {m_title, m_titleIcon}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setToolTip(pickText("切换显示全部歌单", "Show all playlists or only yours"));
        l->installEventFilter(this);
    }
    header->addWidget(m_title);
    header->addWidget(m_titleIcon);
    header->addStretch(1);
    auto *menu = iconButton(kMoreVert, pickText("歌单菜单", "Playlist menu"), this);
    menu->setObjectName(QStringLiteral("playlistsMenuButton"));
    connect(menu, &QPushButton::clicked, this, [this] { showSectionMenu(); });
    header->addWidget(menu);
    col->addLayout(header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(2);
    col->addLayout(m_rows);
    col->addStretch(1);

    // Later changes arrive through the signal; the direct call fills the section for the first
    // time.
    connect(&m_playlists, &PlaylistsNotifier::changed, this, &PlaylistsSection::rebuild);
    rebuild();
}

// Defined here and not in the header, where PlaylistActions, M3uTransfer and ClockTimer are only
// forward declared: unique_ptr needs the complete types to delete them.
PlaylistsSection::~PlaylistsSection() = default;

// Read from the settings on each call, so menus and page texts follow the server configured at
// that moment.
ServerKind PlaylistsSection::kind() const
{
    return m_services.settings.serverConfig().apiType;
}

// A release on the title or its icon flips the list and is consumed; other events go on to the
// base class.
bool PlaylistsSection::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_title || watched == m_titleIcon) && event->type() == QEvent::MouseButtonRelease) {
        toggleShowAll();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// The reference points into the settings store, so the flip changes the stored value itself. It
// must come before the save, and rebuild then reads the new value back.
void PlaylistsSection::toggleShowAll()
{
    PlayerSettings &player = m_services.settings.playerSettings();
    player.showAllSongList = !player.showAllSongList;
    m_services.settings.savePlayerSettings();
    rebuild();
}

// Throws the rows away and builds them again from the current settings and playlists. m_shown
// keeps the filtered list, which shown() hands out.
void PlaylistsSection::rebuild()
{
    const bool showAll = m_services.settings.playerSettings().showAllSongList;
    const ServerConfig &config = m_services.settings.serverConfig();
    m_title->setText(playlistsSectionTitle(showAll));
    m_titleIcon->setText(iconText(showAll ? kPeople : kPerson));
    m_shown = visiblePlaylists(m_playlists.songLists(), config.favoriteSongListId, showAll, config.username);
    // Old rows, or the old empty message with its spacing, must go before new ones are added, as
    // both use the same layout.
    clearLayout(m_rows);
    // With nothing to list, a muted message takes the rows' place, with 80 pixels above and below
    // it.
    if (m_shown.isEmpty()) {
        auto *empty = new QLabel(pickText("快来创建第一个歌单吧！", "No playlists"), this);
        empty->setObjectName(QStringLiteral("playlistsEmpty"));
        empty->setProperty("role", QStringLiteral("muted"));
        empty->setAlignment(Qt::AlignCenter);
        m_rows->addSpacing(80);
        m_rows->addWidget(empty);
        m_rows->addSpacing(80);
        return;
    }
    for (const SongList &list : m_shown)
        m_rows->addWidget(buildRow(list));
}

// Builds one row: cover, name over song count, and the menu button. The handlers hold their own
// copy of the playlist, because m_shown is replaced on each rebuild and a reference into it would
// dangle.
QWidget *PlaylistsSection::buildRow(const SongList &list)
{
    QPointer<PlaylistsSection> self(this);
    auto *row = new TapFrame(
        [self, list] {
            if (self)
                self->openPlaylist(list);
        },
        this);
    row->setObjectName(QStringLiteral("playlistRow_") + list.id);
    row->setProperty("role", QStringLiteral("playlistRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    auto *cover = new CoverView(m_services.fetchCoverArt, &m_context.bus, 50, 6, row);
    // The cover lets mouse events through, so a tap on it reaches the row's TapFrame.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a song that can supply a cover, a square in the primary colour stands in. An alpha
    // of 0.2 becomes 0x33, and HexArgb keeps it in the style sheet, as in #33rrggbb; the plain
    // colour name would drop it and give a solid square.
    if (const std::optional<Song> song = firstCoverSong(list)) {
        cover->setRequest(CoverArtRequest::forSong(*song));
    } else {
        QColor tint = m_context.theme.current().scheme.primary;
        tint.setAlphaF(0.2f);
        auto *square = new QWidget;
        square->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(tint.name(QColor::HexArgb)));
        cover->setPlaceholder(square);
    }
    h->addWidget(cover);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(row);
    name->setObjectName(QStringLiteral("playlistName"));
    name->setWordWrap(true);
    const QFontMetrics fm(name->font());
    // Room for two lines of wrapped text and 2 pixels more: a line spacing of 17 gives 36. Longer
    // names are cut off there.
    name->setMaximumHeight(fm.lineSpacing() * 2 + 2);
    name->setText(list.name);
    name->setToolTip(list.name);
    auto *count = new QLabel(PlaylistPickerState::songCountText(list.songCount), row);
    count->setProperty("role", QStringLiteral("muted"));
    // Like the cover, the texts pass taps on to the row; only the menu button handles its own.
    for (QLabel *l : {name, count})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(name);
    texts->addWidget(count);
    h->addLayout(texts, 1);
    auto *more = iconButton(kMoreVert, pickText("更多", "More"), row);
    more->setObjectName(QStringLiteral("playlistMore"));
    // The returned task is dropped here, as a QCoro task starts at once and runs on without being
    // awaited.
    connect(more, &QPushButton::clicked, this, [self, list] {
        if (self)
            self->showPlaylistMenu(list);
    });
    h->addWidget(more);
    return row;
}

// The page info is made at the tap, so a relative creation time counts from now and not from when
// the row was built.
void PlaylistsSection::openPlaylist(const SongList &list)
{
    m_context.router.push(songsLocation(playlistPageInfo(list, kind(), m_context.clock.now())));
}

// Takes the playlist by value, as the coroutine can outlast the row that asked for the menu.
QCoro::Task<> PlaylistsSection::showPlaylistMenu(SongList list)
{
    const QList<PlaylistMenuEntry> entries = playlistMenuEntries(kind());
    // Items are added in the order of entries, and choose finds the action by position, so the two
    // lists must stay parallel.
    QList<OptionItem> items;
    for (const PlaylistMenuEntry &e : entries)
        items.append(OptionItem{e.label, 0, 0, int(e.action)});
    QPointer<PlaylistsSection> self(this);
    // An index outside the entries, or a section already gone, makes the choice do nothing.
    auto choose = [self, entries, list](int index) {
        if (self && index >= 0 && index < entries.size())
            self->runPlaylistAction(entries[index].action, list);
    };
    auto *dialog = new OptionListDialog(playlistMenuTitle(list.name), items, choose);
    (void)co_await m_context.dialogs.show(dialog);
}

// Carries out one entry of a playlist's menu. Rename and delete start while the menu is still
// open; the other three close it first and wait until that is done.
QCoro::Task<> PlaylistsSection::runPlaylistAction(PlaylistMenuAction action, SongList list)
{
    // After each co_await the section may no longer exist, so self is checked before a member is
    // used. The dialog host is watched by a pointer of its own for the last step.
    QPointer<PlaylistsSection> self(this);
    QPointer<DialogHost> host(&m_context.dialogs);
    switch (action) {
    case PlaylistMenuAction::rename:
        // The name dialog takes the menu's place.
        co_await m_actions->editPlaylistName(list.id, list.name);
        break;
    case PlaylistMenuAction::remove:
        co_await m_actions->confirmAndDeletePlaylist(list.id, list.name);
        break;
    case PlaylistMenuAction::setFavoriteSongList:
        co_await m_context.dialogs.closeDialog();
        if (!self)
            co_return;
        rebuild();
        co_await m_actions->assignFavoritePlaylist(list.id);
        break;
    case PlaylistMenuAction::exportPlaylist: {
        co_await m_context.dialogs.closeDialog();
        if (!self)
            co_return;
        // The songs are read from the local library in the user's chosen sort order, so the
        // exported file follows that order rather than the one in list.songs.
        const QList<Song> songs =
            m_services.library.loadSongListSongs(list.id, m_services.settings.sortTypeSettings().songListSongSortType);
        m_m3u->exportPlaylistToM3u(list.name, songs);
        break;
    }
    case PlaylistMenuAction::downloadAll:
        co_await m_context.dialogs.closeDialog();
        if (!self)
            co_return;
        // showDownloadDialog is an optional function. When none is set, the user gets a notice and
        // the log a warning.
        if (m_services.showDownloadDialog) {
            co_await m_services.showDownloadDialog(list.songs);
        } else {
            logWarning(QStringLiteral("下载功能尚未接入"));
            m_context.notices.showInfo(pickText("下载功能暂不可用", "Downloads are not available yet"));
        }
        break;
    // The section menu's actions share this enum but are handled in runSectionAction.
    default:
        break;
    }
    // Closes a dialog that is still up once the action has ended. The early returns above skip
    // this, since they are taken only when the section is gone.
    if (self && host && host->present())
        host->close();
}

// Works like showPlaylistMenu, but the actions concern the section as a whole, so no playlist is
// carried along.
QCoro::Task<> PlaylistsSection::showSectionMenu()
{
    const QList<PlaylistMenuEntry> entries = sectionMenuEntries();
    QList<OptionItem> items;
    for (const PlaylistMenuEntry &e : entries)
        items.append(OptionItem{e.label, 0, 0, int(e.action)});
    QPointer<PlaylistsSection> self(this);
    auto choose = [self, entries](int index) {
        if (self && index >= 0 && index < entries.size())
            self->runSectionAction(entries[index].action);
    };
    auto *dialog = new OptionListDialog(pickText("歌单", "Playlist"), items, choose);
    (void)co_await m_context.dialogs.show(dialog);
}

// Unlike runPlaylistAction, this closes the menu before every action, so the check on self
// straight after covers all cases.
QCoro::Task<> PlaylistsSection::runSectionAction(PlaylistMenuAction action)
{
    QPointer<PlaylistsSection> self(this);
    co_await m_context.dialogs.closeDialog();
    if (!self)
        co_return;
    switch (action) {
    // The timer is held in m_createLater, and choosing the entry again replaces it. The callback
    // checks self because it runs 200 ms later. It passes no id, where renaming passes the
    // playlist's id and name.
    case PlaylistMenuAction::createPlaylist:
        // The name dialog opens once the menu has gone.
        m_createLater = m_context.clock.startTimer(std::chrono::milliseconds(200), [self] {
            if (self)
                self->m_actions->editPlaylistName(std::nullopt);
        });
        break;
    case PlaylistMenuAction::importPlaylist:
        co_await m_m3u->importPlaylistFromM3u(std::nullopt);
        break;
    // syncPlaylists is optional; when it is not set, the choice only closes the menu.
    case PlaylistMenuAction::syncPlaylist:
        if (m_services.syncPlaylists)
            m_services.syncPlaylists(randomAlphanumeric(6));
        break;
    default:
        break;
    }
}

} // namespace lumora
