/*
 * Checks lyric font size, colour and empty-line choices from the call down to the stored text.
 * Option rows are built from the settings, a choice goes in through LyricStyleActions, and its
 * results are read back from the theme settings, the rebuild counter, the bus and the notices.
 * Each test builds its own Rig, so no setting or counter carries over to the next. Bus events are
 * counted only after processEvents has run.
 */
#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/LyricStyleDialogs.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "app/Icons.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/SettingsFixture.h"

#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

class TestLyricStyle : public QObject {
    Q_OBJECT

    struct Rig {
        // Members are built in the order written: the clock comes first because the fixture,
        // dialogs and notices take it, and actions last because it is handed the others.
        test::FakeClock clock;
        test::SettingsFixture fixture{clock};
        EventBus bus;
        DialogHost dialogs{clock};
        NoticeState notices{clock};
        int rebuilds = 0;
        int settingsEvents = 0;
        LyricStyleActions actions{dialogs, fixture.settings(), bus, notices, [this] { ++rebuilds; },
                                  [] { return QColor(Qt::cyan); }};
        Rig()
        {
            // This lambda and the rebuild callback hold `this`, so a Rig must stay at the address
            // where it was built.
            onEvent<SettingsChangedEvent>(bus, &dialogs, [this](const SettingsChangedEvent &) { ++settingsEvents; });
        }
        ThemeSettings &theme() { return fixture.settings().themeSettings(); }
        // The saved text, not the object in memory, so a test can tell that a change was really
        // written.
        QString stored() { return fixture.preferences().value(QStringLiteral("theme_settings")); }
    };

    // Gives every checked row instead of the first, so both a missing check and a second one fail
    // the comparison.
    static QList<int> checked(const QList<OptionItem> &items)
    {
        QList<int> out;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].icon == icon::check)
                out << i;
        return out;
    }

private Q_SLOTS:
    // Labels and notice texts are compared in English below.
    void initTestCase() { setAppLocale(AppLocale::En); }

    void fontSizeChecks_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QList<int>>("checks");
        QTest::newRow("default") << 16.0 << QList<int>{0};
        QTest::newRow("large") << 20.0 << QList<int>{3};
        // 15 matches none of the five rows, so no row is checked, not even the nearest.
        QTest::newRow("set elsewhere") << 15.0 << QList<int>{};
    }
    void fontSizeChecks()
    {
        QFETCH(double, size);
        QFETCH(QList<int>, checks);
        Rig rig;
        // Set directly, past chooseLyricFontSize, to test the building of the rows alone.
        rig.theme().playingLyricTextSize = size;
        const QList<OptionItem> items = lyricFontSizeOptions(rig.fixture.settings());
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[4].label, QStringLiteral("Extremely Large"));
        QCOMPARE(checked(items), checks);
    }

    void choosingAFontSizeStoresSavesAndTells()
    {
        Rig rig;
        chooseLyricFontSize(rig.actions, 4);
        QCOMPARE(rig.theme().playingLyricTextSize, 24.0);
        QVERIFY(rig.stored().contains(QStringLiteral("\"playingLyricTextSize\":24")));
        QCOMPARE(rig.rebuilds, 1);
        QCoreApplication::processEvents();
        QCOMPARE(rig.settingsEvents, 1);
        chooseLyricFontSize(rig.actions, 9); // no such row
        QCOMPARE(rig.rebuilds, 1);
    }

    void colourRows()
    {
        Rig rig;
        QCOMPARE(lyricColourOptions(rig.fixture.settings()).size(), 18);
        // White is the stored default; the primary colour's row is the one for none.
        QCOMPARE(checked(lyricColourOptions(rig.fixture.settings())), QList<int>{1});
        chooseLyricColour(rig.actions, 0);
        QVERIFY(!rig.theme().playingLyricColor);
        QCOMPARE(checked(lyricColourOptions(rig.fixture.settings())), QList<int>{0});
        chooseLyricColour(rig.actions, 2);
        // With full alpha the value is 4294198070, too big for a signed 32-bit int, hence qint64.
        QCOMPARE(rig.theme().playingLyricColor, std::optional<qint64>(0xFFF44336));
        QCOMPARE(checked(lyricColourOptions(rig.fixture.settings())), QList<int>{2});
        QCoreApplication::processEvents();
        QCOMPARE(rig.settingsEvents, 2);
        QCOMPARE(rig.rebuilds, 2);
    }

    void ignoreEmptyLineToastsAndPostsNothing()
    {
        Rig rig;
        onIgnoreEmptyLineChanged(rig.actions, false);
        QVERIFY(!rig.theme().ignoreEmptyLine);
        QVERIFY(rig.stored().contains(QStringLiteral("\"ignoreEmptyLine\":false")));
        QCOMPARE(rig.notices.kind(), NoticeState::Kind::success);
        QCOMPARE(rig.notices.text(), QStringLiteral("Operation successful"));
        // Runs the loop first, so that a posted event would have been counted before the zero is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(rig.settingsEvents, 0);
        QCOMPARE(rig.rebuilds, 1);
    }

    void dialogsShowTheirRows()
    {
        Rig rig;
        showLyricColourDialog(rig.actions);
        auto *dialog = qobject_cast<OptionListDialog *>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->itemCount(), 18);
        showLyricFontSizeDialog(rig.actions);
        rig.clock.advance(500ms);
        QCoreApplication::processEvents();
        // Fetched anew, since the second dialog takes the place of the first; 5 rows against 18
        // tells them apart.
        dialog = qobject_cast<OptionListDialog *>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->itemCount(), 5);
    }
};

QTEST_MAIN(TestLyricStyle)
#include "tst_lyricstyle.moc"
