/*
 * Shows the lyric text held by a LyricEditorState and passes menu choices back to it. The page
 * keeps no copy of the text: each changed signal makes refresh read the state again and rebuild
 * the HTML. Copying reads the same state, and a chosen menu entry goes to its perform method.
 */
#include "pages/lyrics/LyricsInfoPage.h"

#include "app/AppContext.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/OptionListDialog.h"
#include "app/PageHeader.h"
#include "app/UiHelpers.h"
#include "core/Texts.h"
#include "lyrics/LyricEditorState.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumora {

namespace {
constexpr char16_t kCopyGlyph = 0xe14d;
constexpr char16_t kMoreGlyph = 0xe5d4;
} // namespace

LyricsInfoPage::LyricsInfoPage(AppContext &context, LyricEditorState *state, QWidget *parent)
    : QWidget(parent), m_context(context), m_state(state)
{
    setObjectName(QStringLiteral("lyricsInfoPage"));
    // Reparenting hands the state to Qt's object tree, so it is deleted with the page.
    m_state->setParent(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 12, 0);
    bar->addWidget(new PageHeader(pickText("歌词", "Lyrics"), context, this), 1);
    // Builds one title bar button and returns it, so the caller can connect its click. The object
    // name lets style sheets and lookups find it.
    auto button = [this, bar](const QString &name, char16_t glyph, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(iconText(glyph));
        b->setFont(iconFont(22));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFixedSize(40, 40);
        bar->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("lyricsCopy"), kCopyGlyph, pickText("复制", "Copy")), &QToolButton::clicked, this,
            &LyricsInfoPage::copy);
    connect(button(QStringLiteral("lyricsMenu"), kMoreGlyph, pickText("歌词", "Lyrics")), &QToolButton::clicked,
            this, &LyricsInfoPage::showMenu);
    col->addLayout(bar);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("lyricsInfoText"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; padding: 8px 20px; }"));
    col->addWidget(m_text, 1);
    connect(m_state, &LyricEditorState::changed, this, &LyricsInfoPage::refresh);
    // The signal reports only later changes, so the first text must be drawn here, once m_text
    // exists.
    refresh();
}

QString LyricsInfoPage::shownText() const { return m_state->shownText(); }

void LyricsInfoPage::refresh()
{
    const QString text = m_state->shownText();
    // Size 16 with a line height of 1.5, the lines as they stand.
    QString html = QStringLiteral("<div style=\"font-size:16px; line-height:150%;\">");
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Escaping must come before the blanks are replaced, or the ampersand of "&nbsp;" would itself
    // be escaped. The non-breaking blanks keep runs of spaces, which HTML would fold into one.
    for (const QString &line : lines)
        html += QStringLiteral("<p style=\"margin:0; line-height:150%;\">%1</p>").arg(line.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
    html += QStringLiteral("</div>");
    m_text->setHtml(html);
}

// Takes the plain text from the state, not from the browser, so the markup's non-breaking blanks
// stay out of the clipboard.
void LyricsInfoPage::copy() { copyTextWithToast(m_state->shownText(), m_context.notices); }

void LyricsInfoPage::showMenu()
{
    const QList<LyricEditorState::MenuEntry> entries = m_state->menuEntries();
    QList<OptionItem> items;
    for (const auto &e : entries)
        items << OptionItem{e.label, 0, 0, int(e.action)};
    // The guarded pointer turns null if the page goes before the dialog answers. The lambda holds
    // its own copy of the entries, so an index still means the row that was shown even if the
    // state's menu has changed since.
    QPointer<LyricsInfoPage> self(this);
    auto *dialog = new OptionListDialog(pickText("歌词", "Lyrics"), items, [self, entries](int i) {
        if (!self || i < 0 || i >= entries.size())
            return;
        // Closed before the action runs, so the close cannot hit a dialog that the action opens.
        self->m_context.dialogs.close();
        self->m_state->perform(entries[i].action);
    });
    m_context.dialogs.show(dialog);
}

} // namespace lumora
