/*
 * Implements the server interface for AudioStation. An operation describes its request as a Call
 * and gives it to callApi(), which sends it through sendOnce() and, when the server no longer
 * knows the session, logs in again through freshLogin() and sends it once more. sendOnce() looks
 * up the endpoint with resolveApiPath(), adds session id and cookies, and unwraps the reply with
 * replyData(). configure() must run before login(), which needs its account and password; an
 * accepted login sets the session state that later requests and URLs carry. Coroutines that
 * outlive a wait check m_closing, set by the destructor, and end as cancelled.
 */
#include "server/audiostation/AudioStationApi.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/library/SortKeys.h"
#include "server/ServerHelpers.h"
#include "server/audiostation/AudioStationMapping.h"
#include "server/http/ErrorInfo.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

#include <set>

namespace lumora {

using namespace std::chrono_literals;

namespace {

const QString kAuthApi = QStringLiteral("SYNO.API.Auth");
const QString kPlaylistApi = QStringLiteral("SYNO.AudioStation.Playlist");
const QString kSongApi = QStringLiteral("SYNO.AudioStation.Song");
// acceptLogin() saves the device id and the cookies under these two keys and the constructor reads
// them back, so renaming one loses the values already stored.
const QString kDeviceIdKey = QStringLiteral("deviceId");
const QString kCookiesKey = QStringLiteral("cookies");
const QString kSongAdditional = QStringLiteral("song_tag,song_audio,song_rating");

// The server's codes for a session it no longer knows: timed out, taken
// over by another login, id not found.
bool isLostSession(const Failure &failure)
{
    // The kind is tested along with the code, because these numbers have this meaning only in the
    // server's own errors. callApi() logs in again on a match and on no other failure.
    return failure.kind == FailureKind::ServerError
           && (failure.code == 106 || failure.code == 107 || failure.code == 119);
}

// The reply rule: HTTP 200 and "success": true; the payload is "data".
Result<QJsonObject> replyData(const HttpResponse &reply)
{
    // The status is judged before the body is parsed, so an HTML error page is reported as its
    // HTTP status and not as unreadable JSON.
    if (reply.status != 200)
        return Failure::httpStatus(reply.status, QStringLiteral("HTTP %1").arg(reply.status));
    const Result<QJsonObject> parsed = jsonObjectOf(reply.body);
    if (!parsed)
        return parsed.failure();
    const QJsonObject &object = *parsed;
    // toBool() gives false for a missing or non-boolean value, so such a reply is a failure too;
    // without a readable error code it carries code 0.
    if (object.value(QStringLiteral("success")).toBool() != true) {
        const int code = object.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt();
        return Failure::server(code, QStringLiteral("AudioStation error %1").arg(code));
    }
    const QJsonValue data = object.value(QStringLiteral("data"));
    // A reply may succeed without a payload: a missing or null "data" passes and becomes an empty
    // object below. A list or a text in its place is unreadable.
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return ErrorInfo::unreadable(QStringLiteral("\"data\" 不是对象"));
    return data.toObject();
}

QueryItems toItems(const QMap<QString, QString> &map)
{
    QueryItems items;
    // QMap iterates in key order, so the login form goes out sorted, "account" before "api".
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        items.append({it.key(), it.value()});
    return items;
}

} // namespace

AudioStationApi::AudioStationApi(ServerApiContext context, QObject *parent)
    : ServerApi(std::move(context), parent), m_http(newHttpClient())
{
    // Only the device id and the cookies are restored below, not a session id, so sessionUsable()
    // stays false until a login whatever this time says.
    m_expiry = clock().now();
    const QVariantMap &stored = loginInfo();
    if (!stored.isEmpty()) {
        if (stored.contains(kDeviceIdKey))
            m_deviceId = stored.value(kDeviceIdKey).toString();
        if (stored.contains(kCookiesKey))
            m_cookies = stored.value(kCookiesKey).toString();
        // Puts the device id in front of stored cookies that lack it: id "D1" with cookies "id=x;"
        // gives "did=D1; id=x;".
        if (m_deviceId && m_cookies && !m_cookies->contains(QLatin1String("did=")))
            m_cookies = QStringLiteral("did=") + *m_deviceId + QStringLiteral("; ") + *m_cookies;
    }
}

AudioStationApi::~AudioStationApi()
{
    // Set before the client goes, so that a coroutine resumed while the client is torn down finds
    // the flag and stops instead of using it.
    m_closing = true;
    m_http.reset();
}

QString AudioStationApi::cookieTextOf(const QList<QByteArray> &setCookieValues)
{
    QString text;
    for (const QByteArray &value : setCookieValues) {
        // One header line may carry several cookies, one per line.
        for (const QByteArray &line : value.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty())
                continue;
            const qsizetype semicolon = trimmed.indexOf(';');
            // Only the name=value part is kept, since attributes such as path are not sent back to
            // a server. "id=abc; path=/" followed by "did=x" gives "id=abc;did=x;".
            text += QString::fromUtf8(semicolon < 0 ? trimmed : trimmed.left(semicolon)) + QLatin1Char(';');
        }
    }
    return text;
}

QMap<QString, QString> AudioStationApi::requestHeaders() const
{
    // The cookie entry is there even before a login, with an empty value.
    return {{QStringLiteral("cookie"), m_cookies.value_or(QString())},
            {QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded")}};
}

void AudioStationApi::configure(const QString &address, const QString &password, const QString &userName,
                                ConfigureOptions options)
{
    if (options.clearLoginInfo) {
        // Another account or server: the kept session and device are not theirs.
        m_sessionId.reset();
        m_cookies.reset();
        m_deviceId.reset();
        // Not persisted: the saved map stays as it is until a login replaces it, but listeners
        // learn at once that the login info is empty.
        setLoginInfo({}, false);
    }
    m_loginParams.insert(QStringLiteral("account"), userName);
    if (options.oneTimeCode.isEmpty()) {
        m_loginParams.remove(QStringLiteral("otp_code"));
        m_loginParams.remove(QStringLiteral("enable_device_token"));
        // Without a code this is a first step again, so a token from an earlier request for a code
        // is dropped. With a code it is kept, because login() may need it for its second try.
        m_otpToken.reset();
    } else {
        // The second step sends the password again, now with the code.
        m_loginParams.insert(QStringLiteral("otp_code"), options.oneTimeCode);
    }
    m_loginParams.insert(QStringLiteral("passwd"), password);
    // Kept beside the form so that acceptLogin() can put the password back once a login with a
    // code has gone through.
    m_password = password;
    m_loginParams.insert(QStringLiteral("api"), kAuthApi);
    m_loginParams.insert(QStringLiteral("session"), QStringLiteral("audiostation"));
    m_loginParams.insert(QStringLiteral("version"), QStringLiteral("6"));
    m_loginParams.insert(QStringLiteral("method"), QStringLiteral("login"));
    m_loginParams.insert(QStringLiteral("enable_device_token"), QStringLiteral("yes"));
    // The reply then names the session id, which every call carries as "_sid".
    m_loginParams.insert(QStringLiteral("format"), QStringLiteral("sid"));
    if (m_deviceId)
        m_loginParams.insert(QStringLiteral("device_id"), *m_deviceId);
    // The address must end with "/", because the URL builders append "webapi/" to it directly.
    m_http->setBaseUrl(QUrl(address));
    setConfigured(true);
}

// Serves the URL builders, which are synchronous and cannot wait for a query. Until
// resolveApiPath() has filled the table, or when the table lacks the API, they get the usual path
// passed as fallback.
QString AudioStationApi::apiPathOr(const QString &api, const QString &fallback) const
{
    if (!m_apiTable)
        return fallback;
    const QString path = m_apiTable->value(api).toObject().value(QStringLiteral("path")).toString();
    return path.isEmpty() ? fallback : path;
}

QCoro::Task<Result<QString>> AudioStationApi::resolveApiPath(QString api)
{
    // The table of all APIs is fetched on first need and then kept, so later calls go on without a
    // request. It is stored only after a good reply; a failed query leaves it unset and the next
    // call asks again.
    if (!m_apiTable) {
        HttpRequest request = HttpRequest::get(QStringLiteral("/webapi/query.cgi"),
                                               {{QStringLiteral("api"), QStringLiteral("SYNO.API.Info")},
                                                {QStringLiteral("version"), QStringLiteral("1")},
                                                {QStringLiteral("method"), QStringLiteral("query")},
                                                {QStringLiteral("query"), QStringLiteral("all")}});
        request.connectTimeout = 3s;
        // Replies with an error status are let through as replies, so that replyData() judges them
        // like any other.
        request.acceptAnyStatus = true;
        auto replyTask = m_http->send(std::move(request));
        auto reply = co_await replyTask;
        if (m_closing)
            co_return Failure::cancelled();
        if (!reply)
            co_return logFailure(QStringLiteral("获取请求路径失败: "), reply.failure());
        auto data = replyData(*reply);
        if (!data)
            co_return logFailure(QStringLiteral("获取请求路径失败: "), data.failure());
        m_apiTable = *data;
    }
    const QString path = m_apiTable->value(api).toObject().value(QStringLiteral("path")).toString();
    // The table is known but has no such API. Unlike apiPathOr() this guesses no path: the call
    // fails as unsupported before anything is sent to it.
    if (path.isEmpty())
        co_return logFailure(QStringLiteral("获取请求路径失败: "),
                             Failure::unsupported(QStringLiteral("服务器没有 ") + api));
    co_return path;
}

// Both arguments are taken by value, so the coroutine owns them while it is suspended and the
// caller may change its form meanwhile.
QCoro::Task<Result<HttpResponse>> AudioStationApi::postLogin(QString url, QMap<QString, QString> params)
{
    // The form, password included, travels in the body and not in the URL.
    HttpRequest request = HttpRequest::withBody("POST", url, HttpClient::encodeQuery(toItems(params)).toUtf8(),
                                                "application/x-www-form-urlencoded");
    request.connectTimeout = 3s;
    request.acceptAnyStatus = true;
    auto replyTask = m_http->send(std::move(request));
    auto reply = co_await replyTask;
    co_return reply;
}

// Takes over the session from a successful login reply: session id, device id and cookies go into
// the members, the last two also into the saved login info, and the expiry starts anew.
Result<LoginResult> AudioStationApi::acceptLogin(const HttpResponse &reply, const QJsonObject &data)
{
    const QJsonValue sid = data.value(QStringLiteral("sid"));
    // Checked before any member changes, so a reply without a session id leaves the former session
    // and the saved info as they were.
    if (!sid.isString() || sid.toString().isEmpty())
        return logFailure(QStringLiteral("登录失败: "), ErrorInfo::unreadable(QStringLiteral("缺少 sid")));
    m_sessionId = sid.toString();
    // Starts from the present map, so a reply that names no device or sets no cookies keeps the
    // earlier values.
    QVariantMap info = loginInfo();
    // Version 6 of the login names the device "did", version 7 "device_id".
    QJsonValue did = data.value(QStringLiteral("did"));
    if (!did.isString() || did.toString().isEmpty())
        did = data.value(QStringLiteral("device_id"));
    if (did.isString() && !did.toString().isEmpty()) {
        m_deviceId = did.toString();
        info.insert(kDeviceIdKey, *m_deviceId);
        // Also put into the form, so that later logins from this object present the same device.
        m_loginParams.insert(QStringLiteral("device_id"), *m_deviceId);
    }
    QList<QByteArray> setCookies;
    // Header names are compared without regard to case, and a reply may repeat this header, so all
    // its values are collected before they are turned into one text.
    for (const auto &[name, value] : reply.headers.entries())
        if (name.compare("set-cookie", Qt::CaseInsensitive) == 0)
            setCookies << value;
    if (!setCookies.isEmpty()) {
        // The new text replaces the old cookies as a whole; nothing is merged.
        m_cookies = cookieTextOf(setCookies);
        info.insert(kCookiesKey, *m_cookies);
    }
    // Both are needed: the code is dropped only when a device id is there to take its place in
    // later logins.
    if (m_loginParams.contains(QStringLiteral("otp_code")) && m_deviceId) {
        // The code served once; this device is now known to the server, so
        // later logins go with the password alone.
        m_loginParams.remove(QStringLiteral("otp_code"));
        m_loginParams.insert(QStringLiteral("passwd"), m_password);
        m_otpToken.reset();
    }
    setLoginInfo(std::move(info), true);
    // Counted from the moment the login is accepted. Using the session does not extend it, so
    // ensureLoggedIn() logs in again after sessionSeconds even on a busy connection.
    m_expiry = clock().now().addSecs(sessionSeconds);
    return LoginResult::success;
}

// Sends the stored form and sorts the outcome. A refusal by the server is a value, failed or
// needOTP, whereas a network error or an unreadable reply is a Failure. For needOTP the caller
// runs configure() with the code and then calls this again.
QCoro::Task<Result<LoginResult>> AudioStationApi::login(QString urlPrefix)
{
    // Not configured yet: answered without a request, and without touching the running flag or
    // emitting loginSettled().
    if (!m_loginParams.contains(QStringLiteral("account")) || !m_loginParams.contains(QStringLiteral("passwd")))
        co_return LoginResult::failed;
    m_loginParams.insert(QStringLiteral("device_name"), QSysInfo::machineHostName());
    // Set before the first wait, so that a freshLogin() which starts while this one is suspended
    // waits for it instead of sending a second login.
    m_loginRunning = true;
    // The flag falls before the signal, because a woken freshLogin() tests it again and would
    // otherwise go back to waiting. The exits taken while closing skip this call.
    auto settle = [this] {
        m_loginRunning = false;
        Q_EMIT loginSettled();
    };
    auto pathTask = resolveApiPath(kAuthApi);
    auto path = co_await pathTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!path) {
        settle();
        // No API table: whatever answered is no AudioStation.
        co_return path.failure();
    }
    // With an empty prefix this stays a relative path for the client to resolve; a backup line
    // puts its own address in front.
    const QString url = urlPrefix + QStringLiteral("webapi/") + *path;
    auto replyTask = postLogin(url, m_loginParams);
    Result<HttpResponse> reply = co_await replyTask;
    if (m_closing)
        co_return Failure::cancelled();
    // A transport failure is carried over into data, so the tests below can look at data alone
    // until they need the body.
    Result<QJsonObject> data = reply ? replyData(*reply) : Result<QJsonObject>(reply.failure());
    // A server that refuses the password with the code (400; a wrong code is
    // 404) gets, once, the token of the reply that asked for the code instead.
    const bool refused = !data && data.failure().kind == FailureKind::ServerError && data.failure().code == 400;
    if (refused && m_loginParams.contains(QStringLiteral("otp_code")) && m_otpToken) {
        // Works on a copy: the stored form must keep the real password for later logins, and the
        // token stands in for it in this one request.
        QMap<QString, QString> tokenForm = m_loginParams;
        tokenForm.insert(QStringLiteral("passwd"), *m_otpToken);
        auto retryTask = postLogin(url, tokenForm);
        // reply is replaced together with data, since the code below reads headers and body from
        // the reply that data came from.
        reply = co_await retryTask;
        if (m_closing)
            co_return Failure::cancelled();
        data = reply ? replyData(*reply) : Result<QJsonObject>(reply.failure());
    }
    settle();
    if (!reply)
        co_return logFailure(QStringLiteral("登录失败: "), reply.failure());
    if (data)
        co_return acceptLogin(*reply, *data);
    // Tested before the general server error below, which would otherwise report a request for a
    // code as a plain refusal.
    if (data.failure().kind == FailureKind::ServerError && data.failure().code == 403) {
        logError(QStringLiteral("登录失败: 需要用户提供二次验证码"));
        // replyData() keeps only the error code, so the body is parsed a second time to reach
        // error.errors.token. A missing step on the way gives an empty value and then no token.
        const QJsonObject error = jsonObjectOf(reply->body).valueOr(QJsonObject()).value(QStringLiteral("error")).toObject();
        const QJsonValue token = error.value(QStringLiteral("errors")).toObject().value(QStringLiteral("token"));
        if (token.isString())
            m_otpToken = token.toString();
        co_return LoginResult::needOTP;
    }
    // The remaining server codes all mean a refused login. Broken replies and bad HTTP statuses
    // fall through to the Failure at the end.
    if (data.failure().kind == FailureKind::ServerError) {
        logError(QStringLiteral("登录失败: ") + data.failure().describe());
        co_return LoginResult::failed;
    }
    co_return logFailure(QStringLiteral("登录失败: "), data.failure());
}

bool AudioStationApi::sessionUsable() const
{
    // A local judgement that sends nothing: the server may drop a session earlier, which callApi()
    // notices from the error code. The instant of expiry itself still counts as usable.
    return m_cookies && m_sessionId && m_expiry >= clock().now();
}

QCoro::Task<Status> AudioStationApi::ensureLoggedIn(PingOptions options)
{
    // With skipLogin the line is only probed, and neither the session nor the saved login info
    // changes.
    if (!options.skipLogin && !sessionUsable()) {
        logInfo(QStringLiteral("登录过期，重新登录"));
        auto resultTask = login(options.urlPrefix);
        auto result = co_await resultTask;
        if (m_closing)
            co_return Failure::cancelled();
        // A server that answers its ping but refuses the login is no usable line.
        if (!result)
            co_return result.failure();
        // The code tells the caller which refusal it was: 403 when a one-time code is needed, 400
        // otherwise, the same numbers that login() reads from the server.
        if (*result != LoginResult::success)
            co_return logFailure(QStringLiteral("ping error: "), Failure::server(*result == LoginResult::needOTP ? 403 : 400,
                                                                            QStringLiteral("重新登录失败")));
    }
    // No session id is put on this request, so HTTP 200 says that the line answers, not that the
    // session is still good.
    HttpRequest ping = HttpRequest::get(options.urlPrefix + QStringLiteral("webman/pingpong.cgi?quickconnect=true"));
    setPingTimeouts(ping);
    ping.acceptAnyStatus = true;
    auto replyTask = m_http->send(std::move(ping));
    auto reply = co_await replyTask;
    if (m_closing)
        co_return Failure::cancelled();
    co_return pingStatus(reply);
}

// Gets a new session for a request that failed with staleSession, and lets requests that failed
// together share one login.
QCoro::Task<Status> AudioStationApi::freshLogin(std::optional<QString> staleSession)
{
    // A loop and not a single test: by the time this coroutine resumes, another login may have
    // begun.
    while (m_loginRunning) {
        auto settled = qCoro(this, &AudioStationApi::loginSettled);
        co_await settled;
        if (m_closing)
            co_return Failure::cancelled();
    }
    // Suppose two calls sent with session S1 both fail. The first logs in and gets S2; the second
    // then compares S2 with its S1 and returns without another login. A caller that had no session
    // accepts whatever is there now.
    if (m_sessionId && m_sessionId != staleSession)
        co_return Status(); // another request already logged in again
    logInfo(QStringLiteral("登录过期，重新登录"));
    auto resultTask = login();
    auto result = co_await resultTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!result)
        co_return result.failure();
    // Covers needOTP as well, as nobody can be asked for a code here. 119 is itself one of the
    // lost-session codes, but callApi() hands this failure straight back, so it starts no further
    // login.
    if (*result != LoginResult::success)
        co_return Failure::server(119, QStringLiteral("重新登录失败"));
    co_return Status();
}

// call is a copy of its own: the session id appended below does not reach the Call held by
// callApi(), so the second send carries only the new id.
QCoro::Task<Result<QJsonObject>> AudioStationApi::sendOnce(Call call)
{
    auto pathTask = resolveApiPath(call.api);
    auto path = co_await pathTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!path)
        co_return path.failure();
    HttpRequest request;
    request.path = QStringLiteral("/webapi/") + *path;
    // The session goes as "_sid" as well as in the cookie.
    if (m_sessionId)
        call.params.append({QStringLiteral("_sid"), *m_sessionId});
    if (call.method == Method::Post) {
        // The same parameters go into the body for POST and into the query for GET, so a Call is
        // written alike for both.
        request.method = "POST";
        request.body = HttpClient::encodeQuery(call.params).toUtf8();
    } else {
        request.query = call.params;
    }
    // Set on each request from the member, so a send after a new login uses the new cookies.
    request.headers.set("cookie", m_cookies.value_or(QString()).toUtf8());
    // cookieOnly leaves the content type off a GET, which the album list asks for; a POST needs it
    // in any case because its body is a form.
    if (!call.cookieOnly || call.method == Method::Post)
        request.headers.set("content-type", "application/x-www-form-urlencoded");
    request.acceptAnyStatus = true;
    auto replyTask = m_http->send(std::move(request));
    auto reply = co_await replyTask;
    if (m_closing)
        co_return Failure::cancelled();
    // Not logged here: the operation that made the call logs the failure with its own prefix.
    if (!reply)
        co_return reply.failure();
    co_return replyData(*reply);
}

QCoro::Task<Result<QJsonObject>> AudioStationApi::callApi(Call call)
{
    // Remembered before sending, because another request may replace m_sessionId while this one
    // waits. freshLogin() needs the id that this request started from.
    const std::optional<QString> session = m_sessionId;
    auto firstTask = sendOnce(call);
    auto first = co_await firstTask;
    if (m_closing)
        co_return Failure::cancelled();
    // A success, any other failure, or a backend without a stored password ends here; a new login
    // would not help or could not be made.
    if (first || !isLostSession(first.failure()) || !m_loginParams.contains(QStringLiteral("passwd")))
        co_return first;
    auto reloginTask = freshLogin(session);
    auto relogin = co_await reloginTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!relogin)
        co_return relogin.failure();
    // Sent again only once. Whatever this gives is the answer, even another lost session, so a
    // server that keeps rejecting sessions causes no loop.
    auto againTask = sendOnce(call);
    auto againTaskValue = co_await againTask;
    co_return againTaskValue;
}

QCoro::Task<Result<ServerStatus>> AudioStationApi::getServerStatus()
{
    ServerStatus status;
    status.type = QStringLiteral("Audio Station");
    Call info{QStringLiteral("SYNO.AudioStation.Info"),
              {{QStringLiteral("api"), QStringLiteral("SYNO.AudioStation.Info")},
               {QStringLiteral("version"), QStringLiteral("1")},
               {QStringLiteral("method"), QStringLiteral("getinfo")}}};
    auto dataTask = callApi(info);
    auto data = co_await dataTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!data)
        co_return logFailure(QStringLiteral("获取扫描状态失败: "), data.failure());
    status.serverVersion = data->value(QStringLiteral("version_string")).toString();
    // Only "total" is wanted from this page, so its end is set to 1 to keep the reply small.
    auto pageTask = getSongPage(1);
    auto page = co_await pageTask;
    if (m_closing)
        co_return Failure::cancelled();
    // The server information is already in hand, so a failure here is only logged and the count
    // stays unset, meaning unknown rather than 0.
    if (page)
        status.scanStatus.count = page->value(QStringLiteral("total")).toInt();
    else
        logFailure(QStringLiteral("获取扫描状态失败: "), page.failure());
    co_return status;
}

// Reads a list from start to its end in pages of listPageSize and joins them. One failed or
// unreadable page fails the whole, so the caller never takes a broken-off list for a full one.
QCoro::Task<Result<QJsonArray>> AudioStationApi::allPages(Call call, QString listKey, int start)
{
    // A server that ignored the offset would hand the same page forever.
    constexpr int maxPages = 2000;
    QJsonArray all;
    int offset = start;
    for (int page = 0; page < maxPages; ++page) {
        // A fresh copy for each page: offset and limit are appended, and on a shared Call they
        // would pile up from page to page.
        Call one = call;
        one.params.append({QStringLiteral("offset"), QString::number(offset)});
        one.params.append({QStringLiteral("limit"), QString::number(listPageSize)});
        auto dataTask = callApi(one);
        auto data = co_await dataTask;
        if (m_closing)
            co_return Failure::cancelled();
        if (!data)
            co_return data.failure();
        const QJsonValue items = data->value(listKey);
        if (!items.isArray())
            co_return ErrorInfo::unreadable(QStringLiteral("\"%1\" 不是列表").arg(listKey));
        const QJsonArray got = items.toArray();
        for (const QJsonValue &item : got)
            all.append(item);
        // Moves on by what arrived and not by what was asked for, so a server that caps its pages
        // below the limit leaves no gap.
        offset += int(got.size());
        const QJsonValue total = data->value(QStringLiteral("total"));
        // total counts from the start of the list, as offset does. With total 250 and 100 items a
        // reply, offset reaches 100, 200 and 250, and the third page is the last. Without a total,
        // a page shorter than the limit ends the list.
        const bool done = total.isDouble() ? offset >= total.toInteger() : got.size() < listPageSize;
        // An empty page ends the loop even when total promises more, since offset would no longer
        // move.
        if (got.isEmpty() || done)
            break;
    }
    co_return all;
}

QCoro::Task<Result<QJsonObject>> AudioStationApi::getSongPage(int end, QString sortKey, int start)
{
    Call call{kSongApi,
              {{QStringLiteral("sort_direction"), QStringLiteral("ASC")},
               {QStringLiteral("method"), QStringLiteral("list")},
               {QStringLiteral("library"), QStringLiteral("all")},
               {QStringLiteral("api"), kSongApi},
               {QStringLiteral("additional"), kSongAdditional},
               {QStringLiteral("version"), QStringLiteral("3")}}};
    // An empty key leaves "sort_by" out altogether, which gives the server's own order.
    if (!sortKey.isEmpty())
        call.params.prepend({QStringLiteral("sort_by"), sortKey});
    // An empty range is read as "no end", not as "no songs": 0 to 0 gives the whole list, 50 to 50
    // everything from position 50.
    if (start >= end) {
        // No end: every song from the start, in pages.
        auto allTask = allPages(call, QStringLiteral("songs"), start);
        auto all = co_await allTask;
        if (!all)
            co_return logFailure(QStringLiteral("获取歌曲失败: "), all.failure());
        // Shaped like a reply of the server, so callers read "songs" and "total" alike from both
        // branches. Starting at 50 and reading 200 songs gives a total of 250.
        co_return QJsonObject{{QStringLiteral("songs"), *all}, {QStringLiteral("total"), start + all->size()}};
    }
    call.params.append({QStringLiteral("offset"), QString::number(start)});
    // The interface passes an exclusive end, the server wants a count: 50 to 150 becomes offset
    // 50, limit 100.
    call.params.append({QStringLiteral("limit"), QString::number(end - start)});
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (!data)
        co_return logFailure(QStringLiteral("获取歌曲失败: "), data.failure());
    co_return data;
}

QString AudioStationApi::songSortOf(AlbumListType type)
{
    // The song list knows no sort by time ("time" is the album list's): the
    // newest list goes in the server's own order.
    switch (type) {
    case AlbumListType::random:
        return QStringLiteral("random");
    case AlbumListType::title:
        return QStringLiteral("title");
    case AlbumListType::recentAdd:
        break;
    }
    // Reached for recentAdd; the empty key tells getSongPage() to send no sort.
    return QString();
}

QCoro::Task<Result<QList<Song>>> AudioStationApi::getSongsPage(int start, int end, AlbumListType listType, bool)
{
    auto dataTask = getSongPage(end, songSortOf(listType), start);
    auto data = co_await dataTask;
    // Already logged by getSongPage(), so it is passed on silently.
    if (!data)
        co_return data.failure();
    // Positions count from the page's offset, so made-up creation times keep
    // their order across pages.
    auto mapping = audiostation::mapElementsInTurns<Song>(data->value(QStringLiteral("songs")), QStringLiteral("songs"),
                                                          start, audiostation::songFromElement);
    // m_closing is passed by reference, so the helper sees its value after the mapping and not the
    // one at this call.
    auto songsTask = mappedInTurns(std::move(mapping), QStringLiteral("获取歌曲失败: "), m_closing);
    auto songs = co_await songsTask;
    co_return songs;
}

QCoro::Task<Result<std::optional<Song>>> AudioStationApi::getSong(QString songId)
{
    Call call{kSongApi,
              {{QStringLiteral("api"), kSongApi},
               {QStringLiteral("method"), QStringLiteral("getinfo")},
               {QStringLiteral("library"), QStringLiteral("all")},
               {QStringLiteral("id"), songId},
               {QStringLiteral("additional"), kSongAdditional},
               {QStringLiteral("version"), QStringLiteral("3")}}};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (!data)
        co_return logFailure(QStringLiteral("获取歌曲失败: "), data.failure());
    auto songs = audiostation::mapElements<Song>(data->value(QStringLiteral("songs")), QStringLiteral("songs"), 0,
                                                 audiostation::songFromElement);
    if (!songs)
        co_return logFailure(QStringLiteral("获取歌曲失败: "), songs.failure());
    // The server answered but knows no such song: a success holding nothing, unlike the failures
    // above.
    if (songs->isEmpty())
        co_return std::optional<Song>();
    co_return std::optional<Song>(songs->first());
}

QCoro::Task<Result<QList<Album>>> AudioStationApi::getAlbumsPage(int start, int end, AlbumListType)
{
    Call call{QStringLiteral("SYNO.AudioStation.Album"),
              {{QStringLiteral("sort_by"), QStringLiteral("time")},
               {QStringLiteral("sort_direction"), QStringLiteral("ASC")},
               {QStringLiteral("method"), QStringLiteral("list")},
               {QStringLiteral("library"), QStringLiteral("all")},
               {QStringLiteral("api"), QStringLiteral("SYNO.AudioStation.Album")},
               {QStringLiteral("additional"), QStringLiteral("avg_rating")},
               {QStringLiteral("version"), QStringLiteral("3")}},
              Method::Get,
              true};
    QJsonValue elements;
    // An end of 0 or less asks for all albums from start. Both branches leave a plain list in
    // elements, so the mapping below need not know which one ran.
    if (end > 0) {
        call.params.append({QStringLiteral("offset"), QString::number(start)});
        call.params.append({QStringLiteral("limit"), QString::number(end - start)});
        auto dataTask = callApi(call);
        auto data = co_await dataTask;
        if (!data)
            co_return logFailure(QStringLiteral("获取专辑失败: "), data.failure());
        elements = data->value(QStringLiteral("albums"));
    } else {
        auto allTask = allPages(call, QStringLiteral("albums"), start);
        auto all = co_await allTask;
        if (!all)
            co_return logFailure(QStringLiteral("获取专辑失败: "), all.failure());
        elements = *all;
    }
    // Read once, so that albums mapped in different turns of the event loop get the same time; the
    // lambda below keeps its own copy.
    const QDateTime now = clock().now();
    // Albums are keyed by name and position; the position counts from the
    // page's offset so that ids stay unique across pages.
    auto mapping = audiostation::mapElementsInTurns<Album>(
        elements, QStringLiteral("albums"), start,
        [now](const QJsonObject &o, int position) { return audiostation::albumFromElement(o, position, now); });
    auto albumsTask = mappedInTurns(std::move(mapping), QStringLiteral("获取专辑失败: "), m_closing);
    auto albums = co_await albumsTask;
    co_return albums;
}

QCoro::Task<Result<QList<Artist>>> AudioStationApi::getArtists()
{
    Call call{QStringLiteral("SYNO.AudioStation.Artist"),
              {{QStringLiteral("sort_by"), QStringLiteral("name")},
               {QStringLiteral("sort_direction"), QStringLiteral("ASC")},
               {QStringLiteral("method"), QStringLiteral("list")},
               {QStringLiteral("library"), QStringLiteral("all")},
               {QStringLiteral("api"), QStringLiteral("SYNO.AudioStation.Artist")},
               {QStringLiteral("additional"), QStringLiteral("avg_rating")},
               {QStringLiteral("version"), QStringLiteral("3")}}};
    auto allTask = allPages(call, QStringLiteral("artists"), 0);
    auto all = co_await allTask;
    if (!all)
        co_return logFailure(QStringLiteral("获取歌手失败: "), all.failure());
    auto mapping = audiostation::mapElementsInTurns<Artist>(QJsonValue(*all), QStringLiteral("artists"), 0,
                                                            audiostation::artistFromElement);
    auto artistsTask = mappedInTurns(std::move(mapping), QStringLiteral("获取歌手失败: "), m_closing);
    auto artists = co_await artistsTask;
    if (!artists)
        co_return artists;
    // The index letter comes from the artist's name and is filled in here, once the mapping has
    // succeeded.
    for (Artist &a : *artists)
        a.indexType = artistIndexLetter(a.name);
    co_return artists;
}

QCoro::Task<Result<QList<SongList>>> AudioStationApi::getPlaylists()
{
    // Unlike songs and albums this list is not paged: one request with a very high limit fetches
    // it.
    Call call{kPlaylistApi,
              {{QStringLiteral("api"), kPlaylistApi},
               {QStringLiteral("method"), QStringLiteral("list")},
               {QStringLiteral("library"), QStringLiteral("all")},
               {QStringLiteral("limit"), QStringLiteral("100000")},
               {QStringLiteral("version"), QStringLiteral("3")}}};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (!data)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), data.failure());
    const QDateTime now = clock().now();
    // Each list is mapped with the configured account name, which is "" as long as configure() has
    // not run.
    const QString account = m_loginParams.value(QStringLiteral("account"));
    auto lists = audiostation::mapElements<SongList>(data->value(QStringLiteral("playlists")), QStringLiteral("playlists"),
                                                     0, [now, account](const QJsonObject &o, int) {
                                                         return audiostation::songListFromElement(o, account, now);
                                                     });
    if (!lists)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), lists.failure());
    co_return lists;
}

QCoro::Task<Result<QList<Song>>> AudioStationApi::getPlaylistSongs(QString playlistId)
{
    // A server that ignored the offset would hand the same page forever.
    constexpr int maxPages = 2000;
    QList<Song> all;
    for (int page = 0; page < maxPages; ++page) {
        // Counted in whole pages, not in songs received: the third page starts at 2 *
        // playlistPageSize whatever the first two held.
        const int offset = page * playlistPageSize;
        Call call{kPlaylistApi,
                  {{QStringLiteral("method"), QStringLiteral("getinfo")},
                   {QStringLiteral("library"), QStringLiteral("all")},
                   {QStringLiteral("api"), kPlaylistApi},
                   {QStringLiteral("id"), playlistId},
                   {QStringLiteral("additional"), QStringLiteral("songs_song_tag,songs_song_audio,songs_song_rating")},
                   {QStringLiteral("version"), QStringLiteral("3")},
                   {QStringLiteral("sort_direction"), QStringLiteral("ASC")},
                   {QStringLiteral("limit"), QString::number(playlistPageSize)},
                   {QStringLiteral("offset"), QString::number(offset)}}};
        auto dataTask = callApi(call);
        auto data = co_await dataTask;
        if (m_closing)
            co_return Failure::cancelled();
        // A page that fails fails the whole list: a playlist cut short is not its content.
        if (!data)
            co_return logFailure(QStringLiteral("获取歌单失败: "), data.failure());
        // The songs lie inside the first entry of "playlists". toArray() turns a missing key into
        // an empty list, so that case is caught by the next test as well.
        const QJsonArray lists = data->value(QStringLiteral("playlists")).toArray();
        if (lists.isEmpty() || !lists.first().isObject())
            co_return logFailure(QStringLiteral("获取歌单失败: "), ErrorInfo::unreadable(QStringLiteral("缺少 playlists")));
        const QJsonValue songsValue =
            lists.first().toObject().value(QStringLiteral("additional")).toObject().value(QStringLiteral("songs"));
        if (songsValue.isUndefined() || songsValue.isNull())
            break; // the server leaves the key out past the end
        auto songs = audiostation::mapElements<Song>(songsValue, QStringLiteral("songs"), offset,
                                                     audiostation::songFromElement);
        if (!songs)
            co_return logFailure(QStringLiteral("获取歌单失败: "), songs.failure());
        // Only a page without songs ends the list. A page that is merely short does not, so the
        // end is found by one more request.
        if (songs->isEmpty())
            break;
        // The entry's position in the whole playlist, counted from 0: index 3 on a page with
        // offset 100 gives "103". updatePlaylist() takes these as entriesToRemove; they are
        // positions, so a change to the playlist makes earlier ones stale.
        for (int i = 0; i < songs->size(); ++i)
            (*songs)[i].removeId = QString::number(offset + i);
        all += *songs;
    }
    co_return all;
}

// Takes two steps, since the create call carries only the name: the playlist is made empty, then
// the songs go in through updatePlaylist().
QCoro::Task<Result<QString>> AudioStationApi::createPlaylist(QString name, QStringList songIds)
{
    Call call{kPlaylistApi,
              {{QStringLiteral("api"), kPlaylistApi},
               {QStringLiteral("method"), QStringLiteral("create")},
               {QStringLiteral("name"), name},
               {QStringLiteral("library"), QStringLiteral("personal")},
               {QStringLiteral("version"), QStringLiteral("3")}},
              Method::Post};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!data)
        co_return logFailure(QStringLiteral("创建歌单失败: "), data.failure());
    const QJsonValue id = data->value(QStringLiteral("id"));
    if (!id.isString() || id.toString().isEmpty())
        co_return logFailure(QStringLiteral("创建歌单失败: "), ErrorInfo::unreadable(QStringLiteral("缺少 id")));
    if (!songIds.isEmpty()) {
        PlaylistUpdate add;
        add.songIdsToAdd = songIds;
        auto addedTask = updatePlaylist(id.toString(), add);
        auto added = co_await addedTask;
        // The playlist already exists on the server at this point, but the caller gets the failure
        // and not its id.
        if (!added)
            co_return added.failure();
    }
    co_return id.toString();
}

// The one call behind adding, replacing and removing: count entries from offset give way to
// songIds. An empty songIds only removes, and offset -1 with count 0 adds without replacing
// anything. failureText is the log prefix, so the log names the operation the caller meant.
QCoro::Task<Status> AudioStationApi::replaceRange(QString playlistId, QString offset, QString count,
                                                  QStringList songIds, QString failureText)
{
    Call call{kPlaylistApi,
              {{QStringLiteral("api"), kPlaylistApi},
               {QStringLiteral("method"), QStringLiteral("updatesongs")},
               {QStringLiteral("offset"), offset},
               {QStringLiteral("limit"), count},
               {QStringLiteral("id"), playlistId},
               {QStringLiteral("songs"), songIds.join(QLatin1Char(','))},
               {QStringLiteral("version"), QStringLiteral("3")}},
              Method::Post};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (!data)
        co_return logFailure(failureText, data.failure());
    co_return Status();
}

QCoro::Task<Status> AudioStationApi::updatePlaylist(QString playlistId, PlaylistUpdate update)
{
    // The steps run in turn and a failed one does not stop the next. Only the first failure is
    // kept and becomes the result, though each is logged where it happens.
    std::optional<Failure> failed;
    auto note = [&failed](const Status &s) {
        if (!s && !failed)
            failed = s.failure();
    };
    // An empty count is no range. When there is one it takes precedence: the songs replace it, and
    // entriesToRemove is not looked at.
    const bool hasRange = update.rangeOffset && update.rangeCount && !update.rangeCount->isEmpty();
    if (hasRange) {
        // The server replaces `count` entries from `offset` with the given songs.
        auto doneTask = replaceRange(playlistId, *update.rangeOffset, *update.rangeCount, update.songIdsToAdd,
                                     QStringLiteral("删除歌曲失败: "));
        const Status doneTaskResult = co_await doneTask;
        note(doneTaskResult);
    } else if (!update.songIdsToAdd.isEmpty()) {
        // Added songs go to the end, so the positions in entriesToRemove still fit when they are
        // used below.
        auto doneTask = replaceRange(playlistId, QStringLiteral("-1"), QStringLiteral("0"), update.songIdsToAdd,
                                     QStringLiteral("添加歌曲失败: "));
        const Status doneTaskResult = co_await doneTask;
        note(doneTaskResult);
    }
    if (m_closing)
        co_return Failure::cancelled();
    if (!hasRange && !update.entriesToRemove.isEmpty()) {
        // Positions to remove become one range that keeps the others inside it.
        std::set<int> positions;
        bool readable = true;
        for (const QString &entry : std::as_const(update.entriesToRemove)) {
            bool ok = false;
            const int p = entry.trimmed().toInt(&ok);
            // One entry that is not a number from 0 up spoils the whole removal, as taking out
            // only the others would leave the request half done.
            readable = readable && ok && p >= 0;
            positions.insert(p);
        }
        if (!readable) {
            note(logFailure(QStringLiteral("删除歌曲失败: "), Failure::other(QStringLiteral("条目不是位置"))));
        } else {
            // The range sent below must name the songs that stay inside it, so the present content
            // is read first.
            auto songsTask = getPlaylistSongs(playlistId);
            auto songs = co_await songsTask;
            if (m_closing)
                co_return Failure::cancelled();
            if (!songs) {
                note(songs.failure());
            } else {
                const int first = *positions.begin();
                // Cut to the end of the list. With five songs and positions 1 and 3, first is 1,
                // last is 3 and kept holds the song at 2: three entries are replaced by one, which
                // leaves three songs.
                const int last = std::min<int>(*positions.rbegin(), int(songs->size()) - 1);
                QStringList kept;
                for (int i = first; i <= last; ++i)
                    if (!positions.count(i))
                        kept << songs->at(i).id;
                // False when every position lies past the end: position 7 of five songs gives
                // first 7 and last 4, and an empty list gives last -1. Nothing is sent then, and
                // this counts as no failure.
                if (first <= last) {
                    auto doneTask = replaceRange(playlistId, QString::number(first), QString::number(last - first + 1),
                                                 kept, QStringLiteral("删除歌曲失败: "));
                    const Status doneTaskResult = co_await doneTask;
                    note(doneTaskResult);
                }
            }
        }
    }
    // Independent of the song changes above: the new name is sent even when one of them failed.
    if (update.newName) {
        Call call{kPlaylistApi,
                  {{QStringLiteral("api"), kPlaylistApi},
                   {QStringLiteral("method"), QStringLiteral("rename")},
                   {QStringLiteral("id"), playlistId},
                   {QStringLiteral("new_name"), *update.newName},
                   {QStringLiteral("version"), QStringLiteral("3")}},
                  Method::Post};
        auto dataTask = callApi(call);
        auto data = co_await dataTask;
        if (m_closing)
            co_return Failure::cancelled();
        if (!data)
            note(logFailure(QStringLiteral("更新歌单失败: "), data.failure()));
    }
    if (failed)
        co_return *failed;
    co_return Status();
}

QCoro::Task<Status> AudioStationApi::deletePlaylist(QString playlistId)
{
    Call call{kPlaylistApi,
              {{QStringLiteral("api"), kPlaylistApi},
               {QStringLiteral("method"), QStringLiteral("delete")},
               {QStringLiteral("version"), QStringLiteral("3")},
               {QStringLiteral("id"), playlistId}},
              Method::Post};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    // The reply's payload is of no interest; replyData() has already checked that the server
    // reported success.
    if (!data)
        co_return logFailure(QStringLiteral("删除歌单失败: "), data.failure());
    co_return Status();
}

QCoro::Task<Result<QList<LyricResult>>> AudioStationApi::getLyrics(LyricQuery query)
{
    Call call{QStringLiteral("SYNO.AudioStation.Lyrics"),
              {{QStringLiteral("api"), QStringLiteral("SYNO.AudioStation.Lyrics")},
               {QStringLiteral("method"), QStringLiteral("getlyrics")},
               {QStringLiteral("id"), query.songId},
               {QStringLiteral("version"), QStringLiteral("2")}}};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (m_closing)
        co_return Failure::cancelled();
    // A failed request ends here; the search below is for songs that the server answered for but
    // has no lyric of.
    if (!data)
        co_return logFailure(QStringLiteral("获取歌词失败: "), data.failure());
    const QJsonValue lyric = data->value(QStringLiteral("lyrics"));
    // A blank text counts as no lyric. A lyric found here is given the query's own title and
    // artist and the song's id.
    if (lyric.isString() && !isNullOrBlank(lyric.toString()))
        co_return QList<LyricResult>{LyricResult{query.title, query.artist, query.songId, lyric.toString()}};
    // The limit is at least 1, so a count of 0 or less still asks for one result.
    auto foundTask = searchLyrics(query.title, query.artist, std::max(1, query.count));
    auto foundTaskValue = co_await foundTask;
    co_return foundTaskValue;
}

QCoro::Task<Result<QList<LyricResult>>> AudioStationApi::searchLyrics(QString title, QString artist, int limit)
{
    Call call{QStringLiteral("SYNO.AudioStation.LyricsSearch"),
              {{QStringLiteral("api"), QStringLiteral("SYNO.AudioStation.LyricsSearch")},
               {QStringLiteral("method"), QStringLiteral("searchlyrics")},
               {QStringLiteral("title"), title},
               {QStringLiteral("artist"), artist},
               {QStringLiteral("limit"), QString::number(limit)},
               {QStringLiteral("additional"), QStringLiteral("full_lyrics")},
               {QStringLiteral("version"), QStringLiteral("2")}}};
    auto dataTask = callApi(call);
    auto data = co_await dataTask;
    if (!data)
        co_return logFailure(QStringLiteral("搜索歌词失败: "), data.failure());
    QList<LyricResult> found;
    const QJsonValue list = data->value(QStringLiteral("lyrics"));
    // No list means that nothing was found, which is an empty answer here, whereas allPages()
    // treats a missing list as unreadable.
    if (!list.isArray())
        co_return found;
    QStringList seen;
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject e = v.toObject();
        const QJsonValue full = e.value(QStringLiteral("additional")).toObject().value(QStringLiteral("full_lyrics"));
        // One incomplete entry fails the whole search, including the entries already read.
        // "plugin" must be present too, although the result does not carry it.
        if (!e.value(QStringLiteral("id")).isString() || !e.value(QStringLiteral("title")).isString()
            || !e.value(QStringLiteral("artist")).isString() || !e.value(QStringLiteral("plugin")).isString()
            || !full.isString())
            co_return logFailure(QStringLiteral("搜索歌词失败: "), ErrorInfo::unreadable(QStringLiteral("歌词项缺少字段")));
        const QString id = e.value(QStringLiteral("id")).toString();
        // The first entry with an id wins; later ones are left out, so ids are unique in the
        // result.
        if (seen.contains(id))
            continue;
        seen << id;
        found << LyricResult{e.value(QStringLiteral("title")).toString(), e.value(QStringLiteral("artist")).toString(), id,
                             full.toString()};
    }
    co_return found;
}

QString AudioStationApi::streamUrl(const QString &songId, AudioQuality quality) const
{
    // Built without a slash between the parts, as the base URL ends with one.
    QString url = m_http->baseUrl().toString() + QStringLiteral("webapi/")
                  + apiPathOr(QStringLiteral("SYNO.AudioStation.Stream"), QStringLiteral("AudioStation/stream.cgi"));
    // Any quality other than origin is transcoded to MP3, and the path then ends in "/0.mp3".
    if (quality == AudioQuality::origin)
        url += QStringLiteral("?api=SYNO.AudioStation.Stream&version=2&method=stream&id=");
    else
        url += QStringLiteral("/0.mp3?api=SYNO.AudioStation.Stream&version=2&method=transcode&format=mp3&id=");
    // The session id stands last because stableUrlKey() cuts the text from "&_sid=" on; a
    // parameter after it would be missing from the cache key. It is the id of this moment, empty
    // before a login, so a URL built earlier does not follow a new login.
    return url + songId + QStringLiteral("&_sid=") + m_sessionId.value_or(QString());
}

// Which arguments matter depends on type: "cover" uses the album and artist names, "artist" the
// artist name alone, and only "getsongcover" uses itemId.
QString AudioStationApi::coverUrl(const QString &itemId, const QString &album, const QString &artist,
                                  const QString &type) const
{
    const QString base = m_http->baseUrl().toString() + QStringLiteral("webapi/")
                         + apiPathOr(QStringLiteral("SYNO.AudioStation.Cover"), QStringLiteral("AudioStation/cover.cgi"));
    const QString sid = QStringLiteral("&_sid=") + m_sessionId.value_or(QString());
    const QString common = QStringLiteral("?api=SYNO.AudioStation.Cover&method=");
    // Names are encoded because they may hold characters that structure a query: "A & B" becomes
    // "A%20%26%20B", where a bare "&" would begin a new parameter.
    if (type == QLatin1String("cover"))
        return base + common + QStringLiteral("getcover&version=1&library=all&album_name=") + encodeQueryComponent(album)
               + QStringLiteral("&album_artist_name=") + encodeQueryComponent(artist) + sid;
    if (type == QLatin1String("artist"))
        return base + common + QStringLiteral("getcover&version=1&library=all&artist_name=")
               + encodeQueryComponent(artist) + sid;
    if (type == QLatin1String("getsongcover"))
        return base + common + QStringLiteral("getsongcover&version=1&library=all&id=") + itemId + sid;
    return QString();
}

} // namespace lumora
