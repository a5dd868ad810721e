#pragma once

#include <QColor>
#include <QFrame>

#include <functional>
#include <optional>

namespace lumora {

// What a confirmation asks and how it answers.
struct ConfirmDialogContent {
    QString title;       // default "提示" / "Tips"
    QString content;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
    QString confirmText; // default "确定" / "Confirm"
    QString cancelText;  // default "取消" / "Cancel"
    bool showCancel = false;
    std::optional<QColor> confirmColor;
    std::optional<QColor> confirmTextColor;
    std::optional<QColor> cancelColor;
};

// A titled panel with the message and one or two full-width buttons. It never
// closes itself: its callbacks close it through the dialog host.
class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmDialog(ConfirmDialogContent content, QWidget *parent = nullptr);
    QSize sizeHint() const override;

private:
    class DialogPanel *m_panel;
};

} // namespace lumora
