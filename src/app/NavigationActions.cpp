/*
 * Free functions that carry out the shell's jumps: to a location inside the app, to an external
 * link, or to a dialog, sheet or toast. They keep no state of their own; router, settings,
 * dialogs, theme and notices come in through AppContext. The root folder and the favourites share
 * one route, and songsLocation() builds the query that tells them apart.
 */
#include "app/NavigationActions.h"

#include "app/AppContext.h"
#include "app/BackgroundTaskSheet.h"
#include "app/AppThemeNotifier.h"
#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "app/ShellSettings.h"
#include "core/Log.h"
#include "core/Texts.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace lumora {

Location songsLocation(const PageInfo &info)
{
    return Location{QStringLiteral("/songs"),
                    QueryParams{{QStringLiteral("type"), info.type},
                                {QStringLiteral("pageTitle"), info.pageTitle},
                                {QStringLiteral("pageSubTitle"), info.pageSubTitle},
                                {QStringLiteral("id"), info.id}}};
}

void goToRoute(AppContext &context, const QString &location)
{
    context.router.go(location); // the router logs "going to "
}

QString decodeLinkOnce(const QString &link)
{
    QString out = link;
    qsizetype i = out.indexOf(QLatin1String("%3A"));
    if (i >= 0)
        out.replace(i, 3, QStringLiteral(":"));
    i = out.indexOf(QLatin1String("%23"));
    if (i >= 0)
        out.replace(i, 3, QStringLiteral("#"));
    return out;
}

void openLink(const QString &link, const std::function<bool(const QString &)> &opener)
{
    // Decoding comes before parsing, since with its colon still encoded the link would have no
    // scheme and stop at the check below.
    const QString target = decodeLinkOnce(link);
    logInfo(QStringLiteral("跳转链接：") + target);
    const QUrl url(target);
    if (!url.isValid() || url.scheme().isEmpty()) {
        logError(QStringLiteral("链接跳转失败：") + (url.isValid() ? QStringLiteral("no scheme") : url.errorString()));
        return;
    }
    const bool ok = opener ? opener(target) : QDesktopServices::openUrl(url);
    if (!ok)
        logError(QStringLiteral("链接跳转失败：") + target);
}

void openRootFolder(AppContext &context)
{
    context.router.go(songsLocation(PageInfo{QStringLiteral("folder"), pickText("根目录", "Root folder"), {}, {}}));
}

QString favoritesNoticeText()
{
    return pickText("AudioStation 不含收藏功能，请在下方歌单列表中选择一个歌单作为收藏歌单。\n\n注：作为收藏歌单后，将从歌单列表中隐藏。",
                    "AudioStation does not include a favorites feature. Please select a playlist from the list below "
                    "to serve as your favorites playlist.\n\nNote: Once set as the favorites playlist, it will be "
                    "hidden from the playlist list.");
}

void openFavoriteSongs(AppContext &context)
{
    if (context.settings.serverKind() == ServerKind::audioStation && context.settings.favoriteSongListId().isEmpty()) {
        // The callback holds a QPointer, so it does nothing once the host is destroyed.
        QPointer<DialogHost> host(&context.dialogs);
        ConfirmDialogContent request;
        request.title = pickText("提示", "Tips");
        request.content = favoritesNoticeText();
        request.confirmColor = context.theme.current().scheme.primary;
        request.confirmTextColor = QColor(Qt::white);
        request.onConfirm = [host]() {
            if (host)
                host->close();
        };
        context.dialogs.show(new ConfirmDialog(request), true);
        return;
    }
    context.router.go(
        songsLocation(PageInfo{QStringLiteral("starred_music"), pickText("我喜欢的音乐", "Favorite Songs"), {}, {}}));
}

void showBackgroundTasks(AppContext &context, const QList<BackgroundTaskEvent> &tasks,
                         const std::function<void()> &showSheet)
{
    if (tasks.isEmpty())
        return;
    // One task that is not toast-only is enough for the sheet: of three tasks with toastOnly true,
    // false, true the sheet opens and no toast shows.
    const bool sheet = std::any_of(tasks.begin(), tasks.end(), [](const BackgroundTaskEvent &t) { return !t.toastOnly; });
    if (sheet) {
        if (showSheet)
            showSheet();
        else
            showBackgroundTaskSheet(context);
        return;
    }
    // The early return on an empty list is what makes first() valid here; later tasks get no
    // toast.
    context.notices.showInfo(backgroundTaskText(tasks.first().kind));
}

} // namespace lumora
