/*
 * Keeps the screen on through a session bus call and gives it up again. The cookie from Inhibit
 * links the two: while it is held, further requests do nothing, and UnInhibit must hand it back.
 */
#include "playback/system/ScreenAwake.h"

#include "core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace lumora {

namespace {

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(ScreenAwake::service),
                                          QString::fromLatin1(ScreenAwake::path),
                                          QString::fromLatin1(ScreenAwake::service), method);
}

} // namespace

ScreenAwake::ScreenAwake(QObject *parent) : QObject(parent) {}

ScreenAwake::~ScreenAwake()
{
    // Releases a request still held when the object goes.
    setKeepAwake(false);
}

void ScreenAwake::setKeepAwake(bool on)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (on) {
        // A second Inhibit would overwrite the first cookie, which could then no longer be
        // released.
        if (m_cookie)
            return;
        if (!bus.isConnected()) {
            logWarning(QStringLiteral("无法保持屏幕常亮：没有会话总线"));
            return;
        }
        QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
        call << QStringLiteral("Lumora") << QStringLiteral("Playing music");
        // Waits up to 2000 ms, because the cookie comes in the reply. On failure none is stored,
        // so a later call tries again.
        const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, 2000);
        if (!reply.isValid()) {
            logWarning(QStringLiteral("无法保持屏幕常亮：") + reply.error().message());
            return;
        }
        m_cookie = reply.value();
        return;
    }
    if (!m_cookie)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << *m_cookie;
    m_cookie.reset();
    // No reply is needed, so this does not wait.
    if (bus.isConnected())
        bus.call(call, QDBus::NoBlock);
}

void keepScreenAwake(ScreenAwake &awake)
{
    awake.setKeepAwake(true);
}

void allowScreenSleep(ScreenAwake &awake)
{
    awake.setKeepAwake(false);
}

} // namespace lumora
