#include "pages/account/SavedPassword.h"

#include "app/NoticeState.h"
#include "app/TextInputDialog.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApi.h"

namespace lumora {

QCoro::Task<> SavedPasswordChange::changeSavedPassword()
{
    TextInputRequest request;
    request.title = pickText("登录密码调整", "Change Password");
    request.hint = pickText("新密码", "New password");
    request.note = pickText("调整应用保存的登录密码", "Change the login password saved by the application");
    request.obscure = true;
    request.validator = [this](QString typed) { return checkNewPassword(std::move(typed)); };
    std::optional<QString> answer;
    if (m_services.ask)
        answer = co_await m_services.ask(request);
    else
        answer = co_await askForText(m_services.dialogs, request);
    if (!answer)
        co_return;
    // The settings store keeps the password in the credential store only.
    m_services.settings.serverConfig().password = *answer;
    m_services.settings.saveServerConfig();
    if (m_services.startForcedSync)
        m_services.startForcedSync();
    m_services.notices.showSuccess(pickText("操作成功", "Operation succeeded"));
}

QCoro::Task<std::optional<QString>> SavedPasswordChange::checkNewPassword(QString password)
{
    ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
    ServerConfig &config = m_services.settings.serverConfig();
    const QString wrong = pickText("密码错误", "Wrong password");
    if (!api || !config.mainHost || config.mainHost->isEmpty()) {
        logWarning(QStringLiteral("无法验证新密码：未配置服务器"));
        co_return wrong;
    }
    const QJsonObject keptInfo = config.loginInfo;
    const QString host = *config.mainHost;
    const QString user = config.username.value_or(QString());
    config.loginInfo = QJsonObject();
    ConfigureOptions fresh;
    fresh.clearLoginInfo = true;
    api->configure(host, password, user, fresh);
    const Result<LoginResult> login = co_await api->login();
    if (login.ok() && login.value() == LoginResult::success)
        co_return std::nullopt;
    // The cause only: the typed password never reaches a log line.
    logWarning(QStringLiteral("新密码验证失败") + (login.ok() ? QString() : QStringLiteral("：") + login.failure().describe()));
    ServerConfig &now = m_services.settings.serverConfig();
    now.loginInfo = keptInfo;
    api->configure(host, now.password.value_or(QString()), user, fresh);
    co_return wrong;
}

} // namespace lumora
