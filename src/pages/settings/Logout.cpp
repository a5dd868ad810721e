#include "pages/settings/Logout.h"

#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"

#include <QUrlQuery>

namespace lumora {

LoginPrefill LoginPrefill::fromConfig(const ServerConfig &config)
{
    LoginPrefill p;
    p.kind = config.apiType;
    if (config.apiType == ServerKind::audioStation && config.synoConnectId && !config.synoConnectId->isEmpty())
        p.address = *config.synoConnectId;
    else
        p.address = config.mainHost.value_or(QString());
    p.username = config.username.value_or(QString());
    p.password = config.password.value_or(QString());
    return p;
}

LogoutFlow::LogoutFlow(SettingsStore &settings, DialogHost &dialogs, Hooks hooks)
    : m_settings(settings), m_dialogs(dialogs), m_hooks(std::move(hooks))
{
}

QString LogoutFlow::confirmTitle()
{
    return pickText("提示", "Tips");
}

QString LogoutFlow::confirmMessage()
{
    // The clean-up happens at the next successful login, so the message says so.
    return pickText("退出登录后，将清除所有本地数据，包括下载的音乐。是否继续?（数据将在下次登录成功后清除。）",
                    "After logging out, all local data, including downloaded music, will be cleared. Do you want to "
                    "continue? (The data is cleared when the next login succeeds.)");
}

QWidget *LogoutFlow::buildLogoutConfirmDialog()
{
    ConfirmDialogContent content;
    content.title = confirmTitle();
    content.content = confirmMessage();
    content.showCancel = true;
    content.onCancel = [this] { m_dialogs.close(); };
    content.onConfirm = [this] { (void)confirmLogout(); };
    return new ConfirmDialog(std::move(content));
}

void LogoutFlow::showLogoutConfirm()
{
    QWidget *dialog = buildLogoutConfirmDialog();
    if (m_hooks.showDialog)
        m_hooks.showDialog(dialog);
    else
        (void)m_dialogs.show(dialog, true);
}

QString LogoutFlow::loginLocation(const ServerConfig &config)
{
    const LoginPrefill p = LoginPrefill::fromConfig(config);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QString::number(enumIndex(p.kind)));
    query.addQueryItem(QStringLiteral("address"), p.address);
    query.addQueryItem(QStringLiteral("user"), p.username);
    // The password is taken from the store by the login page, never put in a location.
    query.addQueryItem(QStringLiteral("reason"), QStringLiteral("logout"));
    return QStringLiteral("/login?") + query.toString(QUrl::FullyEncoded);
}

QCoro::Task<> LogoutFlow::confirmLogout()
{
    // Each step waits for the one before.
    co_await m_dialogs.closeDialog();
    // Kept in the stored configuration, so that the next successful login
    // clears the data as the dialog promised, even for the same account and
    // after a restart.
    m_settings.serverConfig().loggedOut = true;
    m_settings.saveServerConfig();
    if (m_hooks.setLoginMode)
        m_hooks.setLoginMode(true);
    if (m_hooks.pauseLocalPlayer)
        co_await m_hooks.pauseLocalPlayer();
    m_settings.removeLastPlaylist();
    if (m_hooks.cancelCheckTimer)
        m_hooks.cancelCheckTimer();
    const QString location = loginLocation(m_settings.serverConfig());
    if (m_hooks.goToRoute)
        m_hooks.goToRoute(location);
}

} // namespace lumora
