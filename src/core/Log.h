#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lumora {

class Clock;

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal };

// The app's one logger: every record becomes one batch of lines appended to
// "lumora-<yyyy-MM-dd>.log" in the log folder. The date is taken per batch so
// a run that passes midnight continues in the next day's file.
class Logger {
public:
    explicit Logger(QString folder, const Clock *clock = nullptr);

    void write(LogLevel level, const QString &text);
    void write(LogLevel level, const QJsonValue &json);

    QString folder() const { return m_folder; }
    QString currentFilePath() const;

    // One record as its lines (without the final newline), for a given
    // local time and elapsed time since the logger was created.
    static QStringList formatRecord(LogLevel level, const QString &text, const QTime &localTime,
                                    qint64 elapsedMicros);
    static QString fileNameFor(const QDate &date);

private:
    QString m_folder;
    const Clock *m_clock;
    QElapsedTimer m_elapsed;
};

struct LogPurgeReport {
    int deleted = 0;
    QStringList errors;
};

// Deletes the entries of the log folder (recursively) whose last change lies
// more than 7 whole days before now. Links are never followed and nothing
// outside the folder is touched.
LogPurgeReport purgeOldLogs(const QString &folder, const QDateTime &now);

// The process-wide sink behind the log wrappers. Logging is the one facility
// reached without injection: every layer logs, and a record must never fail.
void installLogger(Logger *logger);
Logger *installedLogger();

// Forwards Qt's own warnings and errors into the log.
void installQtMessageHandler();

void logDetail(const QString &text);
void logDebug(const QString &text);
void logInfo(const QString &text);
void logWarning(const QString &text);
void logError(const QString &text);
void logAt(LogLevel level, const QString &text);
void logAt(LogLevel level, const QJsonValue &json);

} // namespace lumora
