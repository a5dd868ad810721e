/*
 * Holds and releases a display lock over D-Bus without waiting for the answers. keepScreenAwake
 * records the wish in m_wanted and sends nothing while m_requesting is set. When an answer
 * arrives, its handler compares the wish with m_cookie, the service's number for the held lock,
 * and sends the opposite call if they differ.
 */
#include "nowplaying/ScreenWake.h"

#include "core/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace lumora {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

ScreenWake::ScreenWake(QObject *parent) : QObject(parent) {}

ScreenWake::~ScreenWake()
{
    // Leaving the display held after the page is gone would be worse than a blocking call.
    if (m_cookie) {
        // A watcher would be destroyed with this object, so the release is sent without waiting
        // for a reply.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
}

bool ScreenWake::serviceAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The interface pointer can be null, so it is checked before it is asked.
    const bool there = bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService);
    if (!there && !m_missingLogged) {
        m_missingLogged = true;
        logWarning(QStringLiteral("屏幕常亮服务不可用，无法保持屏幕常亮"));
    }
    return there;
}

void ScreenWake::keepScreenAwake(bool on)
{
    // Recorded even while a request runs: an on followed at once by an off sends just Inhibit, and
    // its handler then releases the new cookie.
    m_wanted = on;
    if (m_requesting)
        return; // the answer in flight settles it
    if (on && !m_cookie)
        inhibit();
    else if (!on && m_cookie)
        uninhibit();
}

void ScreenWake::inhibit()
{
    if (!serviceAvailable())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Lumora") << QStringLiteral("Lyrics shown");
    m_requesting = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_requesting = false;
        // A reply that does not carry a uint counts as an error too. After an error nothing is
        // retried until keepScreenAwake(true) is called again.
        QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            logWarning(QStringLiteral("保持屏幕常亮失败：") + reply.error().message());
        } else {
            m_cookie = reply.value();
            logDebug(QStringLiteral("保持屏幕常亮"));
        }
        Q_EMIT settled();
        if (!m_wanted && m_cookie)
            uninhibit();
    });
}

void ScreenWake::uninhibit()
{
    // Callers have checked that a cookie is held. It is dropped before the call goes out, so it is
    // not released twice, even if the call fails.
    const uint cookie = *m_cookie;
    m_cookie.reset();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    m_requesting = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_requesting = false;
        if (watcher->isError())
            logWarning(QStringLiteral("取消屏幕常亮失败：") + watcher->error().message());
        else
            logDebug(QStringLiteral("允许屏幕休眠"));
        Q_EMIT settled();
        // The wish may have turned back on while the release was under way.
        if (m_wanted && !m_cookie)
            inhibit();
    });
}

} // namespace lumora
