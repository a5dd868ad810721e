#pragma once

#include "app/SmallViews.h"

#include <QWidget>

namespace lumora {

struct AppContext;

// "App Shortcuts" and "Home Shortcuts", each tile an action and its keys,
// from the key handler's own table.
QList<SettingsListPage::Section> shortcutSections();

// The page of "/settings/helps/shortcuts": it only lists the shortcuts.
class ShortcutsHelpPage : public QWidget {
    Q_OBJECT
public:
    ShortcutsHelpPage(AppContext &context, int bottomSpace, QWidget *parent = nullptr);
    const QList<SettingsListPage::Section> &sections() const { return m_list->sections(); }

private:
    SettingsListPage *m_list;
};

} // namespace lumora
