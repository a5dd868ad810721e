/*
 * Answers every transport call with one debug log line naming the step, and changes nothing.
 */
#include "playback/cast/NullCastClient.h"

#include "core/Log.h"

namespace lumora {

namespace {

void noDevice(const char *step)
{
    logDebug(QStringLiteral("没有已连接的投屏设备，忽略：%1").arg(QLatin1String(step)));
}

} // namespace

QCoro::Task<> NullCastClient::cast(QString)
{
    noDevice("cast");
    // This makes the function a coroutine, so it yields a finished task that callers can await as
    // with a real client.
    co_return;
}

QCoro::Task<> NullCastClient::play()
{
    noDevice("play");
    co_return;
}

QCoro::Task<> NullCastClient::pause()
{
    noDevice("pause");
    co_return;
}

QCoro::Task<> NullCastClient::seek(qint64)
{
    noDevice("seek");
    co_return;
}

void NullCastClient::volumeUp() { noDevice("volumeUp"); }

void NullCastClient::volumeDown() { noDevice("volumeDown"); }

} // namespace lumora
