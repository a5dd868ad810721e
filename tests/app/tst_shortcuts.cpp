// The keyboard shortcuts: the decision table, and key events on a real
// window with a focused button or text field.
#include "app/KeyboardShortcuts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace lumora;
using A = ShortcutAction;

// Lets the enum travel through QVariant, which addColumn and QFETCH use for the action column. The
// macro belongs at global scope, ahead of the first use of the type in a test table.
Q_DECLARE_METATYPE(ShortcutAction)

class ShortcutsTest : public QObject {
    Q_OBJECT

    struct Rig {
        // The window sits inside the Rig and owns the button and the field as Qt children, so the
        // two raw pointers are valid exactly as long as the Rig is.
        QWidget window;
        QPushButton *button = nullptr;
        QLineEdit *field = nullptr;
        // Log of the actions run, in order. Comparing the whole list also catches an action that
        // ran twice or should not have run.
        QList<A> ran;
        // The query hooks read these flags when they are called, so a test can flip one between
        // two key presses.
        bool ready = true, home = true, canBack = false;
        // Declared last and so destroyed first, while the window it was given still exists.
        std::unique_ptr<KeyboardShortcuts> shortcuts;

        // The hooks capture this, so a Rig has to stay where it was built and must not be copied
        // or moved.
        Rig()
        {
            auto *column = new QVBoxLayout(&window);
            button = new QPushButton(QStringLiteral("button"), &window);
            field = new QLineEdit(&window);
            column->addWidget(button);
            column->addWidget(field);
            KeyboardShortcuts::Hooks h;
            h.previous = [this] { ran << A::previous; };
            h.next = [this] { ran << A::next; };
            h.volumeUp = [this] { ran << A::volumeUp; };
            h.volumeDown = [this] { ran << A::volumeDown; };
            h.toggleFavourite = [this] { ran << A::favourite; };
            h.canGoBack = [this] { return canBack; };
            h.goBack = [this] { ran << A::back; };
            h.openNowPlaying = [this] { ran << A::openNowPlaying; };
            h.playPause = [this] { ran << A::playPause; };
            h.atHome = [this] { return home; };
            h.openSearch = [this] { ran << A::search; };
            h.playerReady = [this] { return ready; };
            shortcuts = std::make_unique<KeyboardShortcuts>(window, h);
            window.show();
            // Key focus goes to widgets of the active window, so the window is activated before a
            // test calls setFocus.
            QApplication::setActiveWindow(&window);
        }
    };

private Q_SLOTS:
    // The repeat column stands for a key held down. Skipping to the next song and raising the
    // volume accept repeats; favourite, now playing and play/pause do not, so holding their keys
    // cannot toggle back and forth.
    void table_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<A>("action");
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, none = Qt::NoModifier;
        QTest::newRow("ctrl left") << int(Qt::Key_Left) << ctrl << false << A::previous;
        QTest::newRow("ctrl right held") << int(Qt::Key_Right) << ctrl << true << A::next;
        QTest::newRow("ctrl up held") << int(Qt::Key_Up) << ctrl << true << A::volumeUp;
        QTest::newRow("ctrl down") << int(Qt::Key_Down) << ctrl << false << A::volumeDown;
        QTest::newRow("ctrl L") << int(Qt::Key_L) << ctrl << false << A::favourite;
        QTest::newRow("ctrl L held") << int(Qt::Key_L) << ctrl << true << A::none;
        QTest::newRow("alt left") << int(Qt::Key_Left) << alt << false << A::back;
        QTest::newRow("alt space") << int(Qt::Key_Space) << alt << false << A::openNowPlaying;
        QTest::newRow("alt space held") << int(Qt::Key_Space) << alt << true << A::none;
        QTest::newRow("space") << int(Qt::Key_Space) << none << false << A::playPause;
        QTest::newRow("space held") << int(Qt::Key_Space) << none << true << A::none;
        // Modifiers have to match exactly: Space has a meaning alone and with Alt, but none with
        // Ctrl. The search key likewise works just without Ctrl.
        QTest::newRow("ctrl space") << int(Qt::Key_Space) << ctrl << false << A::none;
        QTest::newRow("search key") << int(Qt::Key_Search) << none << false << A::search;
        QTest::newRow("ctrl search key") << int(Qt::Key_Search) << ctrl << false << A::none;
        QTest::newRow("plain left") << int(Qt::Key_Left) << none << false << A::none;
    }
    void table()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(A, action);
        QCOMPARE(shortcutFor(key, Qt::KeyboardModifiers(modifiers), repeat), action);
    }

    void keysOnTheWindow()
    {
        Rig rig;
        rig.button->setFocus();
        // keyClick sends a press and a release, and the focused button would normally take Space
        // as its own click. The exact list below shows that the pair yields one playPause.
        QTest::keyClick(rig.button, Qt::Key_Space);
        QTest::keyClick(rig.button, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(rig.button, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(rig.ran, (QList<A>{A::playPause, A::next, A::favourite}));

        // Letting go of Ctrl while Space is held toggles nothing.
        rig.ran.clear();
        // These releases come without a press, so an action bound to letting go of a key would
        // show up here.
        QTest::keyRelease(rig.button, Qt::Key_Control);
        QTest::keyRelease(rig.button, Qt::Key_Space);
        QVERIFY(rig.ran.isEmpty());

        // Nothing to go back to; away from home no search; player not ready.
        QTest::keyClick(rig.button, Qt::Key_Left, Qt::AltModifier);
        rig.home = false;
        QTest::keyClick(rig.button, Qt::Key_Search);
        // With the player not ready, both play/pause and the volume key are ignored.
        rig.ready = false;
        QTest::keyClick(rig.button, Qt::Key_Space);
        QTest::keyClick(rig.button, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(rig.ran.isEmpty());
        // The ready flag is still false here, yet back and previous both run: going back depends
        // on canGoBack alone, and previous does not wait for the player.
        rig.canBack = true;
        QTest::keyClick(rig.button, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(rig.button, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(rig.ran, (QList<A>{A::back, A::previous}));
    }

    // A focused text field takes its keys: a blank, cursor moves.
    void aTextFieldTypesFirst()
    {
        Rig rig;
        rig.field->setFocus();
        QTest::keyClicks(rig.field, QStringLiteral("a b"));
        QCOMPARE(rig.field->text(), QStringLiteral("a b"));
        // In the table Ctrl+Left means previous, but the field uses it to move by a word: the
        // cursor goes from 3, the end of "a b", to 2, the start of "b".
        QTest::keyClick(rig.field, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(rig.field->cursorPosition(), 2);
        QVERIFY(rig.ran.isEmpty());
    }
};

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
