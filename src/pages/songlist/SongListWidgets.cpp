/*
 * Builds the fixed widgets around a song list: the header bar, the multi-select action bar, the
 * empty-list placeholder and the helpers for footer text and icon buttons. The header holds both
 * of its layouts at once and shows one of them, according to the last Values it was given. Its
 * clicks only emit signals and never change those values, so the display follows once the owner
 * calls setValues. The action bar instead runs the callbacks handed to its constructor.
 */
#include "pages/songlist/SongListWidgets.h"

#include "app/Icons.h"
#include "core/Texts.h"
#include "pages/songlist/SongListGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

// A string of spaces counts as missing, but trimming is only for the test: a quote such as "  hi "
// comes back with its spaces.
QString listEndText(const QString &quote, const QString &customTip)
{
    if (!quote.trimmed().isEmpty())
        return quote;
    if (!customTip.trimmed().isEmpty())
        return customTip;
    return pickText("到底啦", "No more data");
}

// The button is 16 pixels larger than its glyph, and the hover radius is half its side: size 22
// gives a 38 pixel square with radius 19, a full circle. The tip doubles as the accessible name
// because the visible text is just an icon font character.
QPushButton *songIconButton(char16_t glyph, const QString &tip, int size, QWidget *parent)
{
    auto *b = new QPushButton(iconText(glyph), parent);
    b->setFont(iconFont(size));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(size + 16, size + 16);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px; }"
                                    "QPushButton:hover { background: rgba(128,128,128,40); border-radius: %1px; }")
                         .arg((size + 16) / 2));
    return b;
}

QString SongListHeader::countText(int count)
{
    return pickText(" (共", " (Total ") + QString::number(count) + pickText("首)", ")");
}

SongListHeader::SongListHeader(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(64);
    setProperty("surface", QStringLiteral("card"));
    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(12, 8, 12, 8);

    // Both bars sit in the same layout. A hidden widget takes no space there, so whichever is
    // visible gets the full width.
    m_normal = new QWidget(this);
    auto *row = new QHBoxLayout(m_normal);
    row->setContentsMargins(0, 0, 0, 0);
    auto *badge = new QLabel(iconText(glyph::playArrow), m_normal);
    badge->setFont(iconFont(16));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(22, 22);
    badge->setStyleSheet(QStringLiteral("QLabel { background: palette(highlight); color: palette(highlighted-text);"
                                        " border-radius: 11px; }"));
    m_playText = new QLabel(m_normal);
    m_playText->setTextFormat(Qt::RichText);
    m_playText->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own; badge and label are placed in a layout inside it and
    // become its children. That is why it needs an explicit accessible name and a minimum height.
    auto *play = new QPushButton(m_normal);
    play->setFlat(true);
    play->setCursor(Qt::PointingHandCursor);
    play->setAccessibleName(pickText("全部播放", "Play All"));
    play->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    auto *playRow = new QHBoxLayout(play);
    playRow->setContentsMargins(0, 0, 0, 0);
    playRow->setSpacing(4);
    playRow->addWidget(badge);
    playRow->addWidget(m_playText, 1);
    play->setMinimumHeight(40);
    connect(play, &QPushButton::clicked, this, &SongListHeader::playAllClicked);
    row->addWidget(play, 1);
    m_locate = songIconButton(glyph::myLocation, pickText("定位", "Locate"), 22, m_normal);
    connect(m_locate, &QPushButton::clicked, this, &SongListHeader::locateClicked);
    row->addWidget(m_locate);
    auto *select = songIconButton(glyph::checklist, pickText("多选", "Select"), 22, m_normal);
    connect(select, &QPushButton::clicked, this, &SongListHeader::selectModeClicked);
    row->addWidget(select);
    m_mode = songIconButton(glyph::shuffle, pickText("播放模式", "Play mode"), 22, m_normal);
    // Sends the mode wanted, the opposite of the one shown: with shuffle off it emits true.
    // m_values is read at click time, so the handler needs no reconnecting when the values change.
    connect(m_mode, &QPushButton::clicked, this, [this]() { Q_EMIT playModeClicked(!m_values.shuffle); });
    row->addWidget(m_mode);

    m_select = new QWidget(this);
    auto *srow = new QHBoxLayout(m_select);
    srow->setContentsMargins(0, 0, 0, 0);
    m_selectAll = new QPushButton(m_select);
    m_selectAll->setFlat(true);
    m_selectAll->setCursor(Qt::PointingHandCursor);
    connect(m_selectAll, &QPushButton::clicked, this, &SongListHeader::selectAllClicked);
    auto *done = new QPushButton(pickText("完成", "Finished"), m_select);
    done->setFlat(true);
    done->setCursor(Qt::PointingHandCursor);
    QFont f = done->font();
    f.setPixelSize(16);
    done->setFont(f);
    m_selectAll->setFont(f);
    // Finishing emits the same signal as entering select mode. It carries no direction, so the
    // receiver has to switch according to its own current state.
    connect(done, &QPushButton::clicked, this, &SongListHeader::selectModeClicked);
    srow->addWidget(m_selectAll);
    srow->addStretch(1);
    srow->addWidget(done);

    stack->addWidget(m_normal);
    stack->addWidget(m_select);
    // Puts the default values on screen, so the header is complete before the first setValues
    // call.
    rebuild();
}

// Equal values return early, so an owner can call this after any change without causing needless
// relayout.
void SongListHeader::setValues(const Values &values)
{
    if (m_built && values == m_values)
        return;
    m_values = values;
    rebuild();
}

// Derives everything shown from m_values alone, so a new field in Values needs its effect added
// here to become visible.
void SongListHeader::rebuild()
{
    m_built = true;
    m_normal->setVisible(!m_values.selectMode);
    m_select->setVisible(m_values.selectMode);
    const QString lead = m_values.shuffle ? pickText("随机播放", "Shuffle Play") : pickText("全部播放", "Play All");
    // The label is in rich text mode, so both parts are escaped before they are placed in the
    // markup.
    m_playText->setText(QStringLiteral("<span style='font-size:18px; font-weight:700'>%1</span>"
                                       "<span style='font-size:12px; color:#9E9E9E'>%2</span>")
                            .arg(lead.toHtmlEscaped(), countText(m_values.count).toHtmlEscaped()));
    // The button is a child of the normal bar, so in select mode it stays hidden even when
    // canLocate is true.
    m_locate->setVisible(m_values.canLocate);
    m_mode->setText(iconText(m_values.shuffle ? glyph::shuffle : glyph::repeat));
    m_selectAll->setText(iconText(m_values.allSelected ? glyph::checkBox : glyph::checkBoxBlank) + QLatin1Char(' ') +
                         pickText("全选", "Select All"));
}

MultiSelectActionBar::MultiSelectActionBar(QList<Button> buttons, std::function<void()> onClose, bool darkClose,
                                           QWidget *parent)
    : QFrame(parent)
{
    setProperty("surface", QStringLiteral("card"));
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the inner widget, which is a child of the scroll area's
    // viewport; without it that widget could cover the card surface with its own background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget(scroll);
    auto *buttonsRow = new QHBoxLayout(inner);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(8);
    for (const Button &b : buttons) {
        auto *button = songIconButton(b.glyph, b.tip, 26, inner);
        // The callback is copied into the lambda because the button list is a parameter that is
        // gone once the constructor returns. An empty callback makes the click do nothing.
        connect(button, &QPushButton::clicked, this, [tap = b.onTap]() {
            if (tap)
                tap();
        });
        buttonsRow->addWidget(button);
    }
    // The stretch takes up spare width, so a few buttons stay together at the left instead of
    // spreading out.
    buttonsRow->addStretch(1);
    scroll->setWidget(inner);
    row->addWidget(scroll, 1);
    auto *close = songIconButton(glyph::close, pickText("关闭", "Close"), 26, this);
    // The colour rule is appended, not set alone, because setStyleSheet replaces the whole sheet
    // and would drop the flat look and round hover from songIconButton.
    close->setStyleSheet(close->styleSheet() +
                         QStringLiteral("QPushButton { color: %1; }").arg(darkClose ? "black" : "white"));
    connect(close, &QPushButton::clicked, this, [onClose]() {
        if (onClose)
            onClose();
    });
    row->addWidget(close);
}

// The text is picked once, at construction, and not updated afterwards. Centre alignment on the
// layout keeps icon and text together when the widget grows beyond its 160 pixel minimum.
EmptyListPlaceholder::EmptyListPlaceholder(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(160);
    auto *col = new QVBoxLayout(this);
    col->setAlignment(Qt::AlignCenter);
    auto *icon = new QLabel(iconText(glyph::sentiment), this);
    icon->setFont(iconFont(64));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    auto *text = new QLabel(pickText("外星人好像来过这里...", "It seems like aliens have been here..."), this);
    QFont f = text->font();
    f.setPixelSize(16);
    text->setFont(f);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    col->addWidget(icon);
    col->addSpacing(8);
    col->addWidget(text);
}

} // namespace lumora
