/*
 * Draws the strip of controls over the now-playing tabs and keeps its labels matched to the tab
 * holder. A click on a label is just emitted as an index; the highlight changes later, when the
 * holder's page does and its callback runs rebuild. rebuild adjusts the number, text and colour of
 * the labels, then placeLabels centres them, which a resize does as well.
 */
#include "nowplaying/NowPlayingTabBar.h"

#include "core/Texts.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/NowPlayingTabs.h"
#include "nowplaying/PlayerViewsHost.h"
#include "playback/PlayerController.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace lumora {

NowPlayingTabBar::NowPlayingTabBar(NowPlayingTabs &tabs, PlayerController &player, PlayerViewsHost &host,
                                   QWidget *parent)
    : QWidget(parent), m_tabs(tabs), m_player(player), m_host(host)
{
    setObjectName(QStringLiteral("nowPlayingTabBar"));
    setFixedHeight(56);
    const QString plain = QStringLiteral("QToolButton { color: white; background: transparent; border: none; }");
    m_collapse = new QToolButton(this);
    m_collapse->setObjectName(QStringLiteral("collapseButton"));
    m_collapse->setFont(host.iconFont(32));
    m_collapse->setText(QString(QChar(glyph::collapse)));
    m_collapse->setStyleSheet(plain);
    m_collapse->setCursor(Qt::PointingHandCursor);
    // The bar does not hide anything itself; it clears the open flag in the host.
    connect(m_collapse, &QToolButton::clicked, this, [this] { m_host.setNowPlayingOpen(false); });

    // The playback device: this computer is the one device a window offers.
    m_device = new QToolButton(this);
    m_device->setObjectName(QStringLiteral("deviceButton"));
    m_device->setFont(host.iconFont(24));
    m_device->setText(QString(QChar(glyph::speaker)));
    m_device->setStyleSheet(plain);
    m_device->setCursor(Qt::PointingHandCursor);
    m_device->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_device);
    // The menu is filled each time it opens, so it shows the backend's devices of that moment
    // without the bar having to follow their changes.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        QAction *local = menu->addAction(pickText("本机", "This device"));
        local->setCheckable(true);
        // The entry is checkable, so a click may clear its mark, but the next opening creates it
        // checked again.
        local->setChecked(true);
        const PlayerBackend *backend = m_player.activeBackend();
        if (backend)
            for (const PlaybackDevice &d : backend->devices())
                if (d.kind != PlayerBackendKind::local) {
                    QAction *a = menu->addAction(d.name);
                    // Devices of other kinds are listed for information and cannot be chosen.
                    a->setEnabled(false);
                }
    });
    m_device->setMenu(menu);

    m_labelBox = new QWidget(this);
    // The holder has a single callback slot, not a signal: another assignment to it would cut this
    // bar off from page changes.
    m_tabs.onPageChanged = [this] { rebuild(); };
    connect(&m_tabs, &NowPlayingTabs::changed, this, &NowPlayingTabBar::rebuild);
    rebuild();
}

void NowPlayingTabBar::rebuild()
{
    const QList<NowPlayingTab> &list = m_tabs.tabList();
    // Labels are added and removed at the end, so the index each click handler captured stays
    // equal to the label's position.
    while (m_labels.size() > list.size())
        delete m_labels.takeLast();
    while (m_labels.size() < list.size()) {
        auto *b = new QToolButton(m_labelBox);
        b->setObjectName(QStringLiteral("tabLabel"));
        b->setCursor(Qt::PointingHandCursor);
        const int index = int(m_labels.size());
        connect(b, &QToolButton::clicked, this, [this, index] { Q_EMIT tabTapped(index); });
        m_labels << b;
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        b->show();
    }
    const std::optional<NowPlayingTab> current = m_tabs.currentTab();
    for (int i = 0; i < list.size(); ++i) {
        QToolButton *b = m_labels[i];
        b->setText(nowPlayingTabLabel(list[i]));
        QFont f = font();
        f.setPixelSize(16);
        b->setFont(f);
        // currentTab is empty until both a layout and a page are known; an empty optional equals
        // no tab, so the labels all stay dim until then.
        const bool on = current == list[i];
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                                        " padding: 4px 2px; }")
                             .arg(on ? QStringLiteral("#ffffff") : QStringLiteral("#80ffffff")));
    }
    // Placement comes last because the size of a label depends on the text, font and padding set
    // above.
    placeLabels();
}

void NowPlayingTabBar::placeLabels()
{
    int w = 0;
    for (QToolButton *b : m_labels) {
        b->adjustSize();
        w += b->width();
    }
    // A gap of 4 px lies between neighbours: three labels have two gaps, 8 px. The floor keeps an
    // empty list from giving -4.
    w += 4 * std::max<qsizetype>(0, m_labels.size() - 1);
    const bool landscape = m_tabs.layout() && m_tabs.layout()->orientation == NowPlayingOrientation::landscape;
    // In landscape the pager fills the right half, so its centre is at three quarters: 900 in a
    // bar 1200 wide.
    const int centre = landscape ? width() * 3 / 4 : width() / 2;
    const int h = m_labels.isEmpty() ? 0 : m_labels.first()->height();
    m_labelBox->setGeometry(centre - w / 2, (height() - h) / 2, w, h);
    int x = 0;
    for (QToolButton *b : m_labels) {
        b->move(x, 0);
        x += b->width() + 4;
    }
}

void NowPlayingTabBar::resizeEvent(QResizeEvent *)
{
    m_collapse->setGeometry(8, 4, 48, 48);
    // The button ends 8 px before the right edge: in a bar 1000 wide it starts at 944.
    m_device->setGeometry(width() - 8 - 48, 4, 48, 48);
    placeLabels();
}

} // namespace lumora
