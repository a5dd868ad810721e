#pragma once

#include <QFrame>

#include <optional>

class QVBoxLayout;

namespace lumora {

// The frame most dialog contents sit in: a drag handle (portrait, when asked),
// the header with 8 above, a divider and the body. Portrait: full width and
// `height` high (half the screen when unset); landscape: 40 % of the width and
// `height` high (the full height when unset). Corners of radius 16: all four,
// else the top two (portrait) or the left two (landscape).
class DialogPanel : public QFrame {
    Q_OBJECT
public:
    DialogPanel(QWidget *header, QWidget *body, std::optional<int> height = std::nullopt, bool showHandle = false,
                bool roundAllCorners = false, QWidget *parent = nullptr);

    void setPanelHeight(std::optional<int> height);
    QSize sizeHint() const override;
    bool roundAllCorners() const { return m_roundAll; }

protected:
    bool event(QEvent *event) override;

private:
    void updateCorners();
    QSize area() const;

    std::optional<int> m_height;
    bool m_roundAll;
    QWidget *m_handle = nullptr;
};

} // namespace lumora
