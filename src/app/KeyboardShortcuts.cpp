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

ShortcutAction shortcutFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    ShortcutAction action = ShortcutAction::none;
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Left:
            action = ShortcutAction::previous;
            break;
        case Qt::Key_Right:
            action = ShortcutAction::next;
            break;
        case Qt::Key_Up:
            action = ShortcutAction::volumeUp;
            break;
        case Qt::Key_Down:
            action = ShortcutAction::volumeDown;
            break;
        case Qt::Key_L:
            action = ShortcutAction::favourite;
            break;
        default:
            break;
        }
    } else if (modifiers & Qt::AltModifier) {
        if (key == Qt::Key_Left)
            action = ShortcutAction::back;
        else if (key == Qt::Key_Space)
            action = ShortcutAction::openNowPlaying;
    } else if (key == Qt::Key_Space) {
        action = ShortcutAction::playPause;
    } else if (key == Qt::Key_Search) {
        action = ShortcutAction::search;
    }
    if (!autoRepeat)
        return action;
    switch (action) {
    case ShortcutAction::previous:
    case ShortcutAction::next:
    case ShortcutAction::volumeUp:
    case ShortcutAction::volumeDown:
        return action;
    default:
        return ShortcutAction::none;
    }
}

KeyboardShortcuts::KeyboardShortcuts(QWidget &window, Hooks hooks, QObject *parent)
    : QObject(parent), m_window(window), m_hooks(std::move(hooks))
{
    qApp->installEventFilter(this);
}

KeyboardShortcuts::~KeyboardShortcuts()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardShortcuts::textFieldHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QAbstractSpinBox *>(focus))
        return true;
    auto *combo = qobject_cast<QComboBox *>(focus);
    return combo && combo->isEditable();
}

bool KeyboardShortcuts::run(ShortcutAction action)
{
    const auto call = [](const std::function<void()> &f) {
        if (!f)
            return false;
        f();
        return true;
    };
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
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only keys meant for the main window's own widgets, each once (the
    // filter sees the event again as it travels up to the parents).
    if (!widget || widget->window() != &m_window || widget != QApplication::focusWidget()
                                                      && widget != &m_window)
        return false;
    if (textFieldHasFocus())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const ShortcutAction action = shortcutFor(key->key(), key->modifiers(), key->isAutoRepeat());
    if (action == ShortcutAction::none)
        return false;
    run(action);
    return true;
}

} // namespace lumora
