// The volume step: handed to the sound server through a fake `pactl` on
// PATH, and taken by the player itself when there is no sound server.
#include "core/Texts.h"
#include "playback/controls/SystemVolume.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

class SystemVolumeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_bin;
    QByteArray m_path;
    std::unique_ptr<LogCapture> m_log;

    // A `pactl` that appends its arguments, one per line, to calls.txt and
    // exits with `code`.
    void fakePactl(int code)
    {
        const QString script = m_bin.filePath(QStringLiteral("pactl"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Builtins only: PATH holds nothing but this folder.
        const QByteArray calls = QFile::encodeName(m_bin.filePath(QStringLiteral("calls.txt")));
        f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + calls + "'; done\n");
        if (code != 0)
            f.write("echo 'Connection failure: Connection refused' >&2\n");
        f.write("exit " + QByteArray::number(code) + "\n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    QStringList calls() const
    {
        QFile f(m_bin.filePath(QStringLiteral("calls.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        m_path = qgetenv("PATH");
        // Only our folder: a real pactl must not change this machine's volume.
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        QFile::remove(m_bin.filePath(QStringLiteral("calls.txt")));
        QFile::remove(m_bin.filePath(QStringLiteral("pactl")));
    }
    void cleanup() { m_log.reset(); }

    void stepsGoToTheSoundServer()
    {
        fakePactl(0);
        double own = 0;
        SystemVolume volume([&](double d) { own += d; });
        QSignalSpy stepped(&volume, &SystemVolume::stepped);
        volume.up();
        QVERIFY(stepped.wait(5000));
        volume.down();
        QVERIFY(stepped.wait(5000));
        QCOMPARE(calls(), (QStringList{"set-sink-volume", "@DEFAULT_SINK@", "+5%", "set-sink-volume",
                                       "@DEFAULT_SINK@", "-5%"}));
        QCOMPARE(stepped.at(0).at(0).toBool(), true);
        QCOMPARE(own, 0.0);
        QVERIFY(m_log->warnings().isEmpty());
    }

    // No pactl, or no sound server behind it: the player's own volume takes
    // each step, with one warning in all.
    void withoutASoundServerThePlayerSteps_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("no pactl") << false;
        QTest::newRow("no sound server") << true;
    }
    void withoutASoundServerThePlayerSteps()
    {
        QFETCH(bool, installed);
        if (installed)
            fakePactl(1);
        double own = 0;
        SystemVolume volume([&](double d) { own += d; });
        QSignalSpy stepped(&volume, &SystemVolume::stepped);
        volume.up();
        QVERIFY(stepped.count() == 1 || stepped.wait(5000));
        volume.up();
        volume.down();
        QTRY_COMPARE(stepped.count(), 3);
        QCOMPARE(stepped.at(0).at(0).toBool(), false);
        QCOMPARE(own, SystemVolume::ownStepSize);
        QCOMPARE(m_log->warningsContaining(QStringLiteral("无法调整系统音量")), 1);
        QCOMPARE(calls().size(), installed ? 3 : 0); // once failed, it stops asking
    }
};

QTEST_GUILESS_MAIN(SystemVolumeTest)
#include "tst_systemvolume.moc"
