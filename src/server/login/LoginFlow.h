#pragma once

#include "core/Enums.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumora {

class ConnectionState;
class LocalLibraryQueries;
class QuickConnectResolver;
class ServerApi;
class SettingsStore;

// The onboarding page's login progress.
enum class LoginProgressState { idle, loading, success, fail };

// What the login form holds.
struct LoginForm {
    ServerKind kind = ServerKind::subsonic;
    QString address; // for AudioStation also a QuickConnect id
    QString userName;
    QString password;
};

// The login form's submit: logs in to the chosen server, asks for a one-time
// code when the server wants one, and on success replaces the old library
// and its settings so that the new server starts from an empty store.
//
// A login that does not succeed changes nothing: the current configuration,
// its login information and stored password are put back as they were.
class LoginFlow : public QObject {
    Q_OBJECT
public:
    struct Services {
        SettingsStore *settings = nullptr;
        LocalLibraryQueries *library = nullptr;
        std::function<ServerApi &(ServerKind)> apiFor;
        QuickConnectResolver *quickConnect = nullptr;
        ConnectionState *connection = nullptr;
        // Shows the one-time code dialog; nothing when cancelled.
        std::function<QCoro::Task<std::optional<QString>>()> askVerificationCode;
        // Lumora's own caches (the playback side): cached audio, download
        // task rows, and the cached files below the named cache folders.
        std::function<QCoro::Task<int>()> clearCachedAudio;
        std::function<QCoro::Task<int>()> clearDownloadTasks;
        std::function<QCoro::Task<>(QStringList)> deleteCachedFilesOfSongs;
        // Where relative cached or downloaded file paths of songs point.
        QString musicFolder;
    };

    explicit LoginFlow(Services services, QObject *parent = nullptr);

    LoginProgressState progress() const { return m_progress; }

    // Gives the login's result; `failed` also for an invalid form.
    QCoro::Task<LoginResult> submitLogin(LoginForm form);

    // The one-time code dialog's validator: an error text, or empty.
    static QString validateVerificationCode(const QString &text);
    // True when an AudioStation address field holds a QuickConnect id.
    static bool isQuickConnectId(const QString &text);

Q_SIGNALS:
    void progressChanged(LoginProgressState state);

private:
    void setProgress(LoginProgressState state);
    QCoro::Task<> replaceLibrary(const LoginForm &form, const QString &address, std::optional<QString> connectId,
                                 ServerApi &api);
    int deleteRecordedDownloads();

    Services m_services;
    LoginProgressState m_progress = LoginProgressState::idle;
};

} // namespace lumora
