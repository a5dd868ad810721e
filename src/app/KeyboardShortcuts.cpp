/*
 * Turns key presses in one window into calls of the hooks its owner supplies. eventFilter() picks
 * the presses that count, shortcutFor() looks them up in the shared table and run() checks the
 * conditions and calls the hook. A press that matches an action is consumed whether or not its
 * hook ran.
 */
#include "app/KeyboardShortcuts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace lumora {

namespace {
QString spaceName(bool zh)
{
    return zh ? QStringLiteral("空格键") : QStringLiteral("Space");
}
} // namespace

QString ShortcutEntry::keysText() const
{
    return appLocale() == AppLocale::Zh ? keysZh : keysEn;
}

const QList<ShortcutEntry> &shortcutTable()
{
    using A = ShortcutAction;
    static const QString left = QStringLiteral("Ctrl + \u2190"), right = QStringLiteral("Ctrl + \u2192"),
                         up = QStringLiteral("Ctrl + \u2191"), down = QStringLiteral("Ctrl + \u2193"),
                         fav = QStringLiteral("Ctrl + L"), back = QStringLiteral("Alt + \u2190"),
                         search = QStringLiteral("\U0001F50D");
    // Built on the first call and kept, so the returned reference stays valid. A key may appear
    // twice with different modifiers (Space alone and with Alt), but each pair of key and modifier
    // must stay unique, because the lookup stops at the first match.
    static const QList<ShortcutEntry> table = {
        {A::playPause, Qt::Key_Space, Qt::NoModifier, {"播放/暂停", "Play/Pause"}, spaceName(true), spaceName(false)},
        {A::previous, Qt::Key_Left, Qt::ControlModifier, {"上一首", "Previous"}, left, left},
        {A::next, Qt::Key_Right, Qt::ControlModifier, {"下一首", "Next"}, right, right},
        {A::volumeUp, Qt::Key_Up, Qt::ControlModifier, {"音量加", "Volume Up"}, up, up},
        {A::volumeDown, Qt::Key_Down, Qt::ControlModifier, {"音量减", "Volume Down"}, down, down},
        {A::favourite, Qt::Key_L, Qt::ControlModifier, {"收藏/取消收藏", "Favorite/Unfavorite"}, fav, fav},
        {A::openNowPlaying, Qt::Key_Space, Qt::AltModifier, {"进入播放页面", "Enter Playing Page"},
         QStringLiteral("Alt") + QStringLiteral(" + ") + spaceName(true),
         QStringLiteral("Alt") + QStringLiteral(" + ") + spaceName(false)},
        {A::back, Qt::Key_Left, Qt::AltModifier, {"返回上级页面", "Back to Previous Page"}, back, back, false,
         TextPair{"请注意：应用内弹出虚拟键盘后，空格键可能不会生效。",
                  "Note: The space key may not work when the virtual keyboard pops up in the app."}},
        {A::search, Qt::Key_Search, Qt::NoModifier, {"进入搜索页面", "Enter Search Page"}, search, search, true},
    };
    return table;
}

ShortcutAction shortcutFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // Ctrl wins over Alt; other modifiers do not matter.
    const Qt::KeyboardModifier held = (modifiers & Qt::ControlModifier) ? Qt::ControlModifier
                                      : (modifiers & Qt::AltModifier) ? Qt::AltModifier
                                                                      : Qt::NoModifier;
    // With Ctrl and Alt both held, Left therefore means previous and not back; Shift + Space still
    // counts as plain Space.
    ShortcutAction action = ShortcutAction::none;
    for (const ShortcutEntry &entry : shortcutTable())
        if (entry.key == key && entry.modifier == held) {
            action = entry.action;
            break;
        }
    if (!autoRepeat)
        return action;
    switch (action) {
    case ShortcutAction::previous:
    case ShortcutAction::next:
    case ShortcutAction::volumeUp:
    case ShortcutAction::volumeDown:
        return action;
    // A repeat of any other key becomes none, so eventFilter() lets it through: holding Ctrl + L
    // toggles once, and the repeats go on to the focused widget.
    default:
        return ShortcutAction::none;
    }
}

KeyboardShortcuts::KeyboardShortcuts(QWidget &window, Hooks hooks, QObject *parent)
    : QObject(parent), m_window(window), m_hooks(std::move(hooks))
{
    // Installed on the application, the filter sees the events of every object in the GUI thread,
    // which is why eventFilter() narrows them down. The QApplication must exist by now.
    qApp->installEventFilter(this);
}

KeyboardShortcuts::~KeyboardShortcuts()
{
    // qApp is null once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardShortcuts::textFieldHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // Only the class is tested, so a read-only line edit counts as a text field as well.
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QAbstractSpinBox *>(focus))
        return true;
    auto *combo = qobject_cast<QComboBox *>(focus);
    // A combo box takes typed text only when it is editable; otherwise the shortcuts stay active
    // on it.
    return combo && combo->isEditable();
}

bool KeyboardShortcuts::run(ShortcutAction action)
{
    // Calling an empty std::function throws, so an unset hook is reported as "did nothing"
    // instead.
    const auto call = [](const std::function<void()> &f) {
        if (!f)
            return false;
        f();
        return true;
    };
    // An unset playerReady hook counts as not ready, which keeps volume and play/pause off. The
    // skips do not depend on it.
    const bool ready = m_hooks.playerReady && m_hooks.playerReady();
    switch (action) {
    case ShortcutAction::none:
        return false;
    case ShortcutAction::previous:
        return call(m_hooks.previous);
    case ShortcutAction::next:
        return call(m_hooks.next);
    case ShortcutAction::volumeUp:
        return ready && call(m_hooks.volumeUp);
    case ShortcutAction::volumeDown:
        return ready && call(m_hooks.volumeDown);
    case ShortcutAction::favourite:
        return call(m_hooks.toggleFavourite);
    case ShortcutAction::back:
        // Without a canGoBack hook the action does nothing; goBack runs only after canGoBack has
        // agreed. Search follows the same pattern with atHome.
        return m_hooks.canGoBack && m_hooks.canGoBack() && call(m_hooks.goBack);
    case ShortcutAction::openNowPlaying:
        return call(m_hooks.openNowPlaying);
    case ShortcutAction::playPause:
        return ready && call(m_hooks.playPause);
    case ShortcutAction::search:
        return m_hooks.atHome && m_hooks.atHome() && call(m_hooks.openSearch);
    }
    return false;
}

bool KeyboardShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Key events also pass through objects that are no widgets, such as the native QWindow; the
    // cast gives null for those and they go on untouched.
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only keys meant for the main window's own widgets, each once (the
    // filter sees the event again as it travels up to the parents).
    if (!widget || widget->window() != &m_window
        || (widget != QApplication::focusWidget() && widget != &m_window))
        return false;
    // Returning false hands the key to the field, so Space types a blank there and Ctrl + Left
    // moves the cursor.
    if (textFieldHasFocus())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const ShortcutAction action = shortcutFor(key->key(), key->modifiers(), key->isAutoRepeat());
    if (action == ShortcutAction::none)
        return false;
    // The result is ignored on purpose of the return below: a volume key pressed before the player
    // is ready is still consumed and does not reach the focused widget.
    run(action);
    return true;
}

} // namespace lumora
