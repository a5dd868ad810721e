/*
 * Turns the shortcut table into two titled sections and shows them in a settings list under a page
 * header. The sections are built once, in the constructor, with texts picked at that moment.
 */
#include "pages/shortcuts/ShortcutsHelpPage.h"

#include "app/KeyboardShortcuts.h"
#include "app/Icons.h"
#include "app/PageHeader.h"
#include "core/Texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lumora {

// An entry lands in exactly one section, chosen by homeOnly, and keeps the table's order there.
// Both sections are returned even when one has no tiles.
QList<SettingsListPage::Section> shortcutSections()
{
    SettingsListPage::Section app{pickText("应用内快捷键", "App Shortcuts"), {}};
    SettingsListPage::Section home{pickText("主页快捷键", "Home Shortcuts"), {}};
    for (const ShortcutEntry &entry : shortcutTable()) {
        SettingsListPage::Tile tile{pickText(entry.title), entry.keysText(), std::nullopt, {}};
        if (entry.note)
            tile.description = pickText(*entry.note);
        (entry.homeOnly ? home : app).tiles.append(tile);
    }
    return {app, home};
}

ShortcutsHelpPage::ShortcutsHelpPage(AppContext &context, int bottomSpace, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shortcutsHelpPage"));
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageHeader(pickText("快捷键", "Shortcuts"), context, this));
    m_list = new SettingsListPage(QString(), {}, shortcutSections(), bottomSpace, this);
    column->addWidget(m_list, 1);
    // Without a colour emoji font the magnifier sign draws as a box: the icon font's magnifier then.
    const QString magnifier = QStringLiteral("\U0001F50D");
    // This has to follow the creation of the list, since it searches the labels that exist by
    // then. Only a label whose whole text is the magnifier is changed; one that mixes it with
    // other text keeps its font.
    for (QLabel *label : m_list->findChildren<QLabel *>())
        if (label->text() == magnifier && !QFontMetrics(label->font()).inFontUcs4(0x1F50D)) {
            label->setFont(iconFont(20));
            label->setText(iconText(icon::search));
        }
}

} // namespace lumora
