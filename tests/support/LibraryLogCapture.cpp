/*
 * Swaps the installed logger for one that writes to a temporary folder, and reads its files back
 * as text in name order.
 */
#include "support/LibraryLogCapture.h"

#include <QDir>
#include <QFile>

namespace lumora::test {

LibraryLogCapture::LibraryLogCapture()
    : m_logger(std::make_unique<Logger>(m_dir.path())), m_previous(installedLogger())
{
    installLogger(m_logger.get());
}

LibraryLogCapture::~LibraryLogCapture()
{
    // The earlier logger goes back before m_logger is destroyed, so the installed pointer does not
    // dangle.
    installLogger(m_previous);
}

QString LibraryLogCapture::text() const
{
    QString out;
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out += QString::fromUtf8(f.readAll());
    }
    return out;
}

void LibraryLogCapture::clear()
{
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
}

} // namespace lumora::test
