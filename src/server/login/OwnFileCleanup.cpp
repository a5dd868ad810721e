#include "server/login/OwnFileCleanup.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace lumora {

namespace {

QCoro::Task<> yieldToEventLoop()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

bool removeFromDisk(const QString &path, QString *error)
{
    QFile file(path);
    if (file.remove() || !QFileInfo::exists(path))
        return true;
    *error = file.errorString();
    return false;
}

} // namespace

OwnFileCleanup::OwnFileCleanup(QString musicFolder, QStringList roots)
    : m_musicFolder(std::move(musicFolder)), m_remove(removeFromDisk)
{
    for (const QString &root : std::as_const(roots)) {
        const QFileInfo info(root);
        if (root.isEmpty() || info.isSymLink() || !info.isDir())
            continue;
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            m_canonicalRoots << canonical;
    }
}

QString OwnFileCleanup::ownFileOf(const QString &stored) const
{
    const QString path = QFileInfo(stored).isRelative() ? QDir(m_musicFolder).filePath(stored) : stored;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return {};
    const QString canonical = info.canonicalFilePath();
    for (const QString &root : m_canonicalRoots)
        if (canonical.startsWith(root + QLatin1Char('/')))
            return canonical;
    return {};
}

QCoro::Task<OwnFileCleanup::Outcome> OwnFileCleanup::deleteFiles(QStringList storedPaths)
{
    Outcome outcome;
    int sinceYield = 0;
    for (const QString &stored : std::as_const(storedPaths)) {
        if (++sinceYield >= filesPerChunk) {
            sinceYield = 0;
            co_await yieldToEventLoop();
        }
        const QString path = QFileInfo(stored).isRelative() ? QDir(m_musicFolder).filePath(stored) : stored;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            outcome.gone << stored;
            continue;
        }
        const QString own = ownFileOf(stored);
        if (own.isEmpty())
            continue;
        QString error;
        if (m_remove(own, &error)) {
            ++outcome.deleted;
            outcome.gone << stored;
        } else {
            outcome.failures << own + QLatin1Char(' ') + error;
        }
    }
    co_return outcome;
}

} // namespace lumora
