/*
 * Builds the shell's side column and paints it in the current theme's colours. A click goes to
 * ShellMenuState::onShellTabTap(), and refresh() then reads the selected index back and restyles
 * the items. The class connects to no signal of the state or the theme, so after a route or theme
 * change refresh() has to be called from outside. Item order is shared: position in m_items, tab
 * index, icon and label use the same number.
 */
#include "app/ShellSideMenu.h"

#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/ShellMenuState.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumora {

// The default branch serves the downloads item, and any index outside the menu as well.
char16_t shellTabIcon(int index)
{
    switch (index) {
    case 0: return icon::explore;
    case 1: return icon::libraryMusic;
    case 2: return icon::settings;
    default: return icon::download;
    }
}

ShellSideMenu::ShellSideMenu(ShellMenuState &state, AppThemeNotifier &theme, QWidget *parent)
    : QWidget(parent), m_state(state), m_theme(theme)
{
    setObjectName(QStringLiteral("shellSideMenu"));
    setFixedWidth(ShellMenuState::kWidth);
    auto *column = new QVBoxLayout(this);
    // Side margins of 7 leave 70 - 14 = 56 px, exactly the width of a button.
    column->setContentsMargins(7, 16, 7, 16);
    column->setSpacing(6);
    auto *logo = new QLabel(iconText(icon::graphicEq), this);
    logo->setObjectName(QStringLiteral("shellLogo"));
    logo->setFont(iconFont(30));
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedHeight(48);
    column->addWidget(logo);
    column->addSpacing(10);
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("shellTab%1").arg(i));
        button->setProperty("variant", QStringLiteral("navItem"));
        button->setFixedSize(56, 60);
        button->setCursor(Qt::PointingHandCursor);
        auto *inner = new QVBoxLayout(button);
        inner->setContentsMargins(0, 6, 0, 6);
        inner->setSpacing(2);
        auto *glyph = new QLabel(iconText(shellTabIcon(i)), button);
        // The names "glyph" and "label" are looked up later by setTaskButton() and refresh();
        // renaming them here breaks both.
        glyph->setObjectName(QStringLiteral("glyph"));
        glyph->setFont(iconFont(24));
        glyph->setAlignment(Qt::AlignCenter);
        // Lets mouse events pass through to the button beneath; the text label does the same.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *label = new QLabel(ShellMenuState::label(i), button);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("font-size: 11px;"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(glyph);
        inner->addWidget(label);
        connect(button, &QPushButton::clicked, this, [this, i]() {
            m_state.onShellTabTap(i);
            refresh();
        });
        m_items.append(button);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    refresh();
}

// Swaps the given button into the layout slot of the downloads glyph. Does nothing when the item
// or its glyph is not found.
void ShellSideMenu::setTaskButton(QWidget *button)
{
    QPushButton *item = m_items.value(ShellMenuState::kDownloadsItem);
    QLabel *glyph = item ? item->findChild<QLabel *>(QStringLiteral("glyph")) : nullptr;
    if (!glyph)
        return;
    auto *inner = static_cast<QVBoxLayout *>(item->layout());
    // Reparenting hides a widget, hence the show() at the end. The item also becomes the button's
    // owner.
    button->setParent(item);
    // Taking the glyph's height keeps the label below at its place.
    button->setFixedHeight(glyph->sizeHint().height());
    inner->replaceWidget(glyph, button);
    // The glyph is out of the layout but still a child of the item, so it would go on being drawn.
    glyph->hide();
    // The button is drawn on the item; the item keeps its tap.
    button->show();
}

void ShellSideMenu::refresh()
{
    const AppTheme &theme = m_theme.current();
    // White texts on a dark theme, black on a light one.
    const QString text = theme.isDark() ? QStringLiteral("white") : QStringLiteral("black");
    const int selected = m_state.selectedIndex();
    for (int i = 0; i < m_items.size(); ++i) {
        QPushButton *b = m_items[i];
        b->setProperty("selected", i == selected);
        // Comes down to two cases: white on the frosted theme, the scheme's primary colour on all
        // others.
        const QString colour = i == selected ? cssColor(theme.isDark() && !theme.frosted ? theme.scheme.primary : (theme.frosted ? QColor(Qt::white) : theme.scheme.primary)) : text;
        // A new style sheet replaces the whole old one, so the text label's font size has to be
        // given again with each colour. The search is recursive and also reaches labels inside a
        // button placed by setTaskButton().
        for (QLabel *l : b->findChildren<QLabel *>())
            l->setStyleSheet(QStringLiteral("color: %1; %2").arg(i == selected ? colour : text,
                                                                   l->objectName() == QLatin1String("label") ? QStringLiteral("font-size: 11px;") : QString()));
        // Qt does not re-evaluate style sheet rules when a dynamic property changes; unpolish and
        // polish make the new "selected" value count.
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    if (auto *logo = findChild<QLabel *>(QStringLiteral("shellLogo")))
        logo->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.frosted ? QColor(Qt::white) : theme.scheme.primary)));
    update();
}

// Runs before the children are painted, so the fill lies behind the items. The theme is read at
// each paint, which is why refresh() ends with update().
void ShellSideMenu::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = m_theme.current();
    QPainter p(this);
    // On the default theme the menu sits on FF013C6B; other themes have no background of their own.
    if (theme.frosted)
        p.fillRect(rect(), QColor::fromRgba(0xFF013C6B));
    else
        p.fillRect(rect(), theme.isDark() ? theme.scheme.surfaceContainer : theme.scheme.surfaceContainerLowest);
}

} // namespace lumora
