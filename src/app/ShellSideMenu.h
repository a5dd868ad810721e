#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace lumora {

class AppThemeNotifier;
class ShellMenuState;

// The 70 px column of the shell: discover, mine, settings and downloads, the
// selected one on a rounded highlight. Shows ShellMenuState.
class ShellSideMenu : public QWidget {
    Q_OBJECT
public:
    ShellSideMenu(ShellMenuState &state, AppThemeNotifier &theme, QWidget *parent = nullptr);
    void refresh();
    QPushButton *item(int index) const { return m_items.value(index); }
    // The downloads item shows the background-task button in place of its glyph.
    void setTaskButton(QWidget *button);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShellMenuState &m_state;
    AppThemeNotifier &m_theme;
    QList<QPushButton *> m_items;
};

// The glyph of each side-menu item and home tab (they must match).
char16_t shellTabIcon(int index);

} // namespace lumora
