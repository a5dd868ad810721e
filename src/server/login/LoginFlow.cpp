#include "server/login/LoginFlow.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"
#include "server/connection/ConnectionState.h"
#include "server/login/OwnFileCleanup.h"
#include "server/login/ServerAddress.h"

#include <QJsonObject>
#include <QPointer>

namespace lumora {

namespace {

// Rows deleted from a table, or -1 when the statement failed.
int clearTable(Database &db, const char *table)
{
    Statement st = db.prepare(QStringLiteral("delete from ") + QString::fromLatin1(table));
    if (!st.exec())
        return -1;
    return st.changes();
}

void logCleared(int n, const char *what)
{
    logInfo(QStringLiteral("清理") + QString::number(std::max(n, 0)) + QString::fromUtf8(what));
}

QStringList recordedFilePaths(Database &db)
{
    Statement st = db.prepare(QStringLiteral("select cached_file_path from local_song where cached_file_path is not null"));
    QStringList paths;
    while (st.next())
        paths << st.text(0);
    return paths;
}

// Forgets the recorded paths of files that are gone; the others stay recorded.
bool forgetPaths(Database &db, const QStringList &paths)
{
    for (const QString &path : paths) {
        Statement st = db.prepare(QStringLiteral("update local_song set cached_file_path = null where cached_file_path = ?"));
        st.bind(1, path);
        if (!st.exec())
            return false;
    }
    return true;
}

// The stored account logged in to again, typically with a password the
// keyring lost: same kind, same user, same server (its address, or for
// AudioStation the same QuickConnect id). After a logout it never counts:
// the user asked for that library to go.
bool sameAccountAgain(const ServerConfig &stored, const LoginForm &form, const QString &address,
                      const std::optional<QString> &connectId)
{
    if (stored.loggedOut || stored.apiType != form.kind || !stored.username || *stored.username != form.userName)
        return false;
    if (!isNullOrBlank(stored.mainHost) && *stored.mainHost == address)
        return true;
    return connectId && !isNullOrBlank(stored.synoConnectId) && *stored.synoConnectId == *connectId;
}

} // namespace

LoginFlow::LoginFlow(Services services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

QString LoginFlow::validateVerificationCode(const QString &text)
{
    return lumora::validateVerificationCode(text).value_or(QString());
}

bool LoginFlow::isQuickConnectId(const QString &text)
{
    return lumora::isQuickConnectId(text);
}

QCoro::Task<LoginOutcome> LoginFlow::submitLogin(LoginForm form, CodeAsker askCode)
{
    QPointer<LoginFlow> self(this);
    logInfo(QStringLiteral("点击登录按钮"));
    const LoginFormErrors errors = validateLoginForm(form);
    if (!errors.ok()) {
        logWarning(QStringLiteral("表单验证失败"));
        co_return LoginOutcome::failed(errors.address && !isNullOrBlank(form.address) ? LoginFailureCause::invalidAddress
                                                                                      : LoginFailureCause::invalidForm);
    }
    SettingsStore &settings = m_services.settings;
    // The new login works on its own: what is current now is put back
    // unless the login succeeds.
    const ServerConfig previous = settings.serverConfig();

    QPointer<ServerApi> api(&m_services.apiFor(form.kind));
    QString address;
    std::optional<QString> connectId;
    const QString text = form.address.trimmed();
    if (form.kind == ServerKind::audioStation && isQuickConnectId(text)) {
        std::optional<QString> resolved;
        resolved = co_await m_services.chooseQuickConnectAddress(text);
        if (!self)
            co_return LoginOutcome::failed(LoginFailureCause::other);
        if (!resolved) {
            logWarning(QStringLiteral("未通过 QuickConnect ID 找到可用的访问地址"));
            co_return LoginOutcome::failed(LoginFailureCause::unreachable);
        }
        address = *resolved;
        connectId = text;
        logInfo(QStringLiteral("将使用 ") + address + QStringLiteral(" 访问群晖 AudioStation"));
    } else {
        if (form.kind == ServerKind::audioStation)
            logInfo(QStringLiteral("使用自定义地址：") + text);
        address = normalizeServerAddress(text);
    }

    const Result<LoginResult> login = co_await logIn(*api, address, form, std::move(askCode));
    if (!self || !api)
        co_return LoginOutcome::failed(LoginFailureCause::other);
    if (!login.ok() || login.value() != LoginResult::success) {
        logWarning(QStringLiteral("登录失败") + (login.ok() ? QString() : QStringLiteral("：") + login.failure().describe()));
        restore(previous, *api, form.kind);
        LoginOutcome outcome = LoginOutcome::failed(loginFailureCause(login));
        outcome.result = login.ok() ? login.value() : LoginResult::failed;
        co_return outcome;
    }

    if (sameAccountAgain(previous, form, address, connectId)) {
        logInfo(QStringLiteral("登录成功：与当前的服务器和账号相同，保留本地音乐库和下载"));
        keepLibrary(form, address, connectId, *api);
    } else {
        logDebug(QStringLiteral("登录成功，开始清理旧数据"));
        const bool cleared = co_await clearOldLibrary();
        if (!self || !api)
            co_return LoginOutcome::failed(LoginFailureCause::other);
        if (!cleared) {
            logWarning(QStringLiteral("登录失败：旧数据未能清理，保留原来的音乐库"));
            restore(previous, *api, form.kind);
            co_return LoginOutcome::failed(LoginFailureCause::oldFilesKept);
        }
        co_await startNewLibrary(form, address, connectId, *api);
        if (!self)
            co_return LoginOutcome::failed(LoginFailureCause::other);
    }
    // Whether the keyring kept the password shows only once it has answered
    // the writes (a locked keyring refuses them).
    co_await settings.credentials().waitForPendingWrites();
    if (!self)
        co_return LoginOutcome::failed(LoginFailureCause::other);
    LoginOutcome outcome;
    outcome.result = LoginResult::success;
    outcome.passwordKeptForRunOnly = !settings.credentials().isPersistent();
    if (outcome.passwordKeptForRunOnly)
        logWarning(QStringLiteral("没有可用的钥匙串，密码只保存到本次运行结束"));
    co_return outcome;
}

QCoro::Task<Result<LoginResult>> LoginFlow::logIn(ServerApi &apiIn, const QString &addressIn, const LoginForm &formIn,
                                                  CodeAsker askCode)
{
    QPointer<LoginFlow> self(this);
    QPointer<ServerApi> api(&apiIn);
    const QString address = addressIn;
    const LoginForm form = formIn;
    ConfigureOptions fresh;
    fresh.clearLoginInfo = true;
    api->configure(address, form.password, form.userName, fresh);
    Result<LoginResult> login = co_await api->login();
    if (!self || !api)
        co_return Failure::cancelled();
    if (!login.ok() || login.value() != LoginResult::needOTP || !askCode)
        co_return login;
    const std::optional<QString> code = co_await askCode();
    if (!self || !api)
        co_return Failure::cancelled();
    if (!code || lumora::validateVerificationCode(*code))
        co_return login;
    ConfigureOptions withCode;
    withCode.oneTimeCode = code->trimmed();
    api->configure(address, form.password, form.userName, withCode);
    Result<LoginResult> second = co_await api->login();
    co_return second;
}

void LoginFlow::restore(const ServerConfig &previous, ServerApi &api, ServerKind triedKind)
{
    // The backend of the current server gets its own line back; the stored
    // configuration, login info and password are restored as they were.
    if (triedKind == previous.apiType && !isNullOrBlank(previous.mainHost)) {
        ConfigureOptions fresh;
        fresh.clearLoginInfo = true;
        api.configure(*previous.mainHost, previous.password.value_or(QString()), previous.username.value_or(QString()),
                      fresh);
    }
    SettingsStore &settings = m_services.settings;
    settings.serverConfig() = previous;
    settings.saveServerConfig();
}

void LoginFlow::keepLibrary(const LoginForm &form, const QString &address, const std::optional<QString> &connectId,
                            ServerApi &api)
{
    // Library, downloads, cache and settings stay; only what this login
    // brought is stored. A QuickConnect id may have led to another line of
    // the same server, which is the one the backend now uses.
    SettingsStore &settings = m_services.settings;
    ServerConfig &config = settings.serverConfig();
    config.password = form.password;
    config.loginInfo = QJsonObject::fromVariantMap(api.loginInfo());
    config.mainHost = address;
    if (connectId)
        config.synoConnectId = connectId;
    settings.saveServerConfig();
    m_services.connection.clearLastCheck();
}

QCoro::Task<bool> LoginFlow::clearOldLibrary()
{
    QPointer<LoginFlow> self(this);
    Database &db = m_services.library.database();
    // Files first, while the rows still tell which ones Lumora wrote; only
    // files inside the folders it writes to go: a download folder the user
    // chose may hold other files.
    QStringList roots{m_services.musicFolder};
    const std::optional<QString> downloadFolder = m_services.settings.transformSettings().lastDownloadPath;
    if (!isNullOrBlank(downloadFolder))
        roots << *downloadFolder;
    OwnFileCleanup cleanup(m_services.musicFolder, roots);
    if (m_services.removeFile)
        cleanup.setRemover(m_services.removeFile);
    const QStringList recorded = recordedFilePaths(db);
    const OwnFileCleanup::Outcome files = co_await cleanup.deleteFiles(recorded);
    if (!self)
        co_return false;
    if (!files.ok()) {
        for (const QString &failure : files.failures)
            logError(QStringLiteral("删除已下载的文件失败：") + failure);
        // The old library stays as it was, less the files that are gone.
        Transaction tx(db);
        const bool forgotten = forgetPaths(db, files.gone);
        const Status committed = forgotten ? tx.commit() : Status(Failure::io(db.lastError()));
        if (!committed)
            logError(QStringLiteral("清理旧数据失败：") + committed.failure().describe());
        co_return false;
    }

    // The wipe commits only now that the files it forgets are gone.
    Transaction tx(db);
    const int albums = clearTable(db, "album");
    const int songs = clearTable(db, "song");
    const int lists = clearTable(db, "song_list");
    const int links = clearTable(db, "song_list_relation");
    const int folders = clearTable(db, "folder");
    Statement forget = db.prepare(QStringLiteral("update local_song set cached_file_path = null"));
    const bool wiped = albums >= 0 && songs >= 0 && lists >= 0 && links >= 0 && folders >= 0 && forget.exec();
    const Status committed = wiped ? tx.commit() : Status(Failure::io(db.lastError()));
    if (!committed) {
        logError(QStringLiteral("清理旧数据失败：") + committed.failure().describe());
        co_return false;
    }
    logCleared(albums, "条专辑记录");
    logCleared(songs, "条歌曲记录");
    logCleared(lists, "条歌单记录");
    logCleared(links, "条歌单关联记录");
    int cachedFiles = 0;
    cachedFiles = co_await m_services.clearCachedAudio();
    if (!self)
        co_return false;
    logCleared(cachedFiles + files.deleted, "个缓存文件");
    int tasks = 0;
    tasks = co_await m_services.clearDownloadTasks();
    if (!self)
        co_return false;
    logCleared(tasks, "个下载任务");
    logCleared(folders, "个文件夹记录");
    co_return true;
}

QCoro::Task<> LoginFlow::startNewLibrary(const LoginForm &formIn, const QString &addressIn,
                                         std::optional<QString> connectId, ServerApi &apiIn)
{
    QPointer<LoginFlow> self(this);
    QPointer<ServerApi> api(&apiIn);
    const LoginForm form = formIn;
    const QString address = addressIn;
    SettingsStore &settings = m_services.settings;
    logInfo(QStringLiteral("初始化新的音乐库"));

    ServerConfig::Init init;
    init.apiType = form.kind;
    init.mainHost = address;
    init.username = form.userName;
    init.password = form.password;
    init.loginInfo = api ? QJsonObject::fromVariantMap(api->loginInfo()) : QJsonObject();
    if (form.kind == ServerKind::audioStation)
        init.synoConnectId = connectId;
    // Play modes, player and data-fetch settings to their defaults, the new
    // configuration in place (AudioStation also resets the transfer
    // settings), then the groups are saved.
    settings.applyLoginReset(ServerConfig::init(init));

    const QStringList cacheFolders{QStringLiteral("songs"), QStringLiteral("assets")};
    co_await m_services.deleteCachedFilesOfSongs(cacheFolders);
    if (!self)
        co_return;
    m_services.connection.clearLastCheck();
    logInfo(QStringLiteral("初始化完成"));
}

} // namespace lumora
