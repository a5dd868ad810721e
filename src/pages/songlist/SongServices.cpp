/*
 * Puts a yes-or-no question to the user and gathers the services that song actions need.
 * confirmWith is the entry for callers: it uses an injected question if there is one and the
 * dialog host otherwise.
 */
#include "pages/songlist/SongServices.h"
#include "pages/songlist/SongPagesServices.h"

#include "app/AppContext.h"
#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "core/Texts.h"

#include <QPointer>

namespace lumora {

QCoro::Task<bool> confirmThroughHost(DialogHost &dialogs, QString message)
{
    // The callbacks outlive this call's start, so they check that the host still exists before
    // closing through it.
    QPointer<DialogHost> host(&dialogs);
    ConfirmDialogContent content;
    content.title = pickText("提示", "Tips");
    content.content = message;
    content.showCancel = true;
    content.confirmText = pickText("确定", "Confirm");
    content.confirmColor = QColor(0xFFF44336);
    content.confirmTextColor = QColor(Qt::white);
    content.onConfirm = [host] {
        if (host)
            host->close(true);
    };
    content.onCancel = [host] {
        if (host)
            host->close(false);
    };
    auto *dialog = new ConfirmDialog(content);
    // An invalid QVariant converts to false, so a missing answer counts as a refusal.
    const QVariant answer = co_await dialogs.show(dialog, true);
    co_return answer.toBool();
}

QCoro::Task<bool> confirmWith(const SongServices &services, QString message)
{
    if (services.confirm) {
        const bool answer = co_await services.confirm(message);
        co_return answer;
    }
    const bool answer = co_await confirmThroughHost(services.dialogs, message);
    co_return answer;
}

SongServices songServicesFor(SongPagesServices &services, AppContext &context)
{
    // The values follow the field order of SongServices; confirm and askName stay unset, which
    // sends confirmWith to the dialog host.
    return SongServices{services.library,    services.settings,          context.bus,
                        context.notices,     context.dialogs,           services.paths,
                        services.currentApi, services.isOnlineAvailable, services.syncPlaylists,
                        services.syncPlaylistSongs, &services.player};
}

} // namespace lumora
