/*
 * Lays out a question with a confirm button and an optional cancel button inside a DialogPanel,
 * and proposes a size from the shape of the area around it. The constructor does all the building:
 * it fills in missing texts, creates the widgets and copies the callbacks into the click handlers.
 * The content itself is not kept, so later changes to it have no effect on a dialog that exists.
 */
#include "app/ConfirmDialog.h"

#include "app/AppTheme.h"
#include "app/DialogPanel.h"
#include "core/Texts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

ConfirmDialog::ConfirmDialog(ConfirmDialogContent content, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    // The content was taken by value, so these defaults do not reach the caller's copy. An empty
    // message has no default and stays empty.
    if (content.title.isEmpty())
        content.title = pickText("提示", "Tips");
    if (content.confirmText.isEmpty())
        content.confirmText = pickText("确定", "Confirm");
    if (content.cancelText.isEmpty())
        content.cancelText = pickText("取消", "Cancel");

    auto *title = new QLabel(content.title);
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; padding: 4px 16px 12px 16px;"));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(8);
    auto *message = new QLabel(content.content);
    message->setObjectName(QStringLiteral("confirmMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    message->setStyleSheet(QStringLiteral("font-size: 16px; line-height: 180%;"));
    // The stretch gives spare height to the message, which pushes the buttons to the bottom.
    column->addWidget(message, 1);

    auto *confirm = new QPushButton(content.confirmText);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    confirm->setCursor(Qt::PointingHandCursor);
    // Each part ends with a semicolon so that the optional colours can be appended. Without them
    // the button states no colours of its own and keeps those of the inherited style.
    QString confirmCss = QStringLiteral("font-size: 18px; padding: 8px;");
    if (content.confirmColor)
        confirmCss += QStringLiteral("background: %1;").arg(cssColor(*content.confirmColor));
    if (content.confirmTextColor)
        confirmCss += QStringLiteral("color: %1;").arg(cssColor(*content.confirmTextColor));
    confirm->setStyleSheet(confirmCss);
    // The handler holds its own copy of the callback, because content is gone once the constructor
    // returns. An empty callback is allowed and makes the click do nothing.
    connect(confirm, &QPushButton::clicked, this, [cb = content.onConfirm]() {
        if (cb)
            cb();
    });
    column->addWidget(confirm);
    // Without showCancel no button is made, and onCancel is then never called from here.
    if (content.showCancel) {
        auto *cancel = new QPushButton(content.cancelText);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setCursor(Qt::PointingHandCursor);
        QString cancelCss = QStringLiteral("font-size: 18px; padding: 8px;");
        if (content.cancelColor)
            cancelCss += QStringLiteral("background: %1;").arg(cssColor(*content.cancelColor));
        cancel->setStyleSheet(cancelCss);
        connect(cancel, &QPushButton::clicked, this, [cb = content.onCancel]() {
            if (cb)
                cb();
        });
        column->addWidget(cancel);
        column->addSpacing(8);
    }

    m_panel = new DialogPanel(title, body, std::nullopt, false, true, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);
}

QSize ConfirmDialog::sizeHint() const
{
    // Landscape: half the available height, at least 300, and a readable width.
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1280, 800);
    // An area of 1280 by 800 gives 440 by 400. At a height of 500 the minimum of 300 wins over
    // 250, and at a height of 200 the area itself is the limit, giving 200. A narrow area likewise
    // caps the width.
    if (area.width() > area.height())
        return QSize(std::min(440, area.width()), std::min(area.height(), std::max(300, area.height() / 2)));
    // Portrait and square areas use the full width and half the height without a minimum: 800 by
    // 1280 gives 800 by 640.
    return QSize(area.width(), area.height() / 2);
}

} // namespace lumora
