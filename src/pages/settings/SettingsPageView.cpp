/*
 * Draws a SettingsPageModel as widgets and passes input to the handlers in its tiles. rebuild()
 * gets a new model from the Build function, deletes the old header and scroll area, and makes new
 * ones; buildSection() draws a card per section and buildRow() a row per tile. A handler that
 * needs a redraw should use scheduleRebuild(), which waits for the event loop, because rebuild()
 * deletes the very widget whose signal may be running. Object names made of a prefix and a key
 * link widgets to the model, and both rowWidget() and the return of the focus rely on them.
 */
#include "pages/settings/SettingsPageView.h"

#include "app/AppContext.h"
#include "app/DialogPanel.h"
#include "app/Icons.h"
#include "app/PageHeader.h"
#include "app/SmallViews.h"
#include "nowplaying/LyricStyle.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumora {

// Material Icons "chevron_right".
constexpr char16_t kChevronRight = 0xe5cc;

ToggleSwitch::ToggleSwitch(bool on, QWidget *parent) : QWidget(parent), m_on(on)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

// Does not emit toggled(), so code can set the state without running the row's handler.
void ToggleSwitch::setOn(bool on)
{
    m_on = on;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor track = m_on ? accent : palette().color(QPalette::Mid);
    p.setPen(Qt::NoPen);
    // A disabled switch keeps its on or off colour but in a lighter shade, so its state can still
    // be read.
    p.setBrush(isEnabled() ? track : track.lighter(140));
    p.drawRoundedRect(rect().adjusted(1, 3, -1, -3), 9, 9);
    p.setBrush(Qt::white);
    // The knob keeps 2 pixels from the edges. In a switch of 44 by 24 pixels it is 20 wide and
    // starts at x = 2 when off and at x = 44 - 20 - 2 = 22 when on.
    const int d = height() - 4;
    p.drawEllipse(QRect(m_on ? width() - d - 2 : 2, 2, d, d));
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *e)
{
    // The release comes to the widget that got the press, even if the pointer has left it, so
    // moving off before letting go cancels the tap.
    if (!isEnabled() || !rect().contains(e->position().toPoint()))
        return;
    // The state changes before the signal, so a slot that looks at the switch finds the value it
    // was sent.
    m_on = !m_on;
    update();
    Q_EMIT toggled(m_on);
}

// The panel is created with no parent argument, so the caller has to hand it to something that
// shows and owns it.
QWidget *framedDialog(const QString &title, QWidget *body, int height)
{
    auto *header = new QLabel(title);
    header->setAlignment(Qt::AlignCenter);
    QFont f = header->font();
    f.setPixelSize(18);
    f.setBold(true);
    header->setFont(f);
    header->setContentsMargins(16, 4, 16, 8);
    return new DialogPanel(header, body, height, false, true);
}

SettingsPageView::SettingsPageView(AppContext *context, Build build, int bottomSpace, QWidget *parent)
    : QWidget(parent), m_context(context), m_build(std::move(build)), m_bottomSpace(bottomSpace)
{
    setProperty("surface", QStringLiteral("page"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    // Calls the Build function from within the constructor, so whatever that function reads must
    // be ready before the view is created.
    rebuild();
}

// The widget joins the scrolled body above the sections and is kept through later rebuilds. One it
// replaces still sits in the old body and is deleted with it; null just removes the old one.
void SettingsPageView::setLeading(QWidget *widget)
{
    m_leading = widget;
    rebuild();
}

// Returns the control that takes the input, such as the switch or the text field, and not the
// whole row; null if there is no such key. The next rebuild deletes that control, so do not keep
// the pointer.
QWidget *SettingsPageView::rowWidget(const QString &key) const
{
    return findChild<QWidget *>(QStringLiteral("row:") + key);
}

static QLabel *mutedLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setForegroundRole(QPalette::PlaceholderText);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    return l;
}

static QLabel *chevronLabel(QWidget *parent)
{
    auto *l = new QLabel(iconText(kChevronRight), parent);
    l->setFont(iconFont(20));
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// An empty colour adds no colour rule, so the button keeps its normal text colour.
static QString textButtonStyle(const QString &colour = QString())
{
    return QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px 8px; %1 }")
        .arg(colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour));
}

// Makes the row's frame and title, then the control for its kind. Handlers are copied out of the
// tile into the lambdas, since t refers into m_model, which the next rebuild replaces while these
// widgets still exist.
QWidget *SettingsPageView::buildRow(const SettingsTile &t, QWidget *parent)
{
    using Kind = SettingsTile::Kind;
    auto *row = new QWidget(parent);
    auto *col = new QVBoxLayout(row);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    col->addLayout(line);
    auto *title = new QLabel(t.title, row);
    // A slider's title has a fixed width and stays on one line; other titles may wrap.
    title->setWordWrap(t.kind != Kind::slider);
    if (!t.enabled)
        title->setForegroundRole(QPalette::PlaceholderText);

    switch (t.kind) {
    case Kind::toggle: {
        line->addWidget(title, 1);
        auto *sw = new ToggleSwitch(t.checked, row);
        sw->setObjectName(QStringLiteral("row:") + t.key);
        sw->setEnabled(t.enabled);
        auto handler = t.onToggle;
        connect(sw, &ToggleSwitch::toggled, row, [handler](bool on) {
            if (handler)
                handler(on);
        });
        line->addWidget(sw);
        break;
    }
    case Kind::navigation:
    case Kind::simple: {
        auto *button = new QPushButton(row);
        button->setObjectName(QStringLiteral("row:") + t.key);
        button->setFlat(true);
        button->setEnabled(t.enabled);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; background: transparent; }"));
        auto *inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The title was made as a child of the row. It moves into the button so that the whole
        // row, text included, acts as one button.
        title->setParent(button);
        texts->addWidget(title);
        if (!t.description.isEmpty())
            texts->addWidget(mutedLabel(t.description, button));
        inner->addLayout(texts, 1);
        if (t.trailingColour) {
            auto *sq = new QLabel(button);
            sq->setFixedSize(20, 20);
            // The name with alpha keeps a half transparent colour as it is: 0x80FF0000 becomes
            // "#80ff0000".
            sq->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: 1px solid rgba(127,127,127,0.5);")
                                  .arg(QColor::fromRgba(*t.trailingColour).name(QColor::HexArgb)));
            inner->addWidget(sq);
        }
        if (!t.trailing.isEmpty()) {
            auto *tr = new QLabel(t.trailing, button);
            tr->setForegroundRole(QPalette::PlaceholderText);
            inner->addWidget(tr);
        }
        if (t.checkMark) {
            auto *mark = new QLabel(iconText(icon::check), button);
            mark->setFont(iconFont(20));
            mark->setStyleSheet(QStringLiteral("color: palette(highlight);"));
            inner->addWidget(mark);
        }
        if (t.chevron)
            inner->addWidget(chevronLabel(button));
        // A button does not grow with the layout inside it: make room for every line.
        button->setMinimumHeight(std::max(t.description.isEmpty() ? 36 : 52, inner->sizeHint().height() + 6));
        auto handler = t.onTap;
        connect(button, &QPushButton::clicked, row, [handler] {
            if (handler)
                handler();
        });
        line->addWidget(button, 1);
        // The row's own description is inside the button.
        col->setContentsMargins(0, 2, 0, 2);
        // Leaves before the shared code at the end, which would add the description a second time.
        return row;
    }
    case Kind::field: {
        line->addWidget(title);
        auto *edit = new QLineEdit(t.text, row);
        edit->setObjectName(QStringLiteral("row:") + t.key);
        edit->setPlaceholderText(t.hint);
        edit->setFrame(false);
        edit->setAlignment(t.digitsOnly ? Qt::AlignRight : Qt::AlignLeft);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(127,127,127,0.10); border-radius: 6px; padding: 6px; }"));
        if (t.masked)
            edit->setEchoMode(QLineEdit::Password);
        if (t.digitsOnly) {
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            // The pattern also accepts an empty field, so the user can clear it and the handler
            // has to cope with empty text.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
        }
        auto handler = t.onEdited;
        // textEdited comes only from the user's typing, not from setText(), so filling the field
        // never calls the handler.
        connect(edit, &QLineEdit::textEdited, row, [handler](const QString &text) {
            if (handler)
                handler(text);
        });
        line->addWidget(edit, 1);
        if (!t.suffix.isEmpty())
            line->addWidget(new QLabel(t.suffix, row));
        break;
    }
    case Kind::slider: {
        title->setFixedWidth(80);
        line->addWidget(title);
        auto *slider = new QSlider(Qt::Horizontal, row);
        slider->setObjectName(QStringLiteral("row:") + t.key);
        // QSlider counts in whole numbers, so positions are multiples of the step. With range 0 to
        // 1 and step 0.01 it runs from 0 to 100, and 0.35 sits at 35. A step of zero or less would
        // break the division and is taken as 1.
        const double step = t.step > 0 ? t.step : 1;
        slider->setRange(int(std::lround(t.minimum / step)), int(std::lround(t.maximum / step)));
        slider->setValue(int(std::lround(t.value / step)));
        const QString suffix = t.suffix;
        auto *value = new QLabel(QString::number(t.value, 'f', t.decimals) + suffix, row);
        value->setMinimumWidth(48);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto slide = t.onSlide;
        auto end = t.onSlideEnd;
        const int decimals = t.decimals;
        // Connected after the range and value are set, so building the row does not report a
        // change. The position is turned back into a value: 35 * 0.01 shows as 0.35 with two
        // decimals.
        connect(slider, &QSlider::valueChanged, row, [slide, step, value, decimals, suffix](int v) {
            value->setText(QString::number(v * step, 'f', decimals) + suffix);
            if (slide)
                slide(v * step);
        });
        // Separate from the value changes, so a page can follow the drag cheaply and do the costly
        // part, such as a save, at its end.
        connect(slider, &QSlider::sliderReleased, row, [end] {
            if (end)
                end();
        });
        line->addWidget(slider, 1);
        line->addWidget(value);
        break;
    }
    case Kind::colours: {
        line->addWidget(title);
        // The lyric views' paged strip: pages of nine circles.
        QList<QList<QColor>> pages;
        for (int k = 0; k < t.colours.size(); ++k) {
            // A new page starts at 0, 9, 18 and so on, so 20 colours give pages of 9, 9 and 2. The
            // test also holds for k = 0, so last() always has a page to add to.
            if (k % 9 == 0)
                pages.append(QList<QColor>());
            pages.last().append(QColor::fromRgba(t.colours[k]));
        }
        // With no current colour, opaque white stands in for it.
        const QColor current = QColor::fromRgba(t.currentColour.value_or(0xFFFFFFFF));
        auto pick = t.onColour;
        auto *strip = new ColourPickerStrip(current, pages, palette().color(QPalette::Highlight), [pick](QColor c) {
            if (pick)
                pick(c.rgba());
        }, row);
        strip->setObjectName(QStringLiteral("row:") + t.key);
        line->addWidget(strip, 1);
        break;
    }
    case Kind::stepper: {
        line->addWidget(title, 1);
        auto *stepper = new NumberStepper(t.number, t.onDecrease, t.onIncrease, row);
        stepper->setObjectName(QStringLiteral("row:") + t.key);
        line->addWidget(stepper);
        break;
    }
    case Kind::text: {
        title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        title->setObjectName(QStringLiteral("row:") + t.key);
        // Replaces the title set above, so a tile of this kind shows only its text, which the user
        // can select and copy.
        title->setText(t.text);
        line->addWidget(title, 1);
        break;
    }
    }
    // Reached by the kinds that did not return above; the description goes under the control
    // across the whole row.
    if (!t.description.isEmpty())
        col->addWidget(mutedLabel(t.description, row));
    if (!t.links.isEmpty()) {
        for (const SettingsTile::Link &link : t.links) {
            auto *b = new QPushButton(link.text, row);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(textButtonStyle(QStringLiteral("#2196F3")) + QStringLiteral("QPushButton { text-align: left; }"));
            auto tap = link.onTap;
            connect(b, &QPushButton::clicked, row, [tap] {
                if (tap)
                    tap();
            });
            col->addWidget(b, 0, Qt::AlignLeft);
        }
    }
    return row;
}

QWidget *SettingsPageView::buildSection(const SettingsSection &s, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // The header is left out only if both texts are empty. With an action alone, the empty title
    // button still stretches and keeps the action at the right end.
    if (!s.title.isEmpty() || !s.actionText.isEmpty()) {
        auto *head = new QHBoxLayout;
        auto *title = new QPushButton(s.title, box);
        title->setObjectName(QStringLiteral("section:") + s.title);
        title->setFlat(true);
        title->setStyleSheet(textButtonStyle() + QStringLiteral("QPushButton { text-align: left; padding-left: 4px; }"));
        title->setForegroundRole(QPalette::PlaceholderText);
        // Read from m_model, so rebuild() must store the new model before it draws any section.
        auto tap = m_model.onSectionTitleTap;
        const QString sectionTitle = s.title;
        connect(title, &QPushButton::clicked, box, [tap, sectionTitle] {
            if (tap)
                tap(sectionTitle);
        });
        head->addWidget(title, 1);
        if (!s.actionText.isEmpty()) {
            auto *action = new QPushButton(s.actionText, box);
            action->setObjectName(QStringLiteral("sectionAction:") + s.title);
            action->setCursor(Qt::PointingHandCursor);
            action->setStyleSheet(textButtonStyle(QStringLiteral("#2196F3")));
            auto handler = s.onAction;
            connect(action, &QPushButton::clicked, box, [handler] {
                if (handler)
                    handler();
            });
            head->addWidget(action);
        }
        col->addLayout(head);
    }
    auto *card = new QFrame(box);
    // The style below selects by this name, so the background is drawn once for the card and not
    // again by each widget inside it.
    card->setObjectName(QStringLiteral("settingsSection"));
    card->setStyleSheet(QStringLiteral("#settingsSection { background: rgba(127,127,127,0.12); border-radius: 8px; }"));
    auto *cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(14, 4, 14, 4);
    cardCol->setSpacing(0);
    for (const SettingsTile &t : s.tiles)
        cardCol->addWidget(buildRow(t, card));
    col->addWidget(card);
    return box;
}

void SettingsPageView::scheduleRebuild()
{
    // Several requests in one turn of the event loop, for example from a handler and a bus event,
    // lead to one redraw.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // The zero timer fires after the running handler has returned, so its widget can be deleted.
    // With this view as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the redraw, so a request made during rebuild() is queued and not lost.
        m_rebuildPending = false;
        rebuild();
    });
}

void SettingsPageView::rebuild()
{
    // What must survive the redraw: the focused field and the scroll offset.
    QString focusKey;
    int cursor = -1;
    // Only a field inside this view counts; the focus of another window or page is left alone.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && isAncestorOf(edit)) {
        focusKey = edit->objectName();
        cursor = edit->cursorPosition();
    }
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;

    // Without a Build function the page is simply empty.
    m_model = m_build ? m_build() : SettingsPageModel{};
    if (m_leading)
        m_leading->setParent(this); // kept out of the old body's deletion
    if (m_header) {
        m_outer->removeWidget(m_header);
        delete m_header;
    }
    if (m_scroll) {
        // Deleted at once and not later, so that no old row with the same object name is left for
        // findChild() to return.
        m_outer->removeWidget(m_scroll);
        delete m_scroll;
    }

    m_header = new QWidget(this);
    auto *bar = new QHBoxLayout(m_header);
    bar->setContentsMargins(0, 0, 12, 0);
    // PageHeader needs the app context; without one a plain bold title takes its place.
    if (m_context) {
        bar->addWidget(new PageHeader(m_model.title, *m_context, m_header), 1);
    } else {
        auto *title = new QLabel(m_model.title, m_header);
        QFont f = title->font();
        f.setPixelSize(18);
        f.setBold(true);
        title->setFont(f);
        bar->setContentsMargins(16, 8, 16, 8);
        bar->addWidget(title, 1);
    }
    for (const SettingsAction &a : m_model.actions) {
        auto *b = new QPushButton(a.text, m_header);
        b->setObjectName(QStringLiteral("action:") + a.key);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(textButtonStyle());
        auto handler = a.onTap;
        connect(b, &QPushButton::clicked, b, [handler] {
            if (handler)
                handler();
        });
        bar->addWidget(b);
    }
    m_outer->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(m_scroll);
    body->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 12, 16, m_bottomSpace);
    col->setSpacing(14);
    if (m_leading) {
        // Goes back from the view, where it waited during the deletion, into the new body so that
        // it scrolls with the sections.
        m_leading->setParent(body);
        col->addWidget(m_leading);
    }
    for (const SettingsSection &s : m_model.sections)
        col->addWidget(buildSection(s, body));
    // Takes up the spare height, so a short page keeps its sections at the top.
    col->addStretch();
    m_scroll->setWidget(body);
    m_outer->addWidget(m_scroll, 1);
    m_scroll->verticalScrollBar()->setValue(scrolled);

    // Finds the new field by the old one's object name; if the new model has no such row, the
    // focus is not set. The field's text comes from the model, so onEdited must have stored the
    // typing before the redraw or it is lost.
    if (!focusKey.isEmpty())
        if (auto *edit = findChild<QLineEdit *>(focusKey)) {
            edit->setFocus();
            edit->setCursorPosition(cursor);
        }
}

} // namespace lumora
