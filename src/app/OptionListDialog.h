#pragma once

#include <QColor>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace lumora {

struct OptionItem {
    QString label;
    char16_t leading = 0; // an icon glyph; an empty 24 px box when 0
    char16_t icon = 0;    // optional glyph at the row's end
    QVariant value;
    // A colour choice: a rounded square in this colour as the leading mark
    // (in place of the glyph).
    std::optional<QColor> colour;
};

// A titled list of rows, 48 high each. A tap calls `onSelected` with the row's
// index; the callback closes the dialog.
class OptionListDialog : public QWidget {
    Q_OBJECT
public:
    OptionListDialog(QString title, QList<OptionItem> items, std::function<void(int)> onSelected,
                     QWidget *parent = nullptr);

    static constexpr int kRowHeight = 48;
    static constexpr int kColourSquare = 24;
    // 48 per item + 70 + the bottom inset.
    static int estimatedHeight(int itemCount, int bottomInset = 0) { return kRowHeight * itemCount + 70 + bottomInset; }
    // Portrait below half the screen: exactly the estimate and no scrolling.
    static bool fitsWithoutScrolling(int itemCount, int screenHeight, bool landscape, int bottomInset = 0)
    {
        return !landscape && estimatedHeight(itemCount, bottomInset) < screenHeight / 2;
    }

    QSize sizeHint() const override;
    int itemCount() const { return int(m_items.size()); }

private:
    QList<OptionItem> m_items;
    class DialogPanel *m_panel;
};

} // namespace lumora
