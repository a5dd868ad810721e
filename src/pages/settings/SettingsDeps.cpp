/*
 * Sends a page's request for a choice list, a dialog or a link to the matching hook if one is set,
 * else to the app's own way of doing it.
 */
#include "pages/settings/SettingsDeps.h"

#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"

namespace lumora {

void SettingsDeps::options(OptionChoice choice) const
{
    if (showOptions) {
        showOptions(std::move(choice));
        return;
    }
    // Goes through dialog(), so a set showDialog hook also gets this list.
    auto *list = new OptionListDialog(choice.title, choice.items, choice.onChosen);
    dialog(list, false);
}

void SettingsDeps::dialog(QWidget *content, bool centered) const
{
    if (showDialog) {
        showDialog(content, centered);
        return;
    }
    (void)dialogs.show(content, centered);
}

void SettingsDeps::closeDialog() const
{
    dialogs.close();
}

void SettingsDeps::link(const QString &address) const
{
    if (openLink)
        openLink(address);
    else
        lumora::openLink(address);
}

char16_t checkGlyph()
{
    return icon::check;
}

} // namespace lumora
