/*
 * Builds the now-playing header row and fills it for one track. setTrack writes the labels, the
 * downloaded mark and the heart, and keeps a copy of the track that later clicks rely on. The
 * title, artist and album are not buttons: their clicks arrive through eventFilter, which passes
 * them to the actions or the host. Without a track the row shows placeholder texts and those
 * clicks lead nowhere.
 */
#include "nowplaying/SongHeader.h"

#include "core/Texts.h"
#include "nowplaying/MarqueeText.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/SongMenuDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumora {

namespace {
QToolButton *iconButton(PlayerViewsHost &host, QWidget *parent, const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFont(host.iconFont(26));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 44);
    return b;
}
// The colour is ARGB and keeps its alpha: 0xB3FFFFFF becomes "#b3ffffff", white at about 70
// percent (0xB3 is 179 of 255).
void setColour(QWidget *w, QRgb colour)
{
    w->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                         .arg(QColor::fromRgba(colour).name(QColor::HexArgb)));
}
} // namespace

SongHeader::SongHeader(PlayerViewsHost &host, NowPlayingActions &actions, QWidget *parent)
    : QWidget(parent), m_host(host), m_actions(actions)
{
    setObjectName(QStringLiteral("songHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(32, 16, 32, 16);
    row->setSpacing(4);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    MarqueeText::Options title;
    title.height = 30;
    title.velocity = 20;
    title.loop = false;
    title.startDelay = std::chrono::milliseconds(3000);
    m_title = new MarqueeText(title, this);
    m_title->setObjectName(QStringLiteral("songHeaderTitle"));
    QFont tf = font();
    tf.setPixelSize(20);
    tf.setWeight(QFont::Bold);
    m_title->setFont(tf);
    m_title->setColor(Qt::white);
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->installEventFilter(this);
    col->addWidget(m_title);

    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    m_downloaded = new QLabel(QString(QChar(glyph::downloadDone)), this);
    m_downloaded->setFont(host.iconFont(16));
    setColour(m_downloaded, 0xB3FFFFFF);
    line->addWidget(m_downloaded);
    line->addSpacing(4);
    QFont lf = font();
    lf.setPixelSize(16);
    m_artist = new QLabel(this);
    m_artist->setObjectName(QStringLiteral("songHeaderArtist"));
    m_album = new QLabel(this);
    m_album->setObjectName(QStringLiteral("songHeaderAlbum"));
    for (QLabel *l : {m_artist, m_album}) {
        l->setFont(lf);
        setColour(l, 0xB3FFFFFF);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        l->setMinimumWidth(0);
    }
    // The album's own text width is ignored, so it takes the space the artist leaves, and cutting
    // its text does not feed back into the width it is cut to.
    m_album->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    line->addWidget(m_artist);
    line->addWidget(m_album, 1);
    col->addLayout(line);
    row->addLayout(col, 1);

    m_favourite = iconButton(host, this, QStringLiteral("favouriteButton"));
    // The request is the opposite of the starred flag in the stored copy. Nothing is redrawn here;
    // the heart changes at the next setTrack. Without a track no id is passed and the wanted state
    // is true.
    connect(m_favourite, &QToolButton::clicked, this, [this] {
        const bool starred = m_track && m_track->starred;
        m_actions.toggleFavouriteOfTrack(m_track ? std::optional<QString>(m_track->id) : std::nullopt, !starred);
    });
    row->addWidget(m_favourite);
    m_menu = iconButton(host, this, QStringLiteral("songMenuButton"));
    m_menu->setText(QString(QChar(glyph::moreVert)));
    setColour(m_menu, 0xFFFFFFFF);
    connect(m_menu, &QToolButton::clicked, this, &SongHeader::openMenu);
    row->addWidget(m_menu);
    // Must come last: setTrack writes to the labels and buttons created above.
    setTrack(std::nullopt);
}

QString SongHeader::titleText() const
{
    return m_title->text();
}

QString SongHeader::artistLine() const
{
    // The visible album text may be cut with an ellipsis, so the full text comes from the tooltip:
    // artist "A" and album "B" give "A - B".
    return m_artist->text() + m_album->toolTip();
}

void SongHeader::setTrack(const std::optional<PlayableTrack> &track)
{
    m_track = track;
    m_title->setText(track ? track->title : pickText("歌曲名", "Song Name"));
    // A path made of blanks counts as not downloaded.
    m_downloaded->setVisible(track && track->cachedFilePath && !track->cachedFilePath->trimmed().isEmpty());
    m_artist->setText(track ? track->artist : pickText("歌手名", "Artist Name"));
    const QString album = track ? QStringLiteral(" - ") + track->album : QString();
    // The tooltip doubles as the store of the uncut text, which the resize handler and artistLine
    // read back.
    m_album->setToolTip(album);
    // The label may still be very narrow here, so at least 40 pixels are assumed; a later resize
    // cuts the text again to the real width.
    m_album->setText(m_album->fontMetrics().elidedText(album, Qt::ElideRight, std::max(40, m_album->width())));
    m_favourite->setVisible(m_host.favouritesAvailable());
    const bool starred = track && track->starred;
    m_favourite->setText(QString(QChar(starred ? glyph::favorite : glyph::favoriteBorder)));
    setColour(m_favourite, starred ? 0xFFF44336 : 0xFFFFFFFF);
}

void SongHeader::openMenu()
{
    if (!m_track)
        return;
    showSongMenu(m_host, m_actions, *m_track);
}

bool SongHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so the label does not handle the release as well.
    // Without a track the event goes on to the default handling.
    if (event->type() == QEvent::MouseButtonRelease && m_track) {
        if (watched == m_title)
            m_actions.openSongInfoPage();
        else if (watched == m_artist)
            m_host.openCurrentSongArtistPage();
        else if (watched == m_album)
            m_actions.openCurrentSongAlbum();
        else
            return QWidget::eventFilter(watched, event);
        return true;
    }
    // Cuts from the full text in the tooltip, not from the shown text, so a label that grows
    // regains the letters it had lost.
    if (event->type() == QEvent::Resize && watched == m_album)
        m_album->setText(m_album->fontMetrics().elidedText(m_album->toolTip(), Qt::ElideRight, m_album->width()));
    return QWidget::eventFilter(watched, event);
}

} // namespace lumora
