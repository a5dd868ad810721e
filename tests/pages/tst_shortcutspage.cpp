// The shortcuts page lists the key handler's own table, in both text sets,
// and every listed key does what its tile says.
#include "app/KeyboardShortcuts.h"
#include "core/Texts.h"
#include "pages/shortcuts/ShortcutsHelpPage.h"

#include "PagesFixture.h"

#include <QTest>

using namespace lumora;

Q_DECLARE_METATYPE(ShortcutAction)

namespace {
using Rows = QList<std::pair<QString, QString>>;
// Flattens a section to its title and value pairs in tile order, so one comparison catches a wrong
// word, a missing tile or a changed order. Descriptions are left out here, which is why the note
// is checked separately.
Rows rowsOf(const SettingsListPage::Section &section)
{
    Rows out;
    for (const auto &tile : section.tiles)
        out.append({tile.title, tile.value});
    return out;
}
} // namespace

class TestShortcutsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theListedShortcuts_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<Rows>("app");
        QTest::addColumn<Rows>("home");
        QTest::addColumn<QString>("note");
        QTest::newRow("zh") << true << QStringList{"应用内快捷键", "主页快捷键"}
                            << Rows{{"播放/暂停", "空格键"},
                                    {"上一首", "Ctrl + ←"},
                                    {"下一首", "Ctrl + →"},
                                    {"音量加", "Ctrl + ↑"},
                                    {"音量减", "Ctrl + ↓"},
                                    {"收藏/取消收藏", "Ctrl + L"},
                                    {"进入播放页面", "Alt + 空格键"},
                                    {"返回上级页面", "Alt + ←"}}
                            << Rows{{"进入搜索页面", "🔍"}}
                            << "请注意：应用内弹出虚拟键盘后，空格键可能不会生效。";
        QTest::newRow("en") << false << QStringList{"App Shortcuts", "Home Shortcuts"}
                            << Rows{{"Play/Pause", "Space"},
                                    {"Previous", "Ctrl + ←"},
                                    {"Next", "Ctrl + →"},
                                    {"Volume Up", "Ctrl + ↑"},
                                    {"Volume Down", "Ctrl + ↓"},
                                    {"Favorite/Unfavorite", "Ctrl + L"},
                                    {"Enter Playing Page", "Alt + Space"},
                                    {"Back to Previous Page", "Alt + ←"}}
                            << Rows{{"Enter Search Page", "🔍"}}
                            << "Note: The space key may not work when the virtual keyboard pops up in the app.";
    }
    void theListedShortcuts()
    {
        QFETCH(bool, zh);
        QFETCH(QStringList, sections);
        QFETCH(Rows, app);
        QFETCH(Rows, home);
        QFETCH(QString, note);
        // The locale is a setting of the whole process, so each row sets its own before the page
        // is built; otherwise the second row could be read in the first row's language.
        setAppLocale(zh ? AppLocale::Zh : AppLocale::En);
        test::PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/");
        f.make();
        // The page is built from the fixture's context, so the fixture is declared first and
        // outlives it.
        ShortcutsHelpPage page(f.context(), 0);
        const auto &listed = page.sections();
        // A failed comparison returns from the test, so the indexing below runs only with two
        // sections present.
        QCOMPARE(listed.size(), 2);
        QCOMPARE((QStringList{listed[0].title, listed[1].title}), sections);
        QCOMPARE(rowsOf(listed[0]), app);
        QCOMPARE(rowsOf(listed[1]), home);
        // Only the last tile of the first section carries the note.
        for (int i = 0; i < listed[0].tiles.size(); ++i)
            QCOMPARE(listed[0].tiles[i].description.has_value(), i == listed[0].tiles.size() - 1);
        // The tile comparison above has already proved eight tiles, so last() has an element, and
        // the loop has proved that index 7 holds a description, so value() has something to
        // return.
        QCOMPARE(listed[0].tiles.last().description.value(), note);
    }

    // Each entry's key, with either Control or either Alt, is the entry's action.
    void everyEntryIsWhatTheHandlerDoes()
    {
        for (const ShortcutEntry &entry : shortcutTable()) {
            QCOMPARE(shortcutFor(entry.key, entry.modifier, false), entry.action);
            if (entry.modifier != Qt::NoModifier) {
                // An extra Shift must not change the result: Ctrl + Shift + L still gives the
                // action of Ctrl + L.
                QCOMPARE(shortcutFor(entry.key, entry.modifier | Qt::ShiftModifier, false), entry.action);
                // Without its modifier the key must not give this entry's action, though it may
                // give another: Space alone is play/pause while Alt + Space opens the playing
                // page. Hence the test for inequality rather than for no action. Entries with no
                // modifier skip this, as it would contradict the first check.
                QCOMPARE(shortcutFor(entry.key, Qt::NoModifier, false) == entry.action, false);
            }
        }
    }
};

QTEST_MAIN(TestShortcutsPage)
#include "tst_shortcutspage.moc"
