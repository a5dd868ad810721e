/*
 * Checks how log records are laid out, how they reach the day's file, and which old entries a
 * purge removes. The layout is tested on the pure formatRecord with a fixed time, while the
 * writing tests read back the file a Logger names. The purge test builds a folder whose entries
 * are aged by setAge, so that it need not wait for days to pass.
 */
#include "core/Log.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

using namespace lumora;

class TestLog : public QObject {
    Q_OBJECT

    static void setAge(const QString &path, qint64 ageSeconds)
    {
        const time_t when = time(nullptr) - time_t(ageSeconds);
        struct timeval times[2] = {{when, 0}, {when, 0}};
        // lutimes changes a symbolic link itself, where utimes would follow it and age the target;
        // purgeBoundary needs separate ages for both.
        QVERIFY(lutimes(QFile::encodeName(path).constData(), times) == 0);
    }

private Q_SLOTS:
    void recordFormat_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Matches the inputs in recordFormat: 3,723 seconds are 1 h 2 min 3 s, and the remaining 4
        // µs fill six digits. Hours are not padded.
        const QString time = QStringLiteral(" 09:05:03.007 (+1:02:03.000004)");
        // Level names are right-aligned to seven characters, the length of WARNING. The time
        // stands once per record, while the prefix is repeated on each line of text.
        QTest::newRow("info one line") << int(LogLevel::Info) << "hello"
                                       << QStringList{"   INFO" + time, "   INFO 💡 hello"};
        QTest::newRow("info two lines") << int(LogLevel::Info) << "a\nb"
                                        << QStringList{"   INFO" + time, "   INFO 💡 a", "   INFO 💡 b"};
        QTest::newRow("trace has no mark") << int(LogLevel::Trace) << "x" << QStringList{"  TRACE" + time, "  TRACE x"};
        QTest::newRow("warning") << int(LogLevel::Warning) << "w" << QStringList{"WARNING" + time, "WARNING ⚠️ w"};
        QTest::newRow("error") << int(LogLevel::Error) << "e" << QStringList{"  ERROR" + time, "  ERROR ⛔ e"};
    }
    void recordFormat()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const qint64 elapsed = 3'723'000'004LL; // 1 h 2 min 3 s and 4 µs
        QCOMPARE(Logger::formatRecord(LogLevel(level), text, QTime(9, 5, 3, 7), elapsed), expected);
    }

    void twoRecordsAppendToTodaysFile()
    {
        test::TempAppDir dir;
        Logger logger(dir.paths().logFolder);
        logger.write(LogLevel::Info, QStringLiteral("first"));
        logger.write(LogLevel::Debug, QStringLiteral("second\nline"));
        // The logger is still alive here, so the records must already have reached the file
        // without its destructor.
        QFile file(logger.currentFilePath());
        QVERIFY(file.fileName().endsWith("lumora-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QCOMPARE(lines.size(), 6); // 2 + 3 lines and the final newline
        QVERIFY(lines[0].startsWith("   INFO "));
        QCOMPARE(lines[1], QStringLiteral("   INFO 💡 first"));
        QVERIFY(lines[2].startsWith("  DEBUG "));
        QCOMPARE(lines[3], QStringLiteral("  DEBUG 🐛 second"));
        QCOMPARE(lines[4], QStringLiteral("  DEBUG 🐛 line"));
        QCOMPARE(lines[5], QString());
    }

    void jsonMessageIsIndentedByTwo()
    {
        test::TempAppDir dir;
        Logger logger(dir.paths().logFolder);
        logger.write(LogLevel::Info, QJsonValue(QJsonObject{{"a", 1}}));
        QFile file(logger.currentFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QCOMPARE(lines[1], QStringLiteral("   INFO 💡 {"));
        // Of the three spaces before the key, one follows the mark and two are the indent; Qt's
        // own indented JSON would use four.
        QCOMPARE(lines[2], QStringLiteral("   INFO 💡   \"a\": 1"));
    }

    void purgeBoundary()
    {
        test::TempAppDir dir;
        const QString folder = dir.paths().logFolder;
        const QString kept = folder + "/kept.log";
        const QString old = folder + "/old.log";
        const QString oldDir = folder + "/olddir";
        const QString outside = dir.filePath("outside.txt");
        const QString link = folder + "/link";
        for (const QString &p : {kept, old, outside}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir().mkpath(oldDir));
        QFile inner(oldDir + "/inner.log");
        QVERIFY(inner.open(QIODevice::WriteOnly));
        inner.close();
        QVERIFY(QFile::link(outside, link));
        const qint64 day = 86400;
        // These two ages enclose the limit: 7 days 23 hours is still kept, a full 8 days is
        // deleted.
        setAge(kept, 7 * day + 23 * 3600);
        setAge(old, 8 * day);
        setAge(oldDir + "/inner.log", 8 * day);
        // Set after inner.log exists, because creating a file inside a folder renews the folder's
        // modification time.
        setAge(oldDir, 9 * day);
        setAge(outside, 30 * day);
        setAge(link, 30 * day);

        const LogPurgeReport report = purgeOldLogs(folder, QDateTime::currentDateTime());
        QVERIFY(report.errors.isEmpty());
        QVERIFY(QFile::exists(kept));
        QVERIFY(!QFile::exists(old));
        QVERIFY(!QFileInfo::exists(oldDir));
        // Though 30 days old, the link stays, and so does its target.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFile::exists(outside));
    }

    void purgeOfMissingFolderIsHarmless()
    {
        const LogPurgeReport report = purgeOldLogs("/nonexistent/lumora/logs", QDateTime::currentDateTime());
        QCOMPARE(report.deleted, 0);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
