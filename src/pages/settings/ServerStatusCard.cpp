/*
 * Shows the current server as a clickable card and, on a click, as a dialog with more detail. Both
 * read the live server config through the shared services, and the wording comes from helpers that
 * take plain values, so the texts don't depend on widgets. The card builds its labels once and
 * then only refills them, first at the end of construction and again after each finished status
 * task. The dialog is built anew for each click, so it shows the config as it stood at that
 * moment.
 */
#include "pages/settings/ServerStatusCard.h"

#include "app/AppBus.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "core/Texts.h"
#include "pages/onboarding/ServerKindInfo.h"
#include "pages/settings/RelativeTime.h"
#include "pages/settings/SettingsPageView.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

// Offline is tested first, so it wins even when the backup line is in use.
QString ServerStatusTexts::lineText(bool offline, bool backupLine)
{
    if (offline)
        return pickText("离线模式", "Offline Mode");
    if (backupLine)
        return pickText("备用线路", "Backup network");
    return pickText("主线路", "Main network");
}

// While a scan runs, the song count gives way to the scan text.
QString ServerStatusTexts::libraryText(const ServerConfig &config)
{
    return config.scanning ? pickText("扫描中", "Scanning") : QString::number(config.songCount);
}

// The order here is the order on the sheet, filled left to right and two to a row. A version that
// is absent or empty, and a time that was never set, read as unknown.
QList<ServerStatusTexts::Cell> ServerStatusTexts::sheetCells(const ServerConfig &config, const QDateTime &now)
{
    const QString unknown = pickText("未知", "Unknown");
    auto timeText = [&](const std::optional<QDateTime> &t) { return t ? relativeTimeText(*t, now) : unknown; };
    return {
        {pickText("服务器状态", "Server Status"), config.scanning ? pickText("扫描中", "Scanning") : pickText("正常", "Normal")},
        {pickText("服务器版本", "Server Version"),
         config.serverVersion && !config.serverVersion->isEmpty() ? *config.serverVersion : unknown},
        {pickText("扫描时间", "Scanning Time"), timeText(config.lastScanTime)},
        {pickText("更新时间", "Updated Time"), timeText(config.lastFetchedTime)},
    };
}

ServerStatusCard::ServerStatusCard(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("serverStatusCard"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    m_logo = new QLabel(this);
    m_logo->setFixedSize(70, 70);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFont(iconFont(40));
    row->addWidget(m_logo);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_name = new QLabel(this);
    m_name->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(m_name);
    auto *states = new QHBoxLayout;
    // Takes the label by reference to the pointer, so each call fills in the member that refresh()
    // writes to later.
    auto pair = [&](char16_t glyph, QLabel *&label) {
        auto *g = new QLabel(iconText(glyph), this);
        g->setFont(iconFont(16));
        g->setProperty("role", QStringLiteral("muted"));
        states->addWidget(g);
        label = new QLabel(this);
        label->setProperty("role", QStringLiteral("muted"));
        states->addWidget(label);
        states->addSpacing(12);
    };
    pair(icon::hub, m_line);
    pair(icon::musicNote, m_library);
    states->addStretch();
    texts->addLayout(states);
    row->addLayout(texts, 1);

    // The finished status refresh brings the new count and scan state.
    onEvent<BackgroundTaskEvent>(m_services.bus, this, [this](const BackgroundTaskEvent &e) {
        // Events still marked busy are skipped; only the end of the status task triggers a refill.
        if (e.kind == BackgroundTaskKind::getServerStatus && !e.busy)
            refresh();
    });
    // Has to come after the labels exist, as refresh() writes to them without a null check.
    refresh();
}

void ServerStatusCard::refresh()
{
    ++m_rebuilds;
    const ServerConfig &config = m_services.config();
    const ServerKindInfo info = serverKindInfo(config.apiType);
    m_logo->setText(iconText(info.glyph));
    m_logo->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 14px;").arg(info.badgeColor.name()));
    const QString name = info.displayName;
    // The text is cut to the label's present width, but never to less than 80 pixels, because
    // before the first layout the width says little about the final size. The tooltip keeps the
    // full name.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, qMax(80, m_name->width())));
    m_name->setToolTip(name);
    m_line->setText(lineLabelText());
    m_library->setText(libraryLabelText());
}

QString ServerStatusCard::lineLabelText() const
{
    // Both hooks are optional: an unset one counts as false, so with neither set the card shows
    // the main line.
    return ServerStatusTexts::lineText(m_services.isOffline && m_services.isOffline(),
                                       m_services.usesBackupLine && m_services.usesBackupLine());
}

QString ServerStatusCard::libraryLabelText() const
{
    return ServerStatusTexts::libraryText(m_services.config());
}

QWidget *ServerStatusCard::buildServerStatusSheet() const
{
    const ServerConfig &config = m_services.config();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("serverStatusSheet"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setVerticalSpacing(24);
    grid->setHorizontalSpacing(24);
    // The clock can be supplied through the services; without one the system time is used. One
    // reading serves both time cells.
    const auto cells = ServerStatusTexts::sheetCells(config, m_services.now ? m_services.now() : QDateTime::currentDateTime());
    for (int i = 0; i < cells.size(); ++i) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(4);
        auto *label = new QLabel(cells[i].label, body);
        label->setProperty("role", QStringLiteral("muted"));
        auto *value = new QLabel(cells[i].value, body);
        value->setObjectName(QStringLiteral("cell:%1").arg(i));
        QFont vf = value->font();
        vf.setPixelSize(16);
        vf.setBold(true);
        value->setFont(vf);
        cell->addWidget(label);
        cell->addWidget(value);
        // Two columns, filled row by row: cell 3 goes to row 3 / 2 = 1, column 3 % 2 = 1.
        grid->addLayout(cell, i / 2, i % 2);
    }
    // Four cells occupy rows 0 and 1, so the empty row 2 takes up the spare height and keeps them
    // at the top.
    grid->setRowStretch(2, 1);
    scroll->setWidget(body);
    return framedDialog(serverKindInfo(config.apiType).displayName, scroll, 260);
}

void ServerStatusCard::showServerStatusSheet()
{
    (void)m_services.dialogs.show(buildServerStatusSheet());
}

void ServerStatusCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card before release opens nothing.
    if (rect().contains(event->position().toPoint()))
        showServerStatusSheet();
    QWidget::mouseReleaseEvent(event);
}

} // namespace lumora
