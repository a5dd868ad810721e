/*
 * Puts a logger of its own in place of the installed one and answers questions about the log from
 * the files on disk. Nothing is cached: text() reads the .log files anew, lines() filters that
 * text by level, and the warning count filters it once more.
 */
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>

namespace lumora::test {

LogCapture::LogCapture() : m_logger(std::make_unique<Logger>(m_dir.path())), m_previous(installedLogger())
{
    installLogger(m_logger.get());
}

LogCapture::~LogCapture()
{
    installLogger(m_previous);
}

QString LogCapture::text() const
{
    QString out;
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out += QString::fromUtf8(f.readAll());
    }
    return out;
}

QStringList LogCapture::lines(LogLevel level) const
{
    static const char *labels[] = {"TRACE", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
    static const char *marks[] = {"", "🐛 ", "💡 ", "⚠️ ", "⛔ ", "👾 "};
    // The level's number indexes both tables, so they must keep the order of LogLevel.
    const int i = int(level);
    // Labels are padded to the width of WARNING: INFO gets three blanks in front, then one blank
    // and its mark.
    const QString prefix = QString::fromLatin1(labels[i]).rightJustified(7, QLatin1Char(' ')) + QLatin1Char(' ')
                           + QString::fromUtf8(marks[i]);
    QStringList out;
    for (const QString &line : text().split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            out << line.mid(prefix.size());
    return out;
}

int LogCapture::warningsContaining(const QString &fragment) const
{
    int n = 0;
    for (const QString &line : warnings())
        if (line.contains(fragment))
            ++n;
    return n;
}

void LogCapture::clear()
{
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
}

} // namespace lumora::test
