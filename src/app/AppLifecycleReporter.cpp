/*
 * Turns Qt's application, window and network signals into reports for the rest of the app.
 * AppLifecycleReporter derives a state text from the application state and the minimised windows,
 * then updates AppState, posts an event and saves the window frame. NetworkKindReporter maps the
 * network state to a NetworkKind and emits a signal when it changes. Both remember their last
 * report to drop repeats, and both need attach() before they follow anything.
 */
#include "app/AppLifecycleReporter.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/WindowFramePersistence.h"
#include "core/Log.h"

#include <QGuiApplication>
#include <QNetworkInformation>
#include <QSet>
#include <QWindow>

#include <memory>

namespace lumora {

// Being minimised wins over the application state: an active but minimised application still gives
// "paused".
QString lifecycleStateText(Qt::ApplicationState state, bool minimised)
{
    if (minimised)
        return QStringLiteral("AppLifecycleState.paused");
    switch (state) {
    case Qt::ApplicationActive: return QStringLiteral("AppLifecycleState.resumed");
    case Qt::ApplicationInactive: return QStringLiteral("AppLifecycleState.inactive");
    case Qt::ApplicationHidden: return QStringLiteral("AppLifecycleState.hidden");
    case Qt::ApplicationSuspended: return QStringLiteral("AppLifecycleState.paused");
    }
    return QStringLiteral("AppLifecycleState.resumed");
}

AppLifecycleReporter::AppLifecycleReporter(AppState &state, EventBus &bus, WindowFramePersistence &frames,
                                           QObject *parent)
    : QObject(parent), m_state(state), m_bus(bus), m_frames(frames)
{
}

// Connects without reporting, so the first report comes with the first change of state. Without a
// QGuiApplication it does nothing.
void AppLifecycleReporter::attach()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // A minimised main window is "paused" (the app went to the background),
    // whatever the application state says; un-minimising reports again.
    auto update = [this, app] {
        bool minimised = false;
        // One visible, minimised window of the plain Qt::Window type is enough; dialogs, popups
        // and hidden windows don't count.
        for (QWindow *w : app->topLevelWindows()) {
            if (w->isVisible() && w->type() == Qt::Window)
                minimised = minimised || (w->windowStates() & Qt::WindowMinimized);
        }
        const QString text = lifecycleStateText(app->applicationState(), minimised);
        // One user action can change both the window and the application state; the second signal
        // then finds the same text and is dropped.
        if (text != m_last)
            report(text);
    };
    // The main window's native window may come after this call: follow each
    // window once, when the application state or the focus first changes.
    auto followed = std::make_shared<QSet<QWindow *>>();
    auto follow = [this, app, update, followed] {
        for (QWindow *w : app->topLevelWindows()) {
            if (followed->contains(w))
                continue;
            followed->insert(w);
            connect(w, &QWindow::windowStateChanged, this, update);
            // A later window may get the same address; if the old entry stayed, that window would
            // be taken for followed and never connected.
            connect(w, &QObject::destroyed, this, [followed, w] { followed->remove(w); });
        }
    };
    connect(app, &QGuiApplication::applicationStateChanged, this, [follow, update] {
        follow();
        update();
    });
    connect(app, &QGuiApplication::focusWindowChanged, this, follow);
    follow();
}

// Doesn't compare with m_last itself, so a direct call with the same text reports again. The bus
// delivers later, on the event loop, so handlers of the event find AppState already updated.
QString AppLifecycleReporter::report(const QString &stateText)
{
    m_last = stateText;
    logInfo(QStringLiteral("应用生命周期：") + stateText);
    m_state.setInBackground(stateText == QLatin1String("AppLifecycleState.paused")
                            || stateText == QLatin1String("AppLifecycleState.inactive"));
    postEvent(m_bus, AppLifecycleChangedEvent{stateText});
    m_frames.saveWindowFrame(false);
    return stateText;
}

// Never gives none or vpn: a lost connection is told from the reachability in attach(), and a
// medium not listed here becomes other.
NetworkKind networkKindFromTransport(int medium)
{
    switch (QNetworkInformation::TransportMedium(medium)) {
    case QNetworkInformation::TransportMedium::Ethernet: return NetworkKind::ethernet;
    case QNetworkInformation::TransportMedium::Cellular: return NetworkKind::mobile;
    case QNetworkInformation::TransportMedium::WiFi: return NetworkKind::wifi;
    case QNetworkInformation::TransportMedium::Bluetooth: return NetworkKind::bluetooth;
    case QNetworkInformation::TransportMedium::Unknown: return NetworkKind::other;
    }
    return NetworkKind::other;
}

QString networkKindLogText(NetworkKind kind)
{
    switch (kind) {
    case NetworkKind::wifi: return QStringLiteral("WiFi");
    case NetworkKind::ethernet: return QStringLiteral("以太网");
    case NetworkKind::mobile: return QStringLiteral("移动网络");
    case NetworkKind::vpn: return QStringLiteral("VPN");
    case NetworkKind::bluetooth: return QStringLiteral("蓝牙");
    case NetworkKind::none:
    case NetworkKind::other: return QStringLiteral("无");
    }
    return QStringLiteral("无");
}

NetworkKindReporter::NetworkKindReporter(ForceCheck forceCheck, QObject *parent)
    : QObject(parent), m_forceCheck(std::move(forceCheck))
{
}

bool NetworkKindReporter::attach()
{
    // The second load is tried when the first one fails. On false nothing is connected, and the
    // caller gets no network reports from here.
    if (!QNetworkInformation::loadDefaultBackend() && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return false;
    auto current = [info]() {
        // Reachability is asked first, so a medium still named while disconnected doesn't count as
        // a connection.
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return NetworkKind::none;
        return networkKindFromTransport(int(info->transportMedium()));
    };
    connect(info, &QNetworkInformation::transportMediumChanged, this, [this, current]() { report(current()); });
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this, current]() { report(current()); });
    // The signals tell of later changes, so the present kind has to be reported by hand.
    report(current());
    return true;
}

bool NetworkKindReporter::report(NetworkKind kind)
{
    // Both signals may fire for one change; the second call ends here with false.
    if (m_current == kind)
        return false;
    m_current = kind;
    logInfo(QStringLiteral("当前网络连接类型：") + networkKindLogText(kind));
    Q_EMIT networkKindChanged(kind);
    // Runs on a change to mobile, such as from wifi, and after the signal; further reports of
    // mobile don't repeat it.
    if (kind == NetworkKind::mobile && m_forceCheck)
        m_forceCheck();
    return true;
}

} // namespace lumora
