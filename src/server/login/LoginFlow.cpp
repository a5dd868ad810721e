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
#include "server/login/ServerAddress.h"
#include "server/quickconnect/QuickConnectResolver.h"

#include <QDir>
#include <QFileInfo>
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

bool isInside(const QString &path, const QString &root)
{
    if (root.isEmpty())
        return false;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonicalRoot.isEmpty() && canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

} // namespace

LoginFlow::LoginFlow(Services services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

void LoginFlow::setProgress(LoginProgressState state)
{
    m_progress = state;
    Q_EMIT progressChanged(state);
}

QString LoginFlow::validateVerificationCode(const QString &text)
{
    if (isNullOrBlank(text))
        return pickText("验证码不能为空", "Verification code cannot be empty");
    return {};
}

bool LoginFlow::isQuickConnectId(const QString &text)
{
    return !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(':'));
}

QCoro::Task<LoginResult> LoginFlow::submitLogin(LoginForm form)
{
    QPointer<LoginFlow> self(this);
    logInfo(QStringLiteral("点击登录按钮"));
    if (isNullOrBlank(form.address) || isNullOrBlank(form.userName)) {
        logWarning(QStringLiteral("表单验证失败"));
        co_return LoginResult::failed;
    }
    setProgress(LoginProgressState::loading);
    SettingsStore &settings = *m_services.settings;
    // The new login works on its own: what is current now is put back
    // unless the login succeeds.
    const ServerConfig previous = settings.serverConfig();

    QPointer<ServerApi> api(&m_services.apiFor(form.kind));
    QString address;
    std::optional<QString> connectId;
    const QString text = form.address.trimmed();
    if (form.kind == ServerKind::audioStation && isQuickConnectId(text)) {
        std::optional<QString> resolved;
        if (m_services.quickConnect)
            resolved = co_await m_services.quickConnect->chooseQuickConnectAddress(text);
        if (!self)
            co_return LoginResult::failed;
        if (!resolved) {
            logWarning(QStringLiteral("未通过 QuickConnect ID 找到可用的访问地址"));
            setProgress(LoginProgressState::fail);
            co_return LoginResult::failed;
        }
        address = *resolved;
        connectId = text;
        logInfo(QStringLiteral("将使用 ") + address + QStringLiteral(" 访问群晖 AudioStation"));
    } else {
        if (form.kind == ServerKind::audioStation)
            logInfo(QStringLiteral("使用自定义地址：") + text);
        address = normalizeServerAddress(text);
    }

    ConfigureOptions fresh;
    fresh.clearLoginInfo = true;
    api->configure(address, form.password, form.userName, fresh);
    Result<LoginResult> login = co_await api->login();
    if (!self || !api)
        co_return LoginResult::failed;
    if (login.ok() && login.value() == LoginResult::needOTP && m_services.askVerificationCode) {
        const std::optional<QString> code = co_await m_services.askVerificationCode();
        if (!self || !api)
            co_return LoginResult::failed;
        if (code && validateVerificationCode(*code).isEmpty()) {
            ConfigureOptions withCode;
            withCode.oneTimeCode = code->trimmed();
            api->configure(address, form.password, form.userName, withCode);
            login = co_await api->login();
            if (!self || !api)
                co_return LoginResult::failed;
        }
    }
    const LoginResult result = login.ok() ? login.value() : LoginResult::failed;
    if (result != LoginResult::success) {
        logWarning(QStringLiteral("登录失败") + (login.ok() ? QString() : QStringLiteral("：") + login.failure().describe()));
        // The backend of the current server gets its own line back; the
        // stored configuration, login info and password are restored as they were.
        if (form.kind == previous.apiType && !isNullOrBlank(previous.mainHost)) {
            api->configure(*previous.mainHost, previous.password.value_or(QString()),
                           previous.username.value_or(QString()), fresh);
        }
        settings.serverConfig() = previous;
        settings.saveServerConfig();
        setProgress(LoginProgressState::fail);
        co_return result;
    }

    co_await replaceLibrary(form, address, connectId, *api);
    if (!self)
        co_return result;
    setProgress(LoginProgressState::success);
    co_return result;
}

QCoro::Task<> LoginFlow::replaceLibrary(const LoginForm &formIn, const QString &addressIn,
                                        std::optional<QString> connectId, ServerApi &apiIn)
{
    QPointer<LoginFlow> self(this);
    QPointer<ServerApi> api(&apiIn);
    const LoginForm form = formIn;
    const QString address = addressIn;
    SettingsStore &settings = *m_services.settings;
    Database &db = m_services.library->database();

    logDebug(QStringLiteral("登录成功，开始清理旧数据"));
    // Files first, while the rows still tell which ones Lumora wrote.
    const int downloaded = deleteRecordedDownloads();
    int albums = 0, songs = 0, lists = 0, links = 0, folders = 0;
    {
        Transaction tx(db);
        albums = clearTable(db, "album");
        songs = clearTable(db, "song");
        lists = clearTable(db, "song_list");
        links = clearTable(db, "song_list_relation");
        folders = clearTable(db, "folder");
        const Status committed = tx.commit();
        if (!committed)
            logError(QStringLiteral("清理旧数据失败：") + committed.failure().describe());
    }
    auto cleared = [](int n, const char *what) {
        logInfo(QStringLiteral("清理") + QString::number(std::max(n, 0)) + QString::fromUtf8(what));
    };
    cleared(albums, "条专辑记录");
    cleared(songs, "条歌曲记录");
    cleared(lists, "条歌单记录");
    cleared(links, "条歌单关联记录");
    int cachedFiles = 0;
    if (m_services.clearCachedAudio) {
        cachedFiles = co_await m_services.clearCachedAudio();
        if (!self)
            co_return;
    }
    cleared(cachedFiles + downloaded, "个缓存文件");
    int tasks = 0;
    if (m_services.clearDownloadTasks) {
        tasks = co_await m_services.clearDownloadTasks();
        if (!self)
            co_return;
    }
    cleared(tasks, "个下载任务");
    cleared(folders, "个文件夹记录");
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

    if (m_services.deleteCachedFilesOfSongs) {
        const QStringList cacheFolders{QStringLiteral("songs"), QStringLiteral("assets")};
        co_await m_services.deleteCachedFilesOfSongs(cacheFolders);
        if (!self)
            co_return;
    }
    if (m_services.connection)
        m_services.connection->clearLastCheck();
    logInfo(QStringLiteral("初始化完成"));
}

int LoginFlow::deleteRecordedDownloads()
{
    // Only files Lumora recorded as its own go, and only inside the folders
    // it writes to: a download folder the user chose may hold other files.
    Database &db = m_services.library->database();
    const std::optional<QString> downloadFolder = m_services.settings->transformSettings().lastDownloadPath;
    QStringList roots{m_services.musicFolder};
    if (!isNullOrBlank(downloadFolder))
        roots << *downloadFolder;
    int deleted = 0;
    Statement st = db.prepare(QStringLiteral("select cached_file_path from local_song where cached_file_path is not null"));
    QStringList paths;
    while (st.next())
        paths << st.text(0);
    for (const QString &stored : std::as_const(paths)) {
        const QString path = QFileInfo(stored).isRelative() ? QDir(m_services.musicFolder).filePath(stored) : stored;
        const QFileInfo info(path);
        if (!info.exists() || info.isSymLink() || !info.isFile())
            continue;
        bool inside = false;
        for (const QString &root : std::as_const(roots))
            inside = inside || isInside(path, root);
        if (!inside)
            continue;
        QFile file(path);
        if (file.remove())
            ++deleted;
        else
            logError(QStringLiteral("删除已下载的文件失败：") + path + QStringLiteral(" ") + file.errorString());
    }
    Statement clear = db.prepare(QStringLiteral("update local_song set cached_file_path = null"));
    if (!clear.exec())
        logError(QStringLiteral("删除已下载的文件失败：") + clear.error());
    return deleted;
}

} // namespace lumora
