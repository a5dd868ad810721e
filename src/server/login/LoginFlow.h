#pragma once

#include "core/Enums.h"
#include "core/Required.h"
#include "server/login/LoginFormRules.h"
#include "server/login/LoginOutcome.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumora {

class ConnectionState;
class LocalLibraryQueries;
class ServerApi;
class SettingsStore;
struct ServerConfig;

// The onboarding page's login progress.
enum class LoginProgressState { idle, loading, success, fail };

// The login form's submit: logs in to the chosen server, asks for a one-time
// code when the server wants one, and on success replaces the old library
// and its settings so that the new server starts from an empty store. The
// account already stored, logged in to again without a logout between
// (a password the keyring lost), keeps its library.
//
// A login that does not succeed changes nothing: the current configuration,
// its login information and stored password are put back as they were.
class LoginFlow : public QObject {
    Q_OBJECT
public:
    // Shows the one-time code dialog; nothing when cancelled.
    using CodeAsker = std::function<QCoro::Task<std::optional<QString>>()>;

    struct Services {
        SettingsStore &settings;
        LocalLibraryQueries &library;
        ConnectionState &connection;
        Required<ServerApi &(ServerKind)> apiFor;
        // Resolves a QuickConnect id typed in the address field; none when
        // the relay finds nothing.
        Required<QCoro::Task<std::optional<QString>>(QString)> chooseQuickConnectAddress;
        // Lumora's own caches (the playback side): cached audio, download
        // task rows, and the cached files below the named cache folders.
        Required<QCoro::Task<int>()> clearCachedAudio;
        Required<QCoro::Task<int>()> clearDownloadTasks;
        Required<QCoro::Task<>(QStringList)> deleteCachedFilesOfSongs;
        // Where relative cached or downloaded file paths of songs point.
        QString musicFolder;
        // What deletes one recorded file: the disk when unset; tests put a
        // failing or slow disk here.
        std::function<bool(const QString &path, QString *error)> removeFile = {};
    };

    explicit LoginFlow(Services services, QObject *parent = nullptr);

    // The result with its cause; `failed` with invalidForm for an invalid
    // form. `askCode` is the page's one-time code dialog.
    QCoro::Task<LoginOutcome> submitLogin(LoginForm form, CodeAsker askCode = {});

    // The one-time code dialog's validator: an error text, or empty.
    static QString validateVerificationCode(const QString &text);
    // True when an AudioStation address field holds a QuickConnect id.
    static bool isQuickConnectId(const QString &text);

private:
    QCoro::Task<Result<LoginResult>> logIn(ServerApi &api, const QString &address, const LoginForm &form,
                                           CodeAsker askCode);
    void restore(const ServerConfig &previous, ServerApi &api, ServerKind triedKind);
    // The same account again: stores the new password and login info and
    // keeps everything else.
    void keepLibrary(const LoginForm &form, const QString &address, const std::optional<QString> &connectId,
                     ServerApi &api);
    // False when the old library had to stay (a file of it could not be
    // deleted, or the wipe failed); nothing is replaced then.
    QCoro::Task<bool> clearOldLibrary();
    QCoro::Task<> startNewLibrary(const LoginForm &form, const QString &address, std::optional<QString> connectId,
                                  ServerApi &api);

    Services m_services;
};

} // namespace lumora
