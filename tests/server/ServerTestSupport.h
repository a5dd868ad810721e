#pragma once

#include "core/Log.h"
#include "server/ServerApiContext.h"
#include "support/ServerAwait.h"
#include "support/LogCapture.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace lumora::test {

// The app's logger writing into a temporary folder for one test executable,
// and the backend context the tests build their backends with.
class ServerTestEnvironment {
public:
    ServerTestEnvironment() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    QString logText() const { return m_log.text(); }

    // Every secret text of `secrets` that appears in the log.
    QStringList leakedSecrets(const QStringList &secrets) const
    {
        const QString text = logText();
        QStringList leaked;
        for (const QString &s : secrets)
            if (!s.isEmpty() && text.contains(s))
                leaked << s;
        return leaked;
    }

    ServerApiContext context(QVariantMap storedLoginInfo = {})
    {
        ServerApiContext c;
        c.network = &m_network;
        auto stored = std::make_shared<QVariantMap>(std::move(storedLoginInfo));
        c.loadLoginInfo = [stored] { return *stored; };
        c.saveLoginInfo = [this](const QVariantMap &info) {
            savedLoginInfo = info;
            ++saves;
        };
        c.transcodeFormat = [this] { return transcodeFormat; };
        c.showToast = [this](const QString &text, int) { toasts << text; };
        return c;
    }

    QNetworkAccessManager &network() { return m_network; }

    QVariantMap savedLoginInfo;
    int saves = 0;
    QString transcodeFormat = QStringLiteral("mp3");
    QStringList toasts;

private:
    LogCapture m_log;
    QNetworkAccessManager m_network;
};

} // namespace lumora::test
