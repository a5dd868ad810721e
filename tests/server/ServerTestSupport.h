#pragma once

#include "core/Log.h"
#include "server/ServerApiContext.h"
#include "support/ServerAwait.h"
#include "support/TempAppDir.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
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
    ServerTestEnvironment() : m_logger(m_dir.paths().logFolder)
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        installLogger(&m_logger);
    }
    ~ServerTestEnvironment() { installLogger(nullptr); }

    QString logText() const
    {
        QString text;
        for (const QString &name : QDir(m_dir.paths().logFolder).entryList(QDir::Files)) {
            QFile f(QDir(m_dir.paths().logFolder).filePath(name));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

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
    TempAppDir m_dir;
    Logger m_logger;
    QNetworkAccessManager m_network;
};

} // namespace lumora::test
