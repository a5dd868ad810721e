/*
 * Builds small widgets out of Qt layouts, labels and custom painting. They are put together in
 * their constructors and take their reactions from std::function callbacks, where an empty
 * callback means that nothing happens. Qt parent ownership frees the parts, so most constructors
 * keep no pointers to them. DialogHostListener is the one that replaces its content later, each
 * time its host signals a change.
 */
#include "app/SmallViews.h"

#include "app/DialogHost.h"
#include "app/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace lumora {

void clearLayout(QLayout *layout)
{
    // takeAt(0) detaches the first item and moves the others up, so index 0 works until the empty
    // layout answers null.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        // takeAt hands the item over to the caller, and an item does not own its widget, so the
        // two are deleted separately.
        delete item;
    }
}

TapFrame::TapFrame(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void TapFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rect test lets a user cancel by dragging off before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

LevelBar::LevelBar(int periodMs, const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(4, 15);
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(2.0);
    anim->setKeyValueAt(0.5, 15.0);
    anim->setEndValue(2.0);
    // One run holds both the rise and the fall, so each half takes periodMs: at 900 the bar peaks
    // after 900 ms and is back at 2 after 1800 ms.
    anim->setDuration(periodMs * 2);
    // -1 repeats without end; start and end values are equal, so the restart shows no jump.
    anim->setLoopCount(-1);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_level = v.toDouble();
        update();
    });
    anim->start();
}

void LevelBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = m_level;
    // y grows downwards, so the bar is anchored at the bottom by starting at height() - h: a level
    // of 5 fills from y = 10 to 15.
    p.fillRect(QRectF(0, height() - h, 4, h), m_color);
}

int PlayingIndicator::periodOfBar(int k)
{
    static constexpr int periods[] = {900, 800, 700, 600, 500};
    // k must not be negative, as % keeps the sign and could index before the table.
    return periods[k % 5];
}

PlayingIndicator::PlayingIndicator(const QColor &color, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int k = 0; k < 3; ++k)
        row->addWidget(new LevelBar(periodOfBar(k), color, this), 0, Qt::AlignBottom);
}

namespace {

// Makes one end of the stepper. Whether onTap is set decides the cursor, the colour and the
// connection together, so a button without a callback stays enabled for Qt but has nothing to run.
QPushButton *stepButton(char16_t glyph, const std::function<void()> &onTap, QWidget *parent)
{
    auto *b = new QPushButton(iconText(glyph), parent);
    b->setFont(iconFont(20));
    b->setFlat(true);
    b->setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString grey = onTap ? QString() : QStringLiteral("color: #9E9E9E;");
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px; %1 }").arg(grey));
    // The lambda copies onTap, because the reference points at a constructor parameter that is
    // gone by the time of a click.
    if (onTap)
        QObject::connect(b, &QPushButton::clicked, parent, [onTap] { onTap(); });
    return b;
}

} // namespace

// The number is fixed at construction: its label is not kept and a click only runs the callback,
// so showing another value takes a new stepper.
NumberStepper::NumberStepper(int number, std::function<void()> onDecrease, std::function<void()> onIncrease,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_down = stepButton(0xe15b /* remove */, onDecrease, this);
    m_up = stepButton(0xe145 /* add */, onIncrease, this);
    row->addWidget(m_down);
    row->addWidget(new QLabel(QString::number(number), this));
    row->addWidget(m_up);
}

IconTileButton::IconTileButton(char16_t glyph, const QString &label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(4);
    // Plain text labels leave mouse events unhandled, so a release over the icon or the text still
    // reaches the tile.
    auto *i = new QLabel(iconText(glyph), this);
    i->setFont(iconFont(28));
    i->setAlignment(Qt::AlignCenter);
    auto *l = new QLabel(label, this);
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(i);
    col->addWidget(l);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

void IconTileButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onTap && rect().contains(event->position().toPoint()))
        m_onTap();
}

SkeletonBox::SkeletonBox(int width, int height, int radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    setFixedSize(width, height);
}

QColor SkeletonBox::fill()
{
    // This QColor constructor ignores the alpha byte and yields an opaque colour, so the opacity
    // has to be set separately.
    QColor c(0xFFEEEEEE);
    c.setAlphaF(0.6);
    return c;
}

void SkeletonBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(path, fill());
}

DialogHostListener::DialogHostListener(DialogHost &host, std::function<QWidget *(DialogHost &)> build, QWidget *parent)
    : QWidget(parent), m_host(host), m_build(std::move(build))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_host, &DialogHost::changed, this, &DialogHostListener::rebuild);
    // The first child is built here at once; later ones come from the host's signal. The layout
    // must exist by now, since rebuild() adds to it.
    rebuild();
}

void DialogHostListener::rebuild()
{
    // The old child leaves the layout immediately but is deleted later, because the host's change
    // may have been set off by a click inside that very child.
    if (m_child) {
        m_layout->removeWidget(m_child);
        m_child->deleteLater();
    }
    // The builder may answer null; the listener is then empty and the next rebuild has nothing to
    // remove.
    m_child = m_build ? m_build(m_host) : nullptr;
    if (m_child)
        m_layout->addWidget(m_child);
}

ListEndFooter::ListEndFooter(const QString &text, bool keepBarSpace, int barSpace, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    // With a barSpace of 60 the bottom margin is 76 when the space is kept and 16 when it is not.
    row->setContentsMargins(0, 16, 0, 16 + (keepBarSpace ? barSpace : 0));
    row->setSpacing(10);
    auto line = [this] {
        auto *l = new QFrame(this);
        l->setFixedSize(50, 1);
        l->setStyleSheet(QStringLiteral("background: palette(mid);"));
        return l;
    };
    row->addStretch();
    row->addWidget(line());
    auto *label = new QLabel(text, this);
    label->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(label);
    row->addWidget(line());
    row->addStretch();
}

SettingsListPage::SettingsListPage(const QString &title, QList<QWidget *> actions, QList<Section> sections,
                                   int bottomSpace, QWidget *parent)
    : QWidget(parent), m_sections(std::move(sections))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 8);
    auto *titleLabel = new QLabel(title, this);
    QFont f = titleLabel->font();
    f.setPixelSize(18);
    f.setBold(true);
    titleLabel->setFont(f);
    bar->addWidget(titleLabel, 1);
    for (QWidget *a : actions) {
        // The page takes ownership of the action widgets, whatever parent they had before.
        a->setParent(this);
        bar->addWidget(a);
    }
    // A page with its own header passes no title and no actions.
    if (!title.isEmpty() || !actions.isEmpty())
        outer->addLayout(bar);
    else {
        // The unused label would otherwise remain a visible child outside any layout, and the bar,
        // never added to the outer layout, has no parent to free it.
        delete titleLabel;
        delete bar;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 20, 16, bottomSpace);
    col->setSpacing(8);
    for (const Section &s : m_sections) {
        if (!s.title.isEmpty()) {
            auto *h = new QLabel(s.title, body);
            h->setForegroundRole(QPalette::PlaceholderText);
            col->addWidget(h);
        }
        auto *card = new QFrame(body);
        card->setObjectName(QStringLiteral("settingsSection"));
        // The selector names the card's object name, so the background and the radius do not
        // spread to the labels and buttons inside it.
        card->setStyleSheet(QStringLiteral("#settingsSection { background: rgba(127,127,127,0.12); border-radius: 8px; }"));
        auto *cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(12, 4, 12, 4);
        for (const Tile &t : s.tiles) {
            auto *tile = new QPushButton(card);
            tile->setFlat(true);
            tile->setProperty("variant", QStringLiteral("row")); // a list row, not a filled button
            auto *tileRow = new QHBoxLayout(tile);
            tileRow->setContentsMargins(0, 8, 0, 8);
            auto *texts = new QVBoxLayout;
            texts->addWidget(new QLabel(t.title, tile));
            if (t.description) {
                auto *d = new QLabel(*t.description, tile);
                d->setWordWrap(true);
                d->setForegroundRole(QPalette::PlaceholderText);
                texts->addWidget(d);
            }
            tileRow->addLayout(texts, 1);
            tileRow->addWidget(new QLabel(t.value, tile));
            // QPushButton works out its size hint from its own text and icon, not from a layout
            // placed on it, so the room for one or two lines is set by hand.
            tile->setMinimumHeight(t.description ? 64 : 44);
            // Connecting an empty std::function would make the click throw, so a tile without a
            // callback stays unconnected.
            if (t.onTap)
                connect(tile, &QPushButton::clicked, tile, t.onTap);
            cardCol->addWidget(tile);
        }
        col->addWidget(card);
    }
    // Takes up the spare height, so that a few short sections stay at the top instead of spreading
    // out.
    col->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

} // namespace lumora
