/*
 * Builds a dialog with a message and three stacked buttons, shows it and waits for the answer. The
 * buttons close the host with true or false, and that value comes back from show() as the result
 * of the coroutine. The first button also changes and saves the setting before it closes.
 */
#include "pages/songlist/MobileDataPrompt.h"

#include "app/DialogHost.h"
#include "app/DialogPanel.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

QCoro::Task<bool> askMobileDataPrompt(DialogHost &dialogs, SettingsStore &settings)
{
    // The click handlers hold this guarded pointer, so a click after the host is destroyed does
    // not touch it.
    QPointer<DialogHost> host(&dialogs);
    auto *header = new QLabel(pickText("提示", "Tips"));
    QFont hf = header->font();
    hf.setPixelSize(16);
    hf.setWeight(QFont::Bold);
    header->setFont(hf);
    header->setContentsMargins(16, 8, 16, 0);
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 0, 16, 16);
    auto *message = new QLabel(pickText("当前已禁止移动网络下传输歌曲，是否解除限制继续播放？",
                                        "The current setting prohibits the transfer of songs under mobile networks. "
                                        "Do you want to lift the restriction and continue playing?"),
                               body);
    message->setWordWrap(true);
    message->setContentsMargins(0, 16, 0, 16);
    col->addWidget(message, 1);
    // Adds the button to the column as well, so the order of the calls below is the order on
    // screen.
    auto button = [body, col](const QString &text, const QString &colour) {
        auto *b = new QPushButton(text, body);
        QFont f = b->font();
        f.setPixelSize(20);
        b->setFont(f);
        b->setMinimumHeight(44);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 8px; }").arg(colour));
        col->addWidget(b);
        return b;
    };
    SettingsStore *store = &settings;
    QObject::connect(button(pickText("解除", "Lift"), QStringLiteral("#FF5252")), &QPushButton::clicked, body,
                     [host, store]() {
                         // Changed and saved before the close, so whoever waits on the answer
                         // already finds the new setting.
                         store->transformSettings().allowMobileStream = true;
                         store->saveTransformSettings();
                         if (host)
                             host->close(true);
                     });
    QObject::connect(button(pickText("仅本次解除", "Lift this time only"), QStringLiteral("palette(highlight)")),
                     &QPushButton::clicked, body, [host]() {
                         // Gives the same answer as lifting for good but leaves the setting alone,
                         // so the caller cannot tell the two apart.
                         if (host)
                             host->close(true);
                     });
    QObject::connect(button(pickText("取消", "Cancel"), QStringLiteral("rgba(255,255,255,61)")), &QPushButton::clicked,
                     body, [host]() {
                         if (host)
                             host->close(false);
                     });
    const QVariant answer = co_await dialogs.show(new DialogPanel(header, body), true);
    // An invalid QVariant converts to false, so an answer without a value counts as a refusal.
    co_return answer.toBool();
}

} // namespace lumora
