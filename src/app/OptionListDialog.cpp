/*
 * Builds a titled, scrollable list of choices and reports the tapped row by its index. The
 * constructor makes one button per item, lays the item's marks and label inside it, and puts the
 * list in a scroll area that goes into a DialogPanel together with the title. sizeHint() then
 * picks the dialog's size from the parent's size and the item count, using the height estimate in
 * the header. Nothing here closes the dialog, so that is left to the callback.
 */
#include "app/OptionListDialog.h"

#include "app/DialogPanel.h"
#include "app/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

OptionListDialog::OptionListDialog(QString title, QList<OptionItem> items, std::function<void(int)> onSelected,
                                   QWidget *parent)
    : QWidget(parent), m_items(std::move(items))
{
    setObjectName(QStringLiteral("optionListDialog"));
    auto *header = new QLabel(title);
    header->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; padding: 4px 16px 10px 16px;"));

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    for (int i = 0; i < m_items.size(); ++i) {
        const OptionItem &item = m_items[i];
        auto *row = new QPushButton(list);
        row->setObjectName(QStringLiteral("optionRow%1").arg(i));
        row->setProperty("variant", QStringLiteral("row"));
        // The fixed height keeps the real rows in step with estimatedHeight(), which multiplies
        // the item count by the same constant.
        row->setFixedHeight(kRowHeight);
        row->setCursor(Qt::PointingHandCursor);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(16, 0, 16, 0);
        h->setSpacing(8);
        if (item.colour) {
            auto *square = new QLabel(row);
            square->setObjectName(QStringLiteral("optionColour"));
            square->setFixedSize(kColourSquare, kColourSquare);
            // A faint rim keeps white visible on a light panel.
            square->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: 1px solid rgba(127,127,127,0.5);")
                                      .arg(item.colour->name(QColor::HexArgb)));
            // The labels cover the button, so they let mouse events through; otherwise a tap on
            // one would not reach the row.
            square->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(square);
        } else {
            // Without a glyph the empty label still takes its 24 px, as wide as the colour square,
            // so the text of each row starts at 16 + 24 + 8 = 48 px.
            auto *lead = new QLabel(item.leading ? iconText(item.leading) : QString(), row);
            lead->setProperty("role", QStringLiteral("icon"));
            lead->setFont(iconFont(22));
            lead->setFixedWidth(24);
            lead->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(lead);
        }
        auto *label = new QLabel(item.label, row);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(label, 1);
        if (item.icon) {
            auto *end = new QLabel(iconText(item.icon), row);
            end->setProperty("role", QStringLiteral("icon"));
            end->setFont(iconFont(20));
            end->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(end);
        }
        // The index and the callback are captured by value, because both the loop variable and the
        // constructor argument are gone by the time of a tap.
        connect(row, &QPushButton::clicked, this, [onSelected, i]() {
            if (onSelected)
                onSelected(i);
        });
        rows->addWidget(row);
    }
    // The stretch takes up spare height, so a short list stays at the top.
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    scroll->setObjectName(QStringLiteral("optionScroll"));

    m_panel = new DialogPanel(header, scroll, std::nullopt, true, false, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);
}

// Landscape gives 40% of the width at full height: 1280 x 800 becomes 512 x 800. In portrait at
// 800 x 1280, 11 items need 48 * 11 + 70 = 598, under 640, and get that height; 12 need 646, so
// the dialog stops at 640 and scrolls.
QSize OptionListDialog::sizeHint() const
{
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1280, 800);
    const bool landscape = area.width() > area.height();
    if (landscape)
        return QSize(int(area.width() * 0.4), area.height());
    if (fitsWithoutScrolling(itemCount(), area.height(), landscape))
        return QSize(area.width(), estimatedHeight(itemCount()));
    return QSize(area.width(), area.height() / 2);
}

} // namespace lumora
