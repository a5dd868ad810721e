#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace lumora::test {

// Writes `bytes` zero bytes at `path` (creating its folders). Large sizes are
// sparse, so a test can hold gigabytes of "audio" at no cost.
inline bool writeStorageFile(const QString &path, qint64 bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (bytes <= 4096)
        return f.write(QByteArray(int(bytes), '\0')) == bytes;
    return f.resize(bytes);
}

// File change times have the kernel's coarse resolution; files written this
// far apart get distinct, increasing status-change times.
inline void waitForNextChangeTime()
{
    QThread::msleep(15);
}

} // namespace lumora::test
