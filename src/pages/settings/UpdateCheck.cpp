/*
 * Reads a published JSON record of the latest version, compares it with the running one and builds
 * the dialog that shows its changes. checkLatestVersionAtStart drives the check: it marks the
 * notifier as checking, awaits the fetch it was given and stores the answer, and both steps emit
 * changed(). A failed request, unreadable JSON or a mistyped field all end as an empty optional,
 * which the notifier turns into its failed state. The notifier keeps the running version and build
 * beside the fetched record, so the question of a newer version is answered without another
 * request.
 */
#include "pages/settings/UpdateCheck.h"

#include "core/Log.h"
#include "pages/settings/SettingsPageView.h"
#include "core/Texts.h"
#include "server/http/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {
// One element of another type rejects the whole array: ["a", 1] gives nothing, not ["a"]. An empty
// array gives an empty list, which callers can tell apart from nothing.
std::optional<QStringList> textList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        out.append(v.toString());
    }
    return out;
}

// "1.2.10" gives 1, 2 and 10. The split keeps empty parts, so an empty text, "1." and "1..2" give
// nothing, as does a part too large for qint64.
std::optional<QList<qint64>> dottedNumbers(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    QList<qint64> out;
    for (const QString &p : parts) {
        bool ok = false;
        const qint64 n = p.toLongLong(&ok);
        // Only plain digits: no sign, no blanks, no suffix.
        if (!ok || p.isEmpty() || !std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        out.append(n);
    }
    return out;
}
} // namespace

std::optional<LatestVersionInfo> LatestVersionInfo::fromJson(const QJsonObject &json)
{
    const QJsonValue version = json.value(QStringLiteral("version"));
    const QJsonValue build = json.value(QStringLiteral("build"));
    const QJsonValue updateAt = json.value(QStringLiteral("updateAt"));
    // A missing key yields an undefined value and fails these type tests too. updateAt must be
    // present as a string, but its text is not kept in the record.
    if (!version.isString() || !updateAt.isString() || !build.isDouble())
        return std::nullopt;
    // JSON numbers arrive as doubles. The upper bound is 2^53 - 1, up to which a double holds
    // whole numbers exactly, so the cast to qint64 below loses nothing.
    const double b = build.toDouble();
    // An integer the record can hold, not 1.5 or 1e300.
    if (b != std::floor(b) || b < 0 || b > 9007199254740991.0)
        return std::nullopt;
    const auto zh = textList(json.value(QStringLiteral("list")));
    const auto en = textList(json.value(QStringLiteral("enList")));
    if (!zh || !en)
        return std::nullopt;
    return LatestVersionInfo{version.toString(), qint64(b), *zh, *en};
}

// Gives -1, 0 or 1 for a below, equal to or above b. "1.10" is above "1.9" because parts compare
// as numbers. For "1.2" build 5 against "1.2.0" build 7 the missing part counts as 0, the texts
// tie and the builds decide: -1.
std::optional<int> compareVersions(const QString &a, qint64 buildA, const QString &b, qint64 buildB)
{
    const auto x = dottedNumbers(a);
    const auto y = dottedNumbers(b);
    if (!x || !y)
        return std::nullopt;
    for (int i = 0; i < std::max(x->size(), y->size()); ++i) {
        const qint64 p = i < x->size() ? x->at(i) : 0;
        const qint64 q = i < y->size() ? y->at(i) : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    if (buildA != buildB)
        return buildA < buildB ? -1 : 1;
    return 0;
}

// The address is taken by value so that it lives in the coroutine across the await. The client is
// held by reference and must outlive the task.
QCoro::Task<std::optional<LatestVersionInfo>> fetchLatestVersionInfo(HttpClient &http, QString address)
{
    if (address.isEmpty()) {
        logInfo(QStringLiteral("未设置版本信息地址，跳过检查更新"));
        co_return std::nullopt;
    }
    HttpRequest request = HttpRequest::get(address);
    const Result<HttpResponse> reply = co_await http.send(std::move(request));
    if (!reply) {
        logWarning(QStringLiteral("检查更新失败：") + reply.failure().describe());
        co_return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply->body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        logWarning(QStringLiteral("检查更新失败：版本信息不是 JSON 对象"));
        co_return std::nullopt;
    }
    std::optional<LatestVersionInfo> info = LatestVersionInfo::fromJson(doc.object());
    if (!info)
        logWarning(QStringLiteral("检查更新失败：版本信息缺少字段或类型不符"));
    co_return info;
}

UpdateInfoNotifier::UpdateInfoNotifier(QString runningVersion, qint64 runningBuild, QObject *parent)
    : QObject(parent), m_version(std::move(runningVersion)), m_build(runningBuild)
{
}

// An earlier record stays in place, so isNewVersionAvailable can still answer from it while a new
// check runs.
void UpdateInfoNotifier::setChecking()
{
    m_state = State::checking;
    Q_EMIT changed();
}

// An empty result also replaces the record of an earlier success. Both members are set before the
// signal, so a slot that reads them sees a matching pair.
void UpdateInfoNotifier::setResult(std::optional<LatestVersionInfo> info)
{
    m_info = std::move(info);
    m_state = m_info ? State::known : State::failed;
    Q_EMIT changed();
}

bool UpdateInfoNotifier::isNewVersionAvailable() const
{
    if (!m_info)
        return false;
    // An empty order means that one of the texts is not dotted numbers. Then only the texts count
    // and the builds are ignored: "1.2-beta" running against "1.2" published is reported as new.
    if (const auto order = compareVersions(m_info->version, m_info->build, m_version, m_build))
        return *order > 0;
    return m_info->version != m_version;
}

QCoro::Task<> checkLatestVersionAtStart(UpdateInfoNotifier &notifier, LatestVersionFetch fetch)
{
    notifier.setChecking();
    // The notifier can be destroyed while the fetch is suspended. The pointer then reads null and
    // the result is dropped; the plain reference must not be used after the await.
    QPointer<UpdateInfoNotifier> guard(&notifier);
    std::optional<LatestVersionInfo> info = co_await fetch();
    if (!guard)
        co_return;
    // The version is logged first because the next line moves the record away.
    logInfo(QStringLiteral("最新版本: ") + (info ? info->version : QStringLiteral("null")));
    guard->setResult(std::move(info));
}

// Version "2.1.0" with build 45 gives the English title "Latest version is 2.1.0(45)". A locale
// other than Zh gets the English change lines.
LatestVersionTexts LatestVersionTexts::of(const LatestVersionInfo &info)
{
    LatestVersionTexts t;
    t.title = pickText("最新版本: ", "Latest version is ") + QStringLiteral("%1(%2)").arg(info.version).arg(info.build);
    t.heading = pickText("更新内容:", "Update content:");
    for (const QString &line : appLocale() == AppLocale::Zh ? info.changes : info.enChanges)
        t.lines.append(QStringLiteral("- ") + line);
    return t;
}

QWidget *buildLatestVersionDialog(const LatestVersionInfo &info, std::function<void()> openDownloadPage)
{
    const LatestVersionTexts texts = LatestVersionTexts::of(info);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("latestVersionDialog"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(20, 8, 20, 16);
    auto *scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(new QLabel(texts.heading, body));
    lines->addSpacing(5);
    for (const QString &line : texts.lines) {
        // Plain text: a change line is never read as markup or a link.
        auto *l = new QLabel(body);
        l->setTextFormat(Qt::PlainText);
        l->setText(line);
        l->setWordWrap(true);
        lines->addWidget(l);
    }
    // Takes up the spare height, so a short list stays at the top.
    lines->addStretch();
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    auto *go = new QPushButton(pickText("前往下载页", "Go to download page"), box);
    go->setObjectName(QStringLiteral("goToDownloadPage"));
    go->setStyleSheet(QStringLiteral("font-size: 16px; padding: 8px;"));
    // The lambda holds its own copy of the callback, and with box as context the connection ends
    // when box is destroyed. An empty callback leaves the button without effect.
    QObject::connect(go, &QPushButton::clicked, box, [openDownloadPage] {
        if (openDownloadPage)
            openDownloadPage();
    });
    col->addWidget(go);
    return framedDialog(texts.title, box, 340);
}

} // namespace lumora
