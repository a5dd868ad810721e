/*
 * Checks the theme from its colour arithmetic up to the notifier that applies it, and then the
 * localized texts and the icon font. A seed colour becomes a tonal palette, the light and dark
 * themes are built from such a seed, and the notifier picks one of them from the settings and the
 * system's dark flag. A theme change takes effect at once, but its event waits on the fake clock
 * and then on the Qt event loop. The current texts are global to the process, so the test that
 * sets them clears them again.
 */
#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/AppLocalization.h"
#include "app/AppTheme.h"
#include "app/AppThemeNotifier.h"
#include "app/ColorScheme.h"
#include "app/Icons.h"
#include "app/ShellSettings.h"
#include "app/TonalPalette.h"
#include "core/EventBus.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tonesAreOrderedByLightness()
    {
        const TonalPalette p = TonalPalette::fromColor(QColor::fromRgba(kDefaultPrimaryColor));
        // Starts below the lowest lightness, 0, so the first tone passes the order check as well.
        double last = -1;
        for (int t : {0, 10, 20, 40, 60, 80, 90, 100}) {
            const double l = lchFromColor(p.tone(t)).l;
            // The half point of slack absorbs rounding to 8-bit colour channels; the tones tested
            // lie at least 10 apart.
            QVERIFY2(l > last - 0.5, qPrintable(QStringLiteral("tone %1").arg(t)));
            QVERIFY(std::abs(l - t) < 1.5); // tone is L*, within rounding
            last = l;
        }
        // Both ends must be exact, with no tint of the seed left in white or black.
        QCOMPARE(p.tone(100), QColor(Qt::white));
        QCOMPARE(p.tone(0), QColor(Qt::black));
        // The hue survives the trip through the palette.
        QVERIFY(std::abs(lchFromColor(p.tone(40)).h - p.hue()) < 4);
    }

    void schemeKeepsContrastAndFixedBackgrounds()
    {
        for (bool dark : {false, true}) {
            const AppTheme t = dark ? buildDarkTheme(QColor::fromRgba(kDefaultPrimaryColor))
                                    : buildLightTheme(QColor::fromRgba(kDefaultPrimaryColor));
            // The background is a fixed constant per mode and does not follow the seed colour.
            QCOMPARE(t.pageBackground().rgba(), dark ? kDarkBackground : kLightBackground);
            QCOMPARE(t.palette().color(QPalette::Window).rgba(), dark ? kDarkBackground : kLightBackground);
            const double onPrimary = lchFromColor(t.scheme.onPrimary).l, primary = lchFromColor(t.scheme.primary).l;
            // Contrast is measured as a distance in lightness. The absolute value makes one check
            // serve both modes, whichever of the two colours is the lighter one.
            QVERIFY(std::abs(onPrimary - primary) >= 55);
            QCOMPARE(t.isDark(), dark);
            QVERIFY(t.styleSheet().contains(QStringLiteral("border-radius: 8px")));
        }
    }

    void themeModeFromType_data()
    {
        QTest::addColumn<ThemeType>("type");
        QTest::addColumn<ThemeMode>("mode");
        // The default type means dark; following the system needs systemTheme.
        QTest::newRow("default is dark") << ThemeType::defaultTheme << ThemeMode::dark;
        QTest::newRow("light") << ThemeType::lightTheme << ThemeMode::light;
        QTest::newRow("dark") << ThemeType::darkTheme << ThemeMode::dark;
        QTest::newRow("system follows") << ThemeType::systemTheme << ThemeMode::system;
    }
    void themeModeFromType()
    {
        QFETCH(ThemeType, type);
        QFETCH(ThemeMode, mode);
        QCOMPARE(themeModeFromSettings(type), mode);
    }

    void seedChoice()
    {
        // The colours of the value, the accent and the settings all differ, so a result shows
        // which source it came from.
        const AppThemeValue value{0xFF112233, ThemeMode::dark};
        const QColor accent(Qt::red);
        // No colour in the settings: the system accent wins when there is one.
        QCOMPARE(seedColorFor(std::nullopt, accent, value), accent);
        // The u suffix matches the unsigned type of rgba(), as QCOMPARE does not mix types.
        QCOMPARE(seedColorFor(std::nullopt, std::nullopt, value).rgba(), 0xFF112233u);
        // A colour in the settings: the notifier's colour even with an accent.
        QCOMPARE(seedColorFor(0xFF445566u, accent, value).rgba(), 0xFF112233u);
    }

    void notifierDefaultsAndSystemMode()
    {
        MemoryShellSettings settings;
        EventBus bus;
        test::FakeClock clock;
        AppThemeNotifier n(settings, bus, clock);
        QCOMPARE(n.value().primaryColor, kDefaultPrimaryColor);
        QCOMPARE(n.value().themeMode, ThemeMode::dark);
        QVERIFY(n.current().frosted); // the default theme
        QCOMPARE(n.lightTheme().scheme.seed.rgba(), kDefaultPrimaryColor);
        QCOMPARE(n.darkTheme().scheme.seed.rgba(), kDefaultPrimaryColor);

        settings.themeTypeValue = ThemeType::systemTheme;
        // Changing the settings object does not reach the notifier by itself; it has to be told to
        // read them again.
        n.reloadFromSettings();
        n.setSystemDark(false);
        QVERIFY(!n.current().isDark());
        n.setSystemDark(true);
        QVERIFY(n.current().isDark());
    }

    // The two waits run side by side, and a later change does not restart an earlier one. The
    // changes come at 0 and 300 ms: at 499 ms there is no event, at 500 ms the first arrives and
    // at 800 ms the second.
    void themeChangedEventEach500msAfterItsChange()
    {
        MemoryShellSettings settings;
        EventBus bus;
        test::FakeClock clock;
        AppThemeNotifier n(settings, bus, clock);
        int events = 0;
        onEvent<ThemeChangedEvent>(bus, this, [&](const ThemeChangedEvent &) { ++events; });
        n.applyThemeChange({0xFF00FF00, ThemeMode::light});
        // The theme itself has switched already; just the event is delayed.
        QCOMPARE(n.current().isDark(), false);
        clock.advance(300ms);
        n.applyThemeChange({0xFF0000FF, ThemeMode::dark});
        clock.advance(199ms);
        // Runs the event loop so that an event posted too early would be counted before the check
        // for 0.
        QCoreApplication::processEvents();
        QCOMPARE(events, 0);
        clock.advance(1ms);
        QTRY_COMPARE(events, 1);
        clock.advance(300ms);
        QTRY_COMPARE(events, 2);
    }

    // Both separators, _ and -, are accepted, and a region or script after a supported language
    // does no harm. The label is left empty in the unsupported rows because it is not compared
    // there.
    void locales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("typeLabel");
        QTest::newRow("zh") << "zh" << true << "类型";
        QTest::newRow("zh_Hant_TW") << "zh_Hant_TW" << true << "类型";
        QTest::newRow("zh-CN") << "zh-CN" << true << "类型";
        QTest::newRow("en_GB") << "en_GB" << true << "Type";
        QTest::newRow("iw is he") << "iw" << false << "";
        QTest::newRow("fr") << "fr_FR" << false << "";
    }
    void locales()
    {
        QFETCH(QString, locale);
        QFETCH(bool, supported);
        QFETCH(QString, typeLabel);
        QCOMPARE(isSupportedLocale(locale), supported);
        // The result holds either texts or a failure, so ok() is checked before one of them is
        // read.
        const auto texts = loadAppLocalizations(locale);
        QCOMPARE(texts.ok(), supported);
        if (supported)
            QCOMPARE(texts->typeLabel, typeLabel);
        else
            QVERIFY(texts.failure().message.contains(QStringLiteral("unsupported locale \"%1\"").arg(locale)));
    }

    void chineseTextBeforeTextsLoad()
    {
        // Starts from a state with no texts set, in which the Chinese entry, the first of the
        // pair, is chosen.
        setCurrentTexts(std::nullopt);
        QCOMPARE(textByCurrentSet({"复制成功", "Copy Success"}), QStringLiteral("复制成功"));
        setCurrentTexts(AppTexts::english());
        QCOMPARE(textByCurrentSet({"复制成功", "Copy Success"}), QStringLiteral("Copy Success"));
        // Clears the global texts again, so the tests that follow do not run with the English set.
        setCurrentTexts(std::nullopt);
    }

    void iconFontLoads()
    {
        // An empty path means that the font is not on this machine; the test is then skipped, not
        // failed.
        if (iconFontPath().isEmpty())
            QSKIP("fonts-material-design-icons-iconfont is not installed");
        // The font has to be loaded first, because the family list is read from the font database
        // afterwards.
        QVERIFY(loadIconFont());
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
