/*
 * Turns a stored login that needs the user into a confirm dialog and, on a yes, a visit to the
 * prefilled login form. The request is packed into query parameters, so the form needs nothing but
 * its location.
 */
#include "pages/home/ReloginPrompt.h"

#include "app/AppContext.h"
#include "app/AppThemeNotifier.h"
#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "app/Location.h"
#include "app/Router.h"
#include "core/Texts.h"

#include <QPointer>

namespace lumora {

Location reloginLocation(const ReloginRequest &request)
{
    // The kind travels as the enum's number in text. Neither reason is "logout", so the login
    // factory leaves the password empty.
    return locationWith(QStringLiteral("/login"),
                        {{QStringLiteral("kind"), QString::number(int(request.kind))},
                         {QStringLiteral("address"), request.address},
                         {QStringLiteral("user"), request.userName},
                         {QStringLiteral("reason"), request.passwordRefused ? QStringLiteral("refused")
                                                                           : QStringLiteral("missing")}});
}

void offerRelogin(AppContext &context, const ReloginRequest &request)
{
    // The buttons are pressed long after this function returns, when the host or router may be
    // gone; a QPointer then reads as null and that step is skipped.
    QPointer<DialogHost> host(&context.dialogs);
    QPointer<Router> router(&context.router);
    ConfirmDialogContent dialog;
    dialog.title = pickText("需要重新登录", "Login Needed");
    dialog.content = request.passwordRefused
                         ? pickText("服务器拒绝了保存的密码。请重新登录。",
                                    "The server refused the stored password. Please log in again.")
                         : pickText("没有可用的钥匙串，上次的密码只保存到 Lumora 退出为止。请重新输入密码登录。",
                                    "No keyring was available, so the password was kept only until Lumora quit. "
                                    "Please enter it again to log in.");
    dialog.confirmText = pickText("重新登录", "Log In Again");
    dialog.cancelText = pickText("稍后", "Later");
    dialog.showCancel = true;
    dialog.confirmColor = context.theme.current().scheme.primary;
    dialog.confirmTextColor = context.theme.current().scheme.onPrimary;
    // Built now and captured by value, because the request is a reference that may no longer be
    // valid when the button is pressed.
    const Location target = reloginLocation(request);
    dialog.onConfirm = [host, router, target]() {
        if (host)
            host->close();
        if (router)
            router->go(target);
    };
    dialog.onCancel = [host]() {
        if (host)
            host->close();
    };
    context.dialogs.show(new ConfirmDialog(dialog), true);
}

} // namespace lumora
