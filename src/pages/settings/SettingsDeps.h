#pragma once

#include "app/OptionListDialog.h"
#include "core/Enums.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

namespace lumora {

class Clock;
class DialogHost;
class EventBus;
class NoticeState;
class SettingsStore;

// A choice list to show: the title, the rows and what a chosen row does.
struct OptionChoice {
    QString title;
    QList<OptionItem> items;
    std::function<void(int index)> onChosen;
};

// What every settings page's logic works with. The references are what a
// page cannot work without; the hooks reach the app's other sides.
struct SettingsDeps {
    SettingsStore &settings;
    EventBus &bus;
    Clock &clock;
    DialogHost &dialogs;
    NoticeState &notices;

    // Pushes a route (a page over the current one).
    std::function<void(const QString &location)> pushRoute;
    // Opens an outside address with the desktop's handler.
    std::function<void(const QString &link)> openLink;
    // Shows a choice list; unset: an OptionListDialog on the dialog host.
    std::function<void(OptionChoice)> showOptions;
    // Shows a widget on the dialog host (tests keep it instead).
    std::function<void(QWidget *content, bool centered)> showDialog;

    void options(OptionChoice choice) const;
    void dialog(QWidget *content, bool centered = false) const;
    // Closes the shown dialog (the host's close).
    void closeDialog() const;
    void push(const QString &location) const
    {
        if (pushRoute)
            pushRoute(location);
    }
    void link(const QString &address) const;
};

// The row check icon for the current value.
char16_t checkGlyph();

// A choice list of every value of an enumeration, in index order, labelled by
// `label`, the current value checked; a choice closes the dialog, then `chosen`.
template <typename E>
OptionChoice enumChoice(const QString &title, E current, QString (*label)(E), std::function<void(E)> chosen,
                        const SettingsDeps &deps)
{
    OptionChoice c;
    c.title = title;
    for (int i = 0; i < enumCount<E>(); ++i)
        c.items.append(OptionItem{label(E(i)), 0, E(i) == current ? checkGlyph() : char16_t(0), i});
    c.onChosen = [chosen, deps](int index) {
        if (index < 0 || index >= enumCount<E>())
            return;
        deps.closeDialog();
        chosen(E(index));
    };
    return c;
}

} // namespace lumora
