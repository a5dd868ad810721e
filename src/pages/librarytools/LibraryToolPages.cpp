/*
 * Implements three pages: the list of duplicate groups of an artist, the details of one group, and
 * the songs found unorganized. The group list opens the detail page through the router, passing
 * song ids in the query, and the detail page loads its rows from the library again. Both duplicate
 * pages draw by clearing their column and building it anew from member data, so marks such as
 * opened or copied live in index sets and not in widgets. The helpers at the top give the pages
 * their shared frame, cards and buttons.
 */
#include "pages/librarytools/LibraryToolPages.h"

#include "app/AppContext.h"
#include "app/AppThemeNotifier.h"
#include "app/CoverView.h"
#include "app/Icons.h"
#include "app/PageHeader.h"
#include "app/PageRegistry.h"
#include "app/RouteQuery.h"
#include "app/Router.h"
#include "app/SmallViews.h"
#include "app/UiHelpers.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/DateTimeText.h"
#include "core/settings/SettingsStore.h"
#include "pages/librarytools/DuplicateTexts.h"
#include "pages/songlist/SongActions.h"
#include "pages/songlist/SongDialogs.h"
#include "pages/songlist/SongListWidgets.h"
#include "playback/PlayActions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

namespace {

constexpr char16_t kCopy = 0xe14d, kPlay = 0xe037, kPlaylistAdd = 0xe03b, kInfo = 0xe88e, kClock = 0xe8b5;

QString footerText(const SongPagesServices &services)
{
    // The quote callback is optional; without it an empty quote is passed on, next to the user's
    // own ending text from the settings.
    return listEndText(services.listEndQuote ? services.listEndQuote() : QString(),
                       services.settings.customContentSettings().listEndingTips.value_or(QString()));
}

// The page frame: the header over a scrolling column; returns the column.
QVBoxLayout *pageFrame(QWidget *page, const QString &title, AppContext &context)
{
    page->setProperty("surface", QStringLiteral("page"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    page->setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(title, context, page));
    auto *scroll = new QScrollArea(page);
    // Lets the content follow the viewport's width. With the horizontal bar off, anything wider
    // would be cut off, so the labels in the column have to wrap or shrink.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("toolContent"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(16, 8, 16, 8);
    body->setSpacing(10);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    // The layout is installed on the content widget, so the pages get the parent for their rows
    // from its parentWidget().
    return body;
}

QLabel *notice(const QString &text, QWidget *parent)
{
    auto *box = new QLabel(text, parent);
    box->setObjectName(QStringLiteral("toolNotice"));
    box->setWordWrap(true);
    box->setStyleSheet(QStringLiteral("QLabel { background: #FF9800; color: white; border-radius: 8px; padding: 10px; }"));
    return box;
}

QPushButton *toolButton(char16_t glyph, const QString &tip, QWidget *parent, const QColor &colour = QColor())
{
    auto *b = new QPushButton(iconText(glyph), parent);
    b->setFont(iconFont(20));
    b->setFlat(true);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    // An invalid colour, the default, adds no colour rule, and the button keeps the text colour it
    // would have anyway.
    const QString c = colour.isValid() ? QStringLiteral("color: %1;").arg(colour.name()) : QString();
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px; %1 }").arg(c));
    return b;
}

QFrame *card(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setProperty("surface", QStringLiteral("card"));
    f->setAttribute(Qt::WA_StyledBackground);
    return f;
}

QLabel *boldTitle(const QString &text, int lines, QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(15);
    label->setFont(f);
    label->setToolTip(text);
    if (lines > 1) {
        label->setWordWrap(true);
        // QLabel has no line limit, so the height is capped instead: with a line spacing of 18 and
        // two lines the cap is 38 pixels. Text beyond it is cut off and can be read in the
        // tooltip.
        label->setMaximumHeight(QFontMetrics(f).lineSpacing() * lines + 2);
        label->setText(text);
    } else {
        label->setText(text);
        label->setMinimumWidth(0);
        // Ignored makes the layout disregard the text's own width; otherwise a long title would
        // force the whole column wider than the viewport.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    return label;
}

QHBoxLayout *clockLine(const QDateTime &time, QWidget *parent)
{
    // Made without a parent, since the caller adds it to the card's column. The labels belong to
    // the given widget from the start.
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *glyph = new QLabel(iconText(kClock), parent);
    glyph->setFont(iconFont(16));
    glyph->setProperty("role", QStringLiteral("muted"));
    auto *text = new QLabel(formatDateTime(time, QStringLiteral("yyyy-MM-dd HH:mm:ss")), parent);
    text->setProperty("role", QStringLiteral("muted"));
    row->addWidget(glyph);
    row->addWidget(text, 1);
    return row;
}

QLabel *codeBox(QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QStringLiteral("commandBox"));
    box->setWordWrap(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setStyleSheet(QStringLiteral("QLabel { background: rgba(128, 128, 128, 0.15); border-radius: 6px; padding: 8px;"
                                      " font-family: monospace; }"));
    return box;
}

// The command as rich text with its differing part on a red ground (alpha 102).
QString highlightedHtml(const QString &command, const HighlightSpan &span)
{
    // The pieces are escaped after cutting, because the span counts characters of the raw command.
    // For "a&b" with [1, 2) the red part is "&amp;"; escaping first would shift the offsets and
    // could split an entity.
    const auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap;\">") + esc(command.left(span.start));
    if (span.end > span.start)
        html += QStringLiteral("<span style=\"background-color: rgba(244, 67, 54, 102);\">") +
                esc(command.mid(span.start, span.end - span.start)) + QStringLiteral("</span>");
    // The rest begins where the red part ended, or at start when the span is empty, so the whole
    // command is shown either way.
    html += esc(command.mid(std::max(span.start, span.end))) + QStringLiteral("</span>");
    return html;
}

// Play, the card's own buttons, and at the far end song info.
void addPlayAndInfo(QHBoxLayout *buttons, QWidget *card, AppContext &context, PlayActions &actions,
                    const QString &songId, const QList<QPushButton *> &extra)
{
    auto *play = toolButton(kPlay, pickText("播放", "Play"), card);
    // The card is the connection's context, so the connection ends when a rebuild destroys the
    // card. The id is copied; the actions are held by reference and must outlive the card.
    QObject::connect(play, &QPushButton::clicked, card, [&actions, songId] { actions.playSongNow(songId); });
    buttons->addWidget(play);
    for (QPushButton *b : extra)
        buttons->addWidget(b);
    // The stretch takes up the free width and pushes the info button to the far end.
    buttons->addStretch(1);
    auto *info = toolButton(kInfo, pickText("歌曲信息", "Song info"), card);
    QObject::connect(info, &QPushButton::clicked, card, [&context, songId] {
        context.router.push(locationWith(QStringLiteral("/song_info"), QueryParams{{QStringLiteral("id"), songId}}));
    });
    buttons->addWidget(info);
}

} // namespace

QList<Song> songsForLibraryTools(const LocalLibraryQueries &library, ServerKind kind, const Artist &artist)
{
    // The lookup key is made from the server kind as well as the artist's id, so the kind must be
    // that of the configured server.
    return library.querySongsOfArtist(artistKeyFor(kind, artist.id));
}

DuplicateDetectionPage::DuplicateDetectionPage(AppContext &context, SongPagesServices services, Artist artist,
                                               QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services))
{
    setObjectName(QStringLiteral("duplicateDetectionPage"));
    m_rows = pageFrame(this, pickText("重复歌曲检测", "Duplicate Song Detection"), context);
    // Reads m_services, since the parameter has been moved from. The groups are computed once
    // here, which keeps the indexes in m_opened valid across rebuilds.
    m_groups = findDuplicateGroups(
        songsForLibraryTools(m_services.library, m_services.settings.serverConfig().apiType, artist));
    rebuild();
}

void DuplicateDetectionPage::openGroup(int index)
{
    // The index comes from a row's callback and is checked before it is used on m_groups.
    if (index < 0 || index >= m_groups.size())
        return;
    m_opened.insert(index);
    QStringList ids;
    for (const Song &s : m_groups[index].songs)
        ids.append(s.id);
    // The ids travel as one comma-separated parameter, for example "12,57", which the detail route
    // reads back through songIdsFromQuery.
    QueryParams query;
    query.append({QStringLiteral("songIds"), ids.join(QLatin1Char(','))});
    m_context.router.push(locationWith(QStringLiteral("/duplicate_detail"), query));
    // Draws the list again so that the name of the opened group takes the primary colour.
    rebuild();
}

void DuplicateDetectionPage::rebuild()
{
    clearLayout(m_rows);
    QWidget *content = m_rows->parentWidget();
    if (m_groups.isEmpty()) {
        // The placeholder gets the stretch and so fills the column; the early return leaves out
        // the footer.
        m_rows->addWidget(new EmptyListPlaceholder(content), 1);
        return;
    }
    const QColor primary = m_context.theme.current().scheme.primary;
    // The row callbacks hold this guarded pointer, so a tap that arrives after the page is
    // destroyed does nothing.
    QPointer<DuplicateDetectionPage> self(this);
    for (int i = 0; i < m_groups.size(); ++i) {
        const DuplicateGroup &g = m_groups[i];
        auto *row = new TapFrame(
            [self, i] {
                if (self)
                    self->openGroup(i);
            },
            content);
        row->setObjectName(QStringLiteral("duplicateGroup"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(12);
        auto *cover = new CoverView(m_services.fetchCoverArt, &m_context.bus, 40, 6, row);
        // The cover would otherwise receive the click itself; made transparent, it lets the click
        // reach the row. The name and badge get the same treatment below.
        cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        cover->setRequest(g.cover);
        h->addWidget(cover);
        auto *name = new QLabel(g.title, row);
        name->setObjectName(QStringLiteral("groupName"));
        if (m_opened.contains(i))
            name->setStyleSheet(QStringLiteral("color: %1;").arg(primary.name()));
        h->addWidget(name, 1);
        auto *badge = new QLabel(duplicateBadgeText(g.songs.size()), row);
        badge->setObjectName(QStringLiteral("groupBadge"));
        badge->setAlignment(Qt::AlignCenter);
        // A fixed side of 26 with a corner radius of 13 makes the badge a circle.
        badge->setFixedSize(26, 26);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 13px; font-size: 12px; }")
                                 .arg(primary.name(), m_context.theme.current().scheme.onPrimary.name()));
        h->addWidget(badge);
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(badge)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_rows->addWidget(row);
    }
    m_rows->addWidget(new ListEndFooter(footerText(m_services), false, 0, content));
    // Takes the leftover height, so that a short list stays at the top instead of spreading out.
    m_rows->addStretch(1);
}

DuplicateDetailPage::DuplicateDetailPage(AppContext &context, SongPagesServices services, QStringList songIds,
                                         QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_songIds(std::move(songIds))
{
    setObjectName(QStringLiteral("duplicateDetailPage"));
    // Built from the member, as the parameter is already moved from.
    const SongServices songServices = songServicesFor(m_services, context);
    SongActions::Hooks hooks;
    hooks.push = [this](const Location &location) { m_context.router.push(location); };
    hooks.showDownloadDialog = m_services.showDownloadDialog;
    m_actions = std::make_unique<SongActions>(songServices, hooks);
    // The column must exist before load(), whose rebuild clears it and takes the parent for the
    // cards from it.
    m_cards = pageFrame(this, pickText("详情", "Details"), context);
    load();
}

// Defined here, where SongActions is a complete type, which unique_ptr needs in order to delete
// it.
DuplicateDetailPage::~DuplicateDetailPage() = default;

void DuplicateDetailPage::load()
{
    // Reads the rows from the library anew for the same ids, so changes to playlists show up in
    // the reasons and counts.
    m_entries = loadDuplicateDetail(m_services.library, m_songIds);
    rebuild();
}

void DuplicateDetailPage::copyCommand(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_entries[index].path)
        return;
    // The command is derived from the path again, by the same function that made the displayed
    // one, so both agree. A path that gets no command leaves the clipboard untouched.
    const std::optional<QString> command = deleteCommandFor(*m_entries[index].path);
    if (!command)
        return;
    copyTextWithToast(*command, m_context.notices);
    // Remembered before the rebuild, which creates a new copy button and colours it by this set.
    m_copied.insert(index);
    rebuild();
}

QCoro::Task<> DuplicateDetailPage::addToPlaylist(QString songId)
{
    // The id is taken by value and the page is guarded, because the coroutine is suspended while
    // the sheet is open and the page may be closed in that time.
    QPointer<DuplicateDetailPage> self(this);
    const ServerConfig &config = m_services.settings.serverConfig();
    QStringList ids{songId};
    co_await showAddToPlaylistSheet(m_context, m_services.library, config.apiType,
                                    config.favoriteSongListId.value_or(QString()), ids, *m_actions);
    // Playlist counts and reasons may have changed.
    if (self)
        load();
}

void DuplicateDetailPage::rebuild()
{
    clearLayout(m_cards);
    QWidget *content = m_cards->parentWidget();
    m_cards->addWidget(notice(pickText("在服务端删除歌曲后，记得手动同步应用数据哦～",
                                       "After deleting the song on the server, remember to manually synchronize the "
                                       "application data~"),
                              content));
    // Holds one command per entry in the order of m_entries, with an empty string where there is
    // none. This keeps commands[i] and spans[i] matched to m_entries[i].
    QList<QString> commands;
    for (const DuplicateSongRow &e : m_entries)
        commands.append(e.path ? deleteCommandFor(*e.path).value_or(QString()) : QString());
    // Computed over the whole group at once, since what is highlighted in one command depends on
    // all the others.
    const QList<HighlightSpan> spans = commandDifferences(commands);
    const QColor primary = m_context.theme.current().scheme.primary;
    QPointer<DuplicateDetailPage> self(this);
    for (int i = 0; i < m_entries.size(); ++i) {
        const DuplicateSongRow &e = m_entries[i];
        QFrame *c = card(content);
        c->setObjectName(QStringLiteral("duplicateEntry"));
        auto *col = new QVBoxLayout(c);
        col->setContentsMargins(14, 12, 14, 8);
        col->setSpacing(6);
        // Two lines are allowed here, because titles in a group are likely to be alike and the
        // album helps to tell the songs apart.
        col->addWidget(boldTitle(titleAndAlbum(e.title, e.album), 2, c));
        if (e.createTime)
            col->addLayout(clockLine(*e.createTime, c));
        for (DuplicateReason r : e.reasons) {
            auto *line = new QHBoxLayout;
            auto *check = new QLabel(iconText(icon::check), c);
            check->setFont(iconFont(16));
            check->setStyleSheet(QStringLiteral("color: #4CAF50;"));
            line->addWidget(check);
            line->addWidget(new QLabel(keepReasonText(r, e.playlistCount), c), 1);
            col->addLayout(line);
        }
        // False in two cases: the entry has no path, and then no box is shown, or its path holds a
        // control character, and then the box shows the bare path without a copy button.
        const bool hasCommand = !commands[i].isEmpty();
        if (e.path) {
            QLabel *box = codeBox(c);
            if (hasCommand) {
                box->setTextFormat(Qt::RichText);
                box->setText(highlightedHtml(commands[i], spans[i]));
            } else {
                // No safe command for this path: the path alone, to handle by hand.
                box->setTextFormat(Qt::PlainText);
                // Plain text is set explicitly, because QLabel's automatic detection could take a
                // path that looks like markup for rich text.
                box->setText(*e.path);
            }
            col->addWidget(box);
        }
        auto *buttons = new QHBoxLayout;
        if (hasCommand) {
            // The button takes the primary colour once its command has been copied; otherwise it
            // gets the default look.
            auto *copy = toolButton(kCopy, pickText("复制命令", "Copy command"), c,
                                    m_copied.contains(i) ? primary : QColor());
            copy->setObjectName(QStringLiteral("copyCommand"));
            // Only the index is captured; copyCommand checks it against the current entries when
            // the click comes.
            connect(copy, &QPushButton::clicked, this, [self, i] {
                if (self)
                    self->copyCommand(i);
            });
            buttons->addWidget(copy);
        }
        const QString id = e.id;
        auto *add = toolButton(kPlaylistAdd, pickText("添加到歌单", "Add to Playlist"), c);
        // Starts the coroutine without waiting for it. The id is a copy, so it does not depend on
        // the entry, which a reload replaces.
        connect(add, &QPushButton::clicked, this, [self, id] {
            if (self)
                self->addToPlaylist(id);
        });
        // With the copy button already in the row, the order becomes copy, play, add to playlist,
        // a gap, then song info.
        addPlayAndInfo(buttons, c, m_context, m_services.playActions, id, {add});
        col->addLayout(buttons);
        m_cards->addWidget(c);
    }
    m_cards->addWidget(new ListEndFooter(footerText(m_services), false, 0, content));
    m_cards->addStretch(1);
}

UnorganizedSongsPage::UnorganizedSongsPage(AppContext &context, SongPagesServices services, Artist artist,
                                           QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services))
{
    setObjectName(QStringLiteral("unorganizedPage"));
    QVBoxLayout *body = pageFrame(this, pickText("未整理歌曲检测", "Unorganized Songs Detection"), context);
    QWidget *content = body->parentWidget();
    // The songs are found once, and the cards are built straight in the constructor. This page has
    // no rebuild, so its widgets stay as first made.
    m_songs = findUnorganizedSongs(
        songsForLibraryTools(m_services.library, m_services.settings.serverConfig().apiType, artist));
    body->addWidget(notice(pickText("移动服务端歌曲后，记得手动同步应用数据哦～",
                                    "After moving the song on the server, remember to manually synchronize the "
                                    "application data~"),
                           content));
    QPointer<UnorganizedSongsPage> self(this);
    for (const Song &s : m_songs) {
        QFrame *c = card(content);
        c->setObjectName(QStringLiteral("unorganizedSong"));
        auto *col = new QVBoxLayout(c);
        col->setContentsMargins(14, 12, 14, 8);
        col->setSpacing(6);
        // A single line here, which shrinks with the card and is cut off when too long; the
        // tooltip has the full text.
        col->addWidget(boldTitle(titleAndAlbum(s.title, s.album), 1, c));
        if (s.createTime)
            col->addLayout(clockLine(*s.createTime, c));
        if (s.path) {
            QLabel *box = codeBox(c);
            // The path is shown as it is, with no command and no highlighting, so plain text is
            // enough and keeps characters such as "<" visible.
            box->setTextFormat(Qt::PlainText);
            box->setText(*s.path);
            col->addWidget(box);
        }
        auto *buttons = new QHBoxLayout;
        if (s.path) {
            // Copied for the click handler, which runs long after this loop has ended.
            const QString path = *s.path;
            auto *copy = toolButton(kCopy, pickText("复制路径", "Copy path"), c);
            copy->setObjectName(QStringLiteral("copyPath"));
            connect(copy, &QPushButton::clicked, this, [self, path] {
                // The guard is needed because the notices are reached through the page's own
                // context reference.
                if (self)
                    copyTextWithToast(path, self->m_context.notices);
            });
            buttons->addWidget(copy);
        }
        // No extra buttons are passed: the row is the copy button when there is a path, then play,
        // a gap and song info.
        addPlayAndInfo(buttons, c, m_context, m_services.playActions, s.id, {});
        col->addLayout(buttons);
        body->addWidget(c);
    }
    body->addWidget(new ListEndFooter(footerText(m_services), false, 0, content));
    body->addStretch(1);
}

void registerLibraryToolPages(PageRegistry &registry, SongPagesServices services)
{
    // The lambdas hold their own copy of the services and hand a further copy to the page they
    // create, so one route can be opened many times.
    registry.add(QStringLiteral("/duplicate_detection"),
                 [services](const Location &location, AppContext &context) -> QWidget * {
                     return new DuplicateDetectionPage(context, services, artistFromQuery(location));
                 });
    registry.add(QStringLiteral("/duplicate_detail"),
                 [services](const Location &location, AppContext &context) -> QWidget * {
                     // Without song ids in the query the list is empty, and the page shows just
                     // the notice and the footer.
                     return new DuplicateDetailPage(context, services,
                                                    songIdsFromQuery(location).value_or(QStringList()));
                 });
    registry.add(QStringLiteral("/unorganized_detail"),
                 [services](const Location &location, AppContext &context) -> QWidget * {
                     return new UnorganizedSongsPage(context, services, artistFromQuery(location));
                 });
}

} // namespace lumora
