#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace lumora {

class DialogHost;
class NoticeState;
class ServerApi;
class SettingsStore;
struct TextInputRequest;

// Changes the password the app keeps for its server (the user changed it on
// the server). A wrong password changes nothing and keeps the dialog open.
class SavedPasswordChange {
public:
    struct Services {
        SettingsStore &settings;
        DialogHost &dialogs;
        NoticeState &notices;
        std::function<ServerApi *()> currentApi;
        // syncLibraryFromServer with force, not awaited.
        std::function<void()> startForcedSync;
        // Unset: the text-input dialog of the dialog host.
        std::function<QCoro::Task<std::optional<QString>>(TextInputRequest)> ask;
    };

    explicit SavedPasswordChange(Services services) : m_services(std::move(services)) {}

    QCoro::Task<> changeSavedPassword();
    // None when the server accepts `password` (its login data stays), else
    // "密码错误"; the backend gets the saved password back on every failure.
    QCoro::Task<std::optional<QString>> checkNewPassword(QString password);

private:
    Services m_services;
};

} // namespace lumora
