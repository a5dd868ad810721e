#pragma once

#include "core/Texts.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace lumora {

enum class ShortcutAction {
    none, previous, next, volumeUp, volumeDown, favourite, back, openNowPlaying, playPause, search
};

// One shortcut: the key with Ctrl, Alt or neither, and how the shortcuts
// page names it. The page and the key handler read the same table.
struct ShortcutEntry {
    ShortcutAction action;
    int key;
    Qt::KeyboardModifier modifier; // Qt::ControlModifier, Qt::AltModifier or Qt::NoModifier
    TextPair title;
    QString keysZh, keysEn;
    bool homeOnly = false; // the home page's section
    std::optional<TextPair> note;

    QString keysText() const;
};
// In the order the shortcuts page lists them.
const QList<ShortcutEntry> &shortcutTable();

// Which action a key press asks for. Presses only: a release never acts, and
// of the held-key repeats only the skips and the volume steps act, so Space,
// Ctrl+L and Alt+Space run once per press.
ShortcutAction shortcutFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// The main window's keyboard shortcuts: an application event filter that
// handles the keys of the window's widgets, after a focused text field (which
// types its blanks and moves its cursor itself).
class KeyboardShortcuts : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> volumeUp;
        std::function<void()> volumeDown;
        std::function<void()> toggleFavourite;
        std::function<bool()> canGoBack;
        std::function<void()> goBack;
        std::function<void()> openNowPlaying;
        std::function<void()> playPause;
        // The search page opens only from the home location "/".
        std::function<bool()> atHome;
        std::function<void()> openSearch;
        // Before the player side is ready the volume and play/pause keys do nothing.
        std::function<bool()> playerReady;
    };

    KeyboardShortcuts(QWidget &window, Hooks hooks, QObject *parent = nullptr);
    ~KeyboardShortcuts() override;

    // Runs the action; false when it did nothing.
    bool run(ShortcutAction action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool textFieldHasFocus() const;

    QWidget &m_window;
    Hooks m_hooks;
};

} // namespace lumora
