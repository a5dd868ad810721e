#pragma once

#include "core/Enums.h"

#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class AppState;
class EventBus;
class WindowFramePersistence;

// The lifecycle state text of a Qt application state: active "resumed",
// inactive "inactive", hidden "hidden", suspended "paused"; a minimised
// window reports "paused".
QString lifecycleStateText(Qt::ApplicationState state, bool minimised);

// Turns Qt's application state into the lifecycle reports: logs
// "应用生命周期：", sets the in-background flag, posts AppLifecycleChangedEvent
// and saves the window frame without force.
class AppLifecycleReporter : public QObject {
    Q_OBJECT
public:
    AppLifecycleReporter(AppState &state, EventBus &bus, WindowFramePersistence &frames, QObject *parent = nullptr);

    // Connects to the application's state changes.
    void attach();
    // One lifecycle message; returns the same text.
    QString report(const QString &stateText);
    QString lastState() const { return m_last; }

private:
    AppState &m_state;
    EventBus &m_bus;
    WindowFramePersistence &m_frames;
    QString m_last;
};

// Transport medium of QNetworkInformation as the app's network kind.
NetworkKind networkKindFromTransport(int qtTransportMedium);
QString networkKindLogText(NetworkKind kind);

// Logs each new network kind ("当前网络连接类型："), keeps the current kind and
// asks for a forced connection check on a mobile network.
class NetworkKindReporter : public QObject {
    Q_OBJECT
public:
    using ForceCheck = std::function<void()>;
    explicit NetworkKindReporter(ForceCheck forceCheck, QObject *parent = nullptr);

    // Loads QNetworkInformation's default backend and follows it; false without one.
    bool attach();
    // Returns whether the report was new.
    bool report(NetworkKind kind);
    std::optional<NetworkKind> currentNetworkKind() const { return m_current; }

Q_SIGNALS:
    void networkKindChanged(lumora::NetworkKind kind);

private:
    ForceCheck m_forceCheck;
    std::optional<NetworkKind> m_current;
};

} // namespace lumora
