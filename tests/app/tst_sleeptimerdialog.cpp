// The sleep timer's dialog and the two entry flows that offer to cancel a
// running timer.
#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/SleepTimerDialog.h"
#include "core/Texts.h"
#include "playback/PlaybackFixture.h"
#include "playback/PlayerController.h"
#include "playback/controls/SleepTimer.h"
#include "support/FakeClock.h"
#include "support/SettingsFixture.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

// Each test gets a new set of objects from init and loses it in cleanup. Time moves just when a
// test advances the fake clock, so end times can be compared exactly.
class SleepTimerDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<SettingsFixture> m_settings;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<PlayerController> m_player;
    std::unique_ptr<SleepTimer> m_timer;
    std::unique_ptr<DialogHost> m_dialogs;
    std::unique_ptr<NoticeState> m_notices;

    // The returned object dies at the end of the calling statement, while the dialog it opened is
    // clicked later. Nothing a dialog keeps may therefore point back at it.
    SleepTimerFlows flows() { return {*m_dialogs, *m_notices, *m_timer, m_settings->settings()}; }
    // Gives null when no dialog is up or when the current one has another type, so a check on the
    // result also tells which dialog was opened.
    template <typename T> T *shown() const { return qobject_cast<T *>(m_dialogs->content()); }
    // Advances by twice the hide time, so a dialog that is closing is gone afterwards, while one
    // that was meant to stay open is still there.
    void settle() { m_clock->advance(std::chrono::milliseconds(DialogHost::kHideMs * 2)); }

private Q_SLOTS:
    void init()
    {
        // The tests compare English texts such as "30 min", so the locale is fixed before a dialog
        // is built.
        setAppLocale(AppLocale::En);
        m_clock = std::make_unique<FakeClock>();
        m_settings = std::make_unique<SettingsFixture>(*m_clock);
        m_world = std::make_unique<PlaybackWorld>();
        // The timer needs a player, but no test here plays anything, so the backend factory
        // returns a null pointer.
        m_player = std::make_unique<PlayerController>(
            playerServices(*m_clock, m_settings->settings(), *m_world->library, m_world->dir.paths(),
                           [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
        m_timer = std::make_unique<SleepTimer>(*m_clock, m_settings->settings(), *m_player);
        m_dialogs = std::make_unique<DialogHost>(*m_clock);
        m_notices = std::make_unique<NoticeState>(*m_clock);
    }
    void cleanup()
    {
        // Takes the objects down in reverse order of use: dialogs refer to the timer and the
        // settings, the timer to the player, and several of them to the clock, which goes last.
        m_dialogs.reset();
        m_notices.reset();
        m_timer.reset();
        m_player.reset();
        m_world.reset();
        m_settings.reset();
        m_clock.reset();
    }

    // The column count is the width divided by 130, rounded down, but at least 1. So 100 gives 1
    // and not 0, 389 gives 2 because the third column needs 390, and 1000 gives 7.
    void oneColumnPer130Pixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 100 << 1;
        QTest::newRow("two") << 260 << 2;
        QTest::newRow("just under three") << 389 << 2;
        QTest::newRow("wide") << 1000 << 7;
    }
    void oneColumnPer130Pixels()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(SleepTimerDialog::columnsFor(width), columns);
        SleepTimerDialog dialog(*m_timer, m_settings->settings(), {});
        // The dialog is 32 pixels wider than the space its grid gets, so a grid width of 260 needs
        // a dialog of 292.
        dialog.resize(width + 32, 400);
        dialog.show();
        // A minimum size or the platform could change the requested width, and the column check
        // would then be about another width. The message prints the width actually reached.
        QVERIFY2(dialog.width() == width + 32, qPrintable(QString::number(dialog.width())));
        QCOMPARE(dialog.columns(), columns);
    }

    void aDurationStartsTheTimerAndCloses()
    {
        flows().showSleepTimerDialog();
        auto *dialog = shown<SleepTimerDialog>();
        QVERIFY(dialog);
        auto *cell = dialog->findChild<QPushButton *>(QStringLiteral("sleepTimer30"));
        QVERIFY(cell);
        QCOMPARE(cell->text(), QStringLiteral("30 min"));
        QCOMPARE(cell->height(), SleepTimerDialog::kCellHeight);
        cell->click();
        QVERIFY(m_timer->isRunning());
        // The fake clock has not moved since the click, so the end lies exactly 1800 seconds
        // ahead.
        QCOMPARE(m_clock->now().secsTo(*m_timer->endTime()), 30 * 60);
        settle();
        QVERIFY(!m_dialogs->present());
    }

    // The row flips and saves the setting; the dialog stays open.
    void stopWhenSongEndsRowPersists()
    {
        flows().showSleepTimerDialog();
        auto *dialog = shown<SleepTimerDialog>();
        auto *row = dialog->findChild<QPushButton *>(QStringLiteral("stopWhenSongEndsRow"));
        QVERIFY(row);
        QVERIFY(!m_settings->settings().playerSettings().stopWhenSongFinished);
        row->click();
        QVERIFY(m_settings->settings().playerSettings().stopWhenSongFinished);
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("stopWhenSongEndsCheck"))->property("checked").toBool());
        // Had the click started to close the dialog, it would be gone after this wait.
        settle();
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget.
        QCOMPARE(m_dialogs->content(), static_cast<QWidget *>(dialog));
        // Restarting the settings before the last read shows that the value was stored and not
        // merely held in memory.
        m_settings->restart();
        QVERIFY(m_settings->settings().playerSettings().stopWhenSongFinished);
    }

    // Both entry points lead through the same steps and differ just in the question and in the
    // notice after cancelling.
    void runningTimerOffersToCancel_data()
    {
        QTest::addColumn<bool>("fromSongMenu");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::newRow("settings hub") << false << "The timer is currently running, do you want to cancel it?"
                                      << "Timer canceled";
        QTest::newRow("song menu") << true << "Is counting, do you want to cancel?" << "Cancel Timer";
    }
    void runningTimerOffersToCancel()
    {
        QFETCH(bool, fromSongMenu);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        const auto open = [&] {
            if (fromSongMenu)
                flows().confirmCancelFromSongMenu();
            else
                flows().confirmCancelSleepTimer();
        };
        // The timer has to run before the entry is opened; otherwise the flow offers a new timer
        // instead of the question.
        m_timer->start(15min);
        open();
        auto *confirm = shown<ConfirmDialog>();
        QVERIFY(confirm);
        QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(), message);
        QCOMPARE(confirm->findChild<QPushButton *>(QStringLiteral("confirmButton"))->text(), QStringLiteral("Yes"));
        QCOMPARE(confirm->findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(), QStringLiteral("No"));

        // No: the timer runs on.
        confirm->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        settle();
        QVERIFY(m_timer->isRunning());

        open();
        settle();
        // The dialog is looked up again because the earlier confirm pointer belongs to the one
        // that was closed with No.
        shown<ConfirmDialog>()->findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
        QVERIFY(!m_timer->isRunning());
        QCOMPARE(m_notices->kind(), NoticeState::Kind::success);
        QCOMPARE(m_notices->text(), toast);

        // Not running: the entry offers a new timer.
        settle();
        open();
        settle();
        QVERIFY(shown<SleepTimerDialog>());
    }
};

QTEST_MAIN(SleepTimerDialogTest)
#include "tst_sleeptimerdialog.moc"
