#pragma once

#include "core/settings/ServerConfig.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;

namespace lumora {

class DialogHost;
class EventBus;

// What the card and its sheet say; read afresh at every build.
struct ServerStatusTexts {
    // "离线模式" wins over "备用线路", which wins over "主线路".
    static QString lineText(bool offline, bool backupLine);
    // "扫描中" while the server scans, else the song count.
    static QString libraryText(const ServerConfig &config);
    struct Cell {
        QString label;
        QString value;
    };
    // Server status, version, scanning time and updated time.
    static QList<Cell> sheetCells(const ServerConfig &config, const QDateTime &now);
};

// The card at the top of the library tab: the server kind, the line in use
// and the library's song count. A tap shows the status sheet.
class ServerStatusCard : public QWidget {
    Q_OBJECT
public:
    struct Services {
        EventBus &bus;
        DialogHost &dialogs;
        std::function<const ServerConfig &()> config;
        std::function<bool()> isOffline;
        std::function<bool()> usesBackupLine;
        std::function<QDateTime()> now;
    };
    explicit ServerStatusCard(Services services, QWidget *parent = nullptr);

    // Redraws from the current state (the offline or backup-line flag changed).
    void refresh();
    QString lineLabelText() const;
    QString libraryLabelText() const;
    int rebuildCount() const { return m_rebuilds; }
    // The sheet's content, shown through the dialog host on a tap.
    QWidget *buildServerStatusSheet() const;
    void showServerStatusSheet();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Services m_services;
    QLabel *m_logo;
    QLabel *m_name;
    QLabel *m_line;
    QLabel *m_library;
    int m_rebuilds = 0;
};

} // namespace lumora
