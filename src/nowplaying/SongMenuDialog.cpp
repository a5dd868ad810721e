/*
 * Builds a list of clickable rows and turns a click into a menu action. The dialog knows nothing
 * of songs or lyrics: a row emits chosen with its entry's action, and the two show functions
 * decide what follows. The song menu waits for the dialog to close before the action runs, while
 * the lyric menu passes the choice straight on.
 */
#include "nowplaying/SongMenuDialog.h"

#include "core/Texts.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/PlayerViewsHost.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

SongMenuDialog::SongMenuDialog(PlayerViewsHost &host, const QString &title, QList<SongMenuEntry> entries,
                               QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("songMenu"));
    const PlayerViewStyle style = host.style();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(0);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("songMenuTitle"));
    QFont hf = font();
    hf.setPixelSize(17);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    heading->setContentsMargins(16, 0, 16, 8);
    col->addWidget(heading);
    for (const SongMenuEntry &entry : m_entries) {
        auto *row = new QPushButton(this);
        row->setObjectName(QStringLiteral("songMenuEntry"));
        row->setFlat(true);
        // The app's style gives buttons a tonal fill; the entries are plain rows.
        row->setProperty("variant", QStringLiteral("row"));
        // A disabled button emits no clicked signal; the muted colour below is just the visible
        // side of that.
        row->setEnabled(entry.enabled);
        row->setFixedHeight(48);
        row->setCursor(Qt::PointingHandCursor);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 0, 16, 0);
        line->setSpacing(16);
        auto *icon = new QLabel(QString(QChar(entry.glyph)), row);
        icon->setFont(host.iconFont(22));
        auto *label = new QLabel(entry.label, row);
        QFont lf = font();
        lf.setPixelSize(15);
        label->setFont(lf);
        const QColor c = entry.enabled ? style.text : style.mutedText;
        for (QLabel *l : {icon, label})
            l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name(QColor::HexArgb)));
        line->addWidget(icon);
        line->addWidget(label, 1);
        const SongMenuAction action = entry.action;
        connect(row, &QPushButton::clicked, this, [this, action] { Q_EMIT chosen(action); });
        col->addWidget(row);
    }
    col->addStretch();
}

// Rows are 48 pixels high, and the other 70 leave room for the heading and margins: five entries
// ask for 420 by 310.
QSize SongMenuDialog::sizeHint() const
{
    return {420, 48 * int(m_entries.size()) + 70};
}

void showSongMenu(PlayerViewsHost &host, NowPlayingActions &actions, const PlayableTrack &track)
{
    auto *dialog = new SongMenuDialog(host, songMenuTitle(track), songMenuEntries(track, host));
    // Copied because the track is the caller's reference and the choice comes later.
    const QString id = track.id;
    // The actions object may be destroyed while the dialog is closing, so the pointer is tested
    // after that wait.
    QPointer<NowPlayingActions> guard(&actions);
    // The inner lambda captures nothing and takes its values as parameters: a coroutine keeps its
    // parameters in its frame, while captures would die with the temporary lambda at the first
    // wait. The host goes in by reference and must outlive the closing.
    QObject::connect(dialog, &SongMenuDialog::chosen, &actions, [&host, guard, id](SongMenuAction action) {
        // The menu's hide animation first, then the action.
        [](PlayerViewsHost &h, QPointer<NowPlayingActions> a, QString songId, SongMenuAction act) -> QCoro::Task<> {
            co_await h.closeDialog();
            if (a)
                co_await a->onMenuAction(act, songId);
        }(host, guard, id, action);
    });
    host.showDialog(dialog);
}

void showLyricMenu(PlayerViewsHost &host, NowPlayingActions &actions, NowPlayingPageState &page)
{
    auto *dialog = new SongMenuDialog(host, pickText("歌词", "Lyrics"), lyricMenuEntries());
    QPointer<NowPlayingPageState> state(&page);
    // The reference to actions holds because actions is also the connection's context, so the
    // connection ends with it. The page has no such tie, hence the guarded pointer.
    QObject::connect(dialog, &SongMenuDialog::chosen, &actions, [&actions, state](SongMenuAction action) {
        // The choice closes or replaces the menu itself.
        if (state)
            actions.onLyricMenuChoice(action, *state);
    });
    host.showDialog(dialog);
}

} // namespace lumora
