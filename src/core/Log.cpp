/*
 * Turns messages into multi-line records, appends them to one file per day and deletes old entries
 * from a log folder. The free log functions go through logAt, which hands the text to the
 * installed logger or, when there is none, prints it to stderr from Warning up. JSON becomes text
 * first and then takes the same path, as do Qt's own messages once the handler is installed.
 */
#include "core/Log.h"

#include "core/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

namespace lumora {

namespace {

// Not owned here: whoever installs a logger must keep it alive, or install null before destroying
// it.
Logger *g_logger = nullptr;

const char *levelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace: return "TRACE";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
    case LogLevel::Fatal: return "FATAL";
    }
    return "INFO";
}

QString levelMark(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace: return {};
    case LogLevel::Debug: return QStringLiteral("🐛");
    case LogLevel::Info: return QStringLiteral("💡");
    case LogLevel::Warning: return QStringLiteral("⚠️");
    case LogLevel::Error: return QStringLiteral("⛔");
    case LogLevel::Fatal: return QStringLiteral("👾");
    }
    return {};
}

QString jsonText(const QJsonValue &json)
{
    QJsonDocument doc;
    // QJsonDocument holds objects and arrays only, so a plain value is printed bare, a string
    // without quotes.
    if (json.isObject())
        doc = QJsonDocument(json.toObject());
    else if (json.isArray())
        doc = QJsonDocument(json.toArray());
    else
        return json.toVariant().toString();
    // Qt indents by four blanks; the log format asks for two.
    const QStringList lines = QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).split(QLatin1Char('\n'));
    QStringList out;
    // JSON escapes line breaks inside strings, so each split line is a layout line, and only its
    // leading blanks are halved: 8 become 4. The empty piece after the closing line break is
    // dropped.
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        qsizetype spaces = 0;
        while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
            ++spaces;
        out << QString(spaces / 2, QLatin1Char(' ')) + line.mid(spaces);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

Logger::Logger(QString folder, const Clock *clock) : m_folder(std::move(folder)), m_clock(clock)
{
    // The elapsed time in each record counts from here in real time, whatever clock was passed in.
    m_elapsed.start();
}

QString Logger::fileNameFor(const QDate &date)
{
    return QStringLiteral("lumora-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString Logger::currentFilePath() const
{
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    return QDir(m_folder).filePath(fileNameFor(now.date()));
}

QStringList Logger::formatRecord(LogLevel level, const QString &text, const QTime &localTime, qint64 elapsedMicros)
{
    const QString prefix = QString::fromLatin1(levelLabel(level)).rightJustified(7, QLatin1Char(' '))
                           + QLatin1Char(' ');
    // 3,661,000,042 microseconds print as 1:01:01.000042; hours are neither padded nor wrapped at
    // 24.
    const qint64 hours = elapsedMicros / 3'600'000'000LL;
    const qint64 minutes = (elapsedMicros / 60'000'000LL) % 60;
    const qint64 seconds = (elapsedMicros / 1'000'000LL) % 60;
    const qint64 micros = elapsedMicros % 1'000'000LL;
    const QString elapsed = QStringLiteral("%1:%2:%3.%4")
                                .arg(hours)
                                .arg(minutes, 2, 10, QLatin1Char('0'))
                                .arg(seconds, 2, 10, QLatin1Char('0'))
                                .arg(micros, 6, 10, QLatin1Char('0'));
    QStringList lines;
    lines << prefix + localTime.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" (+") + elapsed
                 + QLatin1Char(')');
    const QString mark = levelMark(level);
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each text line repeats the prefix, and an empty text still gives one line.
    for (const QString &line : normalized.split(QLatin1Char('\n')))
        lines << prefix + (mark.isEmpty() ? QString() : mark + QLatin1Char(' ')) + line;
    return lines;
}

void Logger::write(LogLevel level, const QString &text)
{
    // One reading serves both the time stamp and the file name, so a record written around
    // midnight lands in the file of its own date.
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    const QStringList lines = formatRecord(level, text, now.time(), m_elapsed.nsecsElapsed() / 1000);
    // Opened anew for each record, which is how the file changes with the day. Append creates a
    // missing file but not a missing folder.
    QFile file(QDir(m_folder).filePath(fileNameFor(now.date())));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The record is lost; say so on stderr and go on.
        std::fprintf(stderr, "lumora: cannot write log file %s\n", qPrintable(file.fileName()));
        return;
    }
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

void Logger::write(LogLevel level, const QJsonValue &json)
{
    write(level, jsonText(json));
}

LogPurgeReport purgeOldLogs(const QString &folder, const QDateTime &now)
{
    LogPurgeReport report;
    const QString rootPath = QFileInfo(folder).canonicalFilePath();
    if (rootPath.isEmpty())
        return report;
    constexpr qint64 microsPerDay = 86'400'000'000LL;
    // Entries are visited top-down; a deleted folder takes its contents with it.
    QStringList deletedFolders;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The list is complete before anything is deleted, so the iterator never walks a tree that
    // this loop is changing.
    QList<QFileInfo> entries;
    while (it.hasNext()) {
        it.next();
        entries << it.fileInfo();
    }
    for (const QFileInfo &info : entries) {
        const QString path = info.absoluteFilePath();
        bool insideDeleted = false;
        for (const QString &d : deletedFolders)
            if (path.startsWith(d + QLatin1Char('/')))
                insideDeleted = true;
        if (insideDeleted)
            continue;
        // Links are left alone: whatever they point at is not ours to delete.
        if (info.isSymLink())
            continue;
        const QDateTime modified = info.lastModified();
        const qint64 ageMicros = modified.msecsTo(now) * 1000;
        // Whole days are compared: 7 days 23 hours counts as 7 and stays, 8 full days goes. A time
        // stamp in the future gives a negative age and stays too.
        if (ageMicros / microsPerDay <= 7)
            continue;
        bool ok = false;
        if (!info.isDir()) {
            ok = QFile::remove(path);
        } else {
            ok = QDir(path).removeRecursively();
            // A folder removed whole counts as one deletion; after a failure its entries are still
            // visited one by one.
            if (ok)
                deletedFolders << path;
        }
        if (ok)
            ++report.deleted;
        else
            report.errors << path;
    }
    return report;
}

void installLogger(Logger *logger) { g_logger = logger; }
Logger *installedLogger() { return g_logger; }

void logAt(LogLevel level, const QString &text)
{
    if (g_logger) {
        g_logger->write(level, text);
        return;
    }
    if (level >= LogLevel::Warning)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

void logAt(LogLevel level, const QJsonValue &json)
{
    logAt(level, jsonText(json));
}

void logDetail(const QString &text) { logAt(LogLevel::Trace, text); }
void logDebug(const QString &text) { logAt(LogLevel::Debug, text); }
void logInfo(const QString &text) { logAt(LogLevel::Info, text); }
void logWarning(const QString &text) { logAt(LogLevel::Warning, text); }
void logError(const QString &text) { logAt(LogLevel::Error, text); }

namespace {
void qtMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Qt's info messages go down to Debug and fatal ones to Error; Qt itself aborts the program
    // once the handler returns from a fatal message.
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg: logDebug(msg); break;
    case QtWarningMsg: logWarning(msg); break;
    case QtCriticalMsg:
    case QtFatalMsg: logError(msg); break;
    }
}
} // namespace

void installQtMessageHandler()
{
    // The handler is process-wide, and while no logger is installed logAt drops Qt's debug and
    // info messages.
    qInstallMessageHandler(qtMessageHandler);
}

} // namespace lumora
