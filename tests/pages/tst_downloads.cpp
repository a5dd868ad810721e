// The downloads page and the download dialog without their widgets, over a
// real store in a temporary folder (offline, so no worker runs).
#include "../playback/DownloadRig.h"
#include "PagesFixture.h"
#include "app/BackgroundTaskSheet.h"
#include "app/PageHeader.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "pages/downloads/DownloadDialog.h"
#include "pages/downloads/DownloadDialogState.h"
#include "pages/downloads/DownloadsPage.h"
#include "pages/downloads/DownloadsPageState.h"
#include "playback/downloads/DownloadQueue.h"
#include "server/http/HttpClient.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/StorageFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QButtonGroup>
#include <QPushButton>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {

// Stands in for the folder chooser: it returns `answer` at once and records the titles it was
// asked with. An empty `answer` acts as a cancelled choice.
struct ScriptedPicker : FolderPicker {
    std::optional<QString> answer;
    QStringList titles;
    std::optional<QString> pickFolder(const QString &title) override
    {
        titles << title;
        return answer;
    }
};

// The id doubles as the title, so a row can be told by its text. `created` is in milliseconds
// since the epoch; rowTexts() gives a and b the times 1 and 2 and expects a in row 0.
DownloadTask task(const QString &id, DownloadStatus status, qint64 created)
{
    DownloadTask t;
    t.id = id;
    t.title = id;
    t.suffix = QStringLiteral("mp3");
    t.createTime = QDateTime::fromMSecsSinceEpoch(created);
    t.downloadStatus = status;
    return t;
}

// Spins the event loop until the task is ready, for at most 5 seconds. The temporary passed in
// lives until the call ends, so the reference in the lambda stays valid. A failed QVERIFY returns
// from this helper only: the test is marked as failed, but the caller goes on.
template <typename T> void run(QCoro::Task<T> &&t)
{
    QVERIFY(QTest::qWaitFor([&] { return t.isReady(); }, 5000));
}

} // namespace

// Each test works on a new rig and a new queue, so tasks, settings and folders do not carry over.
// The tests write tasks straight into the queue's store or go through the page and dialog states,
// then read the result back from the state, the settings or the store.
class DownloadsPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DownloadRig> m_rig;
    // Points into m_rig, like m_bus below, and is valid only between init() and cleanup().
    PlaybackWorld *m_world = nullptr;
    EventBus *m_bus = nullptr;
    std::unique_ptr<DownloadQueue> m_queue;
    QStringList m_toasts;

private Q_SLOTS:
    void init()
    {
        // The expected texts are Chinese. Setting the locale for each test also undoes the switch
        // to English that backgroundRows() makes.
        setAppLocale(AppLocale::Zh);
        m_rig = std::make_unique<DownloadRig>();
        m_world = &m_rig->world;
        m_bus = &m_rig->bus;
        DownloadQueue::Services s = m_rig->services();
        // Replaced before the services are moved into the queue, which sees itself as offline from
        // its first moment.
        s.isOnline = [] { return false; };
        m_queue = std::make_unique<DownloadQueue>(std::move(s));
        m_toasts.clear();
    }
    void cleanup()
    {
        // The queue uses the services of the rig, so it has to go first.
        m_queue.reset();
        m_rig.reset();
    }

    void rowTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // 1 << 20 of 4 << 20 bytes is 1 of 4 MiB, shown as 25.00%; 3 of 8 bytes below gives
        // 37.50%. The percentage has two decimals even when they are zeros.
        QTest::newRow("quarter") << int(DownloadStatus::downloading) << qint64(1 << 20) << qint64(4 << 20)
                                 << "正在下载 25.00%";
        QTest::newRow("three eighths") << int(DownloadStatus::downloading) << qint64(3) << qint64(8)
                                       << "正在下载 37.50%";
        // A total of -1 is an unknown length: the row says that it is downloading but gives no
        // percentage, although 500 bytes are there. A total of 0 with nothing received is a
        // different case, shown as the server still transcoding.
        QTest::newRow("no length") << int(DownloadStatus::downloading) << qint64(500) << qint64(-1) << "正在下载";
        QTest::newRow("transcoding") << int(DownloadStatus::downloading) << qint64(0) << qint64(0) << "服务端转码中……";
        // The byte counts are the same as in "three eighths", but a failed task shows no
        // percentage.
        QTest::newRow("failed") << int(DownloadStatus::failed) << qint64(3) << qint64(8) << "失败";
    }
    // Row a is stored as pending, and the status under test comes only through the bus. The text
    // of its row must therefore follow the posted progress and not the stored task.
    void rowTexts()
    {
        QFETCH(int, status);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        m_queue->store().insertDownloadTasks(
            {task("a", DownloadStatus::pending, 1), task("b", DownloadStatus::paused, 2)});
        DownloadsPageState page(*m_queue, *m_bus, {});
        page.open();
        DownloadTask progress = task("a", DownloadStatus(status), 1);
        progress.downloadedBytes = done;
        progress.totalBytes = total;
        m_bus->post(progress);
        // The page may get the posted event later, so the test waits until the page holds a
        // progress task.
        QVERIFY(QTest::qWaitFor([&] { return page.progressTask().has_value(); }, 2000));
        QCOMPARE(page.rowStatusText(page.tasks().at(0)), text);
        // The progress carries the id of a, so row b keeps the text of its own stored status.
        QCOMPARE(page.rowStatusText(page.tasks().at(1)), QStringLiteral("已暂停"));
        // Pending a counts as active and paused b does not. This holds in the "failed" row too: a
        // posted status does not lower the count.
        QCOMPARE(page.activeCount(), 1);
    }

    void actions()
    {
        // One page state goes through the whole life of two tasks, and each step starts from what
        // the last one left: none active, both active, none, one, one task removed, list empty.
        DownloadsPageState page(*m_queue, *m_bus, [this](const QString &t) { m_toasts << t; });
        page.open();
        // Nothing to act on: a toast, nothing else.
        run(page.toggleAllDownloads());
        run(page.clearAllDownloads());
        QCOMPARE(m_toasts, (QStringList{"暂无下载任务", "暂无下载任务"}));

        m_queue->store().insertDownloadTasks(
            {task("p", DownloadStatus::paused, 1), task("f", DownloadStatus::failed, 2)});
        // The tasks were put into the store behind the page's back, so the page has to read them
        // again.
        page.reload();
        QCOMPARE(page.activeCount(), 0); // the header offers start-all
        // With no active task the toggle starts them all, the failed one as well as the paused
        // one, which gives 2. The same call with 2 active pauses them, which gives 0.
        run(page.toggleAllDownloads());
        // run() waits for the task alone. The page's own list may change after that, so each
        // result is waited for too.
        QVERIFY(QTest::qWaitFor([&] { return page.activeCount() == 2; }, 2000));
        run(page.toggleAllDownloads()); // pause-all
        QVERIFY(QTest::qWaitFor([&] { return page.activeCount() == 0; }, 2000));
        // Both tasks are paused here, so toggling one makes exactly one active.
        run(page.toggleDownloadTask(page.tasks().first()));
        QVERIFY(QTest::qWaitFor([&] { return page.activeCount() == 1; }, 2000));
        run(page.removeDownloadTask(page.tasks().first()));
        QVERIFY(QTest::qWaitFor([&] { return page.tasks().size() == 1; }, 2000));
        run(page.clearAllDownloads());
        QVERIFY(QTest::qWaitFor([&] { return page.tasks().isEmpty(); }, 2000));
    }

    void pageShowsTheRows()
    {
        m_queue->store().insertDownloadTasks(
            {task("Song A", DownloadStatus::pending, 1), task("Song B", DownloadStatus::failed, 2)});
        // Declared before the page, so the page is destroyed while the context it was given still
        // exists.
        PagesFixture f;
        f.make();
        DownloadsPage page(f.context(), *m_queue);
        page.resize(720, 480);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QStringList texts;
        for (const QLabel *label : page.findChildren<QLabel *>())
            texts << label->text();
        // The heading counts the pending Song A as active and leaves out the failed Song B.
        QVERIFY(texts.contains(QStringLiteral("正在下载(1)")));
        QVERIFY(texts.contains(QStringLiteral("待下载")));
        QVERIFY(texts.contains(QStringLiteral("失败")));
        QStringList buttons;
        for (const QPushButton *b : page.findChildren<QPushButton *>())
            buttons << b->text();
        // One task is active, so the button offers to pause all; with none it would offer to
        // start.
        QVERIFY(buttons.contains(QStringLiteral("全部暂停")));
        QVERIFY(buttons.contains(QStringLiteral("全部取消")));
        // A picture of the page for whoever asks for one.
        if (const QByteArray dir = qgetenv("LUMORA_SHOTS_DIR"); !dir.isEmpty())
            page.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("downloads.png")));
    }

    void backgroundRows()
    {
        // One event is changed step by step. With `started` set the text gives the count of 3
        // songs, without it the same event reads as waiting, and a kind with no row of its own
        // gives no text at all.
        BackgroundTaskEvent e;
        e.kind = BackgroundTaskKind::downloadAudio;
        e.count = 3;
        e.started = true;
        QCOMPARE(backgroundTaskRowText(e), std::optional<QString>("正在下载 3 首歌曲"));
        e.started = false;
        QCOMPARE(backgroundTaskRowText(e), std::optional<QString>("等待下载"));
        e.kind = BackgroundTaskKind::loadingAlbum;
        QVERIFY(!backgroundTaskRowText(e));
        // The text is looked up when it is asked for, so the new locale applies at once.
        setAppLocale(AppLocale::En);
        QCOMPARE(backgroundTaskText(BackgroundTaskKind::downloadAudio), QStringLiteral("Audio download task"));
    }

    void qualityChips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<AudioQuality>>("chips");
        using Q = AudioQuality;
        // The lists are compared in order, so this is also the order of the chips on screen.
        const QList<Q> five{Q::origin, Q::high, Q::higher, Q::standard, Q::low};
        // The second chip here is `unknown`, which the dialog labels as the standard quality; see
        // the last check of qualityChips().
        QTest::newRow("AudioStation") << int(ServerKind::audioStation) << QList<Q>{Q::origin, Q::unknown};
        QTest::newRow("Subsonic") << int(ServerKind::subsonic) << five;
        QTest::newRow("Jellyfin") << int(ServerKind::jellyfin) << five;
    }
    void qualityChips()
    {
        QFETCH(int, kind);
        QFETCH(QList<AudioQuality>, chips);
        ScriptedPicker picker;
        DownloadDialogState dialog(
            {}, DownloadDialogState::Services(m_world->settings.settings(), *m_queue, picker, ServerKind(kind)));
        QCOMPARE(dialog.offeredQualities(), chips);
        // A stored quality the server kind does not offer selects no chip.
        m_world->settings.settings().transformSettings().lastDownloadAudioQuality = AudioQuality::higher;
        // The setting changes after the dialog is built, and selectedQuality() must follow it.
        // `higher` is among the five chips, so it is selected there; the AudioStation list of
        // `origin` and `unknown` lacks it, so nothing is.
        QCOMPARE(dialog.selectedQuality().has_value(), chips.contains(AudioQuality::higher));
        dialog.selectQuality(AudioQuality::origin);
        QCOMPARE(dialog.selectedQuality(), std::optional<AudioQuality>(AudioQuality::origin));
        QCOMPARE(DownloadDialogState::downloadQualityLabel(AudioQuality::unknown), QStringLiteral("标准"));
    }

    void startCountsWhatWasAdded()
    {
        Song done = makeSong("d");
        done.localInfo = LocalSongInfo("d");
        // The path is relative to the music folder, which is why the file is written there under
        // the same name.
        done.localInfo->cachedFilePath = QStringLiteral("d.mp3");
        QVERIFY(writeStorageFile(QDir(m_world->dir.paths().musicFolder).filePath("d.mp3"), 10));
        const Song fresh = makeSong("n");
        ScriptedPicker picker;
        QStringList success;
        int closed = 0;
        DownloadDialogState::Services s(m_world->settings.settings(), *m_queue, picker);
        s.close = [&] { ++closed; };
        s.showSuccess = [&](const QString &t) { success << t; };
        // Three entries, but one new download: `done` is in the list twice and has its file
        // already, so only `fresh` is added.
        DownloadDialogState dialog({done, fresh, done}, s);
        auto t = dialog.startDownloadOfDialog();
        QVERIFY(QTest::qWaitFor([&] { return t.isReady(); }, 2000));
        QCOMPARE(closed, 1);
        QCOMPARE(success, QStringList{"共添加 1 首歌曲到下载队列"});
        // The same services and the same queue serve a second dialog. A result of 0 is still
        // reported as a success and not as an error.
        DownloadDialogState again({done, fresh}, s);
        auto t2 = again.startDownloadOfDialog();
        QVERIFY(QTest::qWaitFor([&] { return t2.isReady(); }, 2000));
        QCOMPARE(success.last(), QStringLiteral("共添加 0 首歌曲到下载队列")); // fresh already queued
    }

    void changeLocation()
    {
        ScriptedPicker picker;
        QStringList errors;
        DownloadDialogState::Services s(m_world->settings.settings(), *m_queue, picker);
        s.musicFolder = m_world->dir.paths().musicFolder;
        s.showError = [&](const QString &t) { errors << t; };
        DownloadDialogState dialog({}, s);
        QCOMPARE(dialog.location(), m_world->dir.paths().musicFolder);

        // `answer` is still empty, so this is a cancelled choice: one error is shown, and the
        // title proves that the picker was asked.
        dialog.changeDownloadLocation(); // cancelled
        QCOMPARE(errors, QStringList{"未选择下载位置"});
        QCOMPARE(picker.titles, QStringList{"选择下载位置"});

        // The test does not create this folder, so a place that does not exist yet has to be
        // accepted.
        const QString chosen = m_world->dir.filePath("chosen");
        picker.answer = chosen;
        dialog.changeDownloadLocation();
        // A change has to reach three places: the dialog, the stored setting and the queue that
        // will write the files.
        QCOMPARE(dialog.location(), *picker.answer);
        QCOMPARE(m_world->settings.settings().transformSettings().lastDownloadPath, picker.answer);
        QCOMPARE(m_queue->downloadFolder(), *picker.answer);

        // A folder that cannot be made (its parent is a file): the old place stays.
        QVERIFY(writeStorageFile(m_world->dir.filePath("plainfile"), 10));
        picker.answer = m_world->dir.filePath("plainfile/sub");
        dialog.changeDownloadLocation();
        // One error from the cancelled choice and one from this folder; the successful change
        // between them added none.
        QCOMPARE(errors.size(), 2);
        QCOMPARE(dialog.location(), chosen);
        QCOMPARE(m_world->settings.settings().transformSettings().lastDownloadPath, std::optional<QString>(chosen));
    }

    // The sheet as the song menus show it: the chips of the server kind with
    // the stored one chosen, a chip tap saved at once, the start button.
    void dialogSheet_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("AudioStation") << int(ServerKind::audioStation) << QStringList{"无损（不转码）", "标准"};
        QTest::newRow("Navidrome") << int(ServerKind::navidrome)
                                   << QStringList{"无损（不转码）", "极高（320K）", "较高（256K）", "标准（192K）",
                                                  "较低（128K）"};
    }
    void dialogSheet()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, chips);
        // These settings belong to the rig and are the ones handed to the dialog. The fixture `f`
        // has settings of its own, which the chips do not depend on here.
        SettingsStore &settings = m_world->settings.settings();
        settings.serverConfig().apiType = ServerKind(kind);
        settings.transformSettings().lastDownloadAudioQuality = AudioQuality::origin;
        PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make(QSize(1280, 800));
        auto shown = showDownloadDialog(f.context(), {settings, *m_queue, m_rig->musicFolder()},
                                        {makeSong("x"), makeSong("y")});
        // The dialog host runs on the fixture's fake clock, so its time passes only when the test
        // moves it.
        f.clock.advance(std::chrono::milliseconds(DialogHost::kHideMs));
        QCoreApplication::processEvents();
        // content() is null while no dialog is up. The test then stops at the QVERIFY instead of
        // following a null pointer.
        auto *dialog = f.context().dialogs.content() ? f.context().dialogs.content()->findChild<DownloadDialog *>()
                                                     : nullptr;
        QVERIFY(dialog);
        QStringList labels, checked;
        QList<QPushButton *> buttons;
        for (QAbstractButton *b : dialog->findChild<QButtonGroup *>()->buttons()) {
            labels << b->text();
            buttons << qobject_cast<QPushButton *>(b);
            if (b->isChecked())
                checked << b->text();
        }
        QCOMPARE(labels, chips);
        QCOMPARE(checked, QStringList{"无损（不转码）"});
        // The tooltip carries the whole folder path.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("location"))->toolTip(), m_rig->musicFolder());

        buttons.last()->click(); // another chip: stored, the old one cleared
        // Each chip keeps its quality as a number in the "quality" property, which must match what
        // the click stored. For AudioStation the last chip is `unknown`, for Navidrome the 128K
        // one.
        QCOMPARE(int(settings.transformSettings().lastDownloadAudioQuality), buttons.last()->property("quality").toInt());
        QVERIFY(!buttons.first()->isChecked());
        buttons.last()->click(); // the chosen chip again stays chosen
        QVERIFY(buttons.last()->isChecked());
        if (const QByteArray dir = qgetenv("LUMORA_SHOTS_DIR"); !dir.isEmpty())
            f.root->shell().grab().save(
                QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("download-dialog-%1.png").arg(kind)));

        // Songs x and y are both new, so the notice counts 2 and the store holds 2 tasks. The
        // notice comes after the click has returned, hence the wait; by then the dialog must be
        // closed.
        f.context().dialogs.content()->findChild<QPushButton *>(QStringLiteral("startDownload"))->click();
        QTRY_COMPARE(f.context().notices.text(), QStringLiteral("共添加 2 首歌曲到下载队列"));
        QCOMPARE(f.context().notices.kind(), NoticeState::Kind::success);
        QVERIFY(!f.context().dialogs.visible());
        QCOMPARE(m_queue->store().loadDownloadTasks().size(), 2);
    }
};

// Q_OBJECT stands in a .cpp here, so the moc output has to be included after the class.
QTEST_MAIN(DownloadsPagesTest)
#include "tst_downloads.moc"
