/*
 * Builds the settings page for the user's own API endpoints and a second page that shows the last
 * request made to them, together with the text helpers they draw on. The settings page copies the
 * stored texts into m_fields; edit() changes that draft and save() writes it back, while the
 * switch and the two choice dialogs write to the settings directly. After such a change the page
 * emits changed(), and model() then describes the page anew from the draft and the settings. The
 * request page shows a snapshot taken by refresh(), so its model() does not read the recorder.
 */
#include "pages/settings/CustomApiPages.h"

#include "app/NoticeState.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/settings/MakerAddresses.h"
#include "server/ServerHelpers.h"
#include "server/http/LastCustomApiRequest.h"
#include "server/http/SecretMask.h"

#include <QPointer>
#include <QUrl>

namespace lumora {

// Walks from comma to comma, collecting the left part until a comma that is not escaped. For
// "a\,b,c" the comma at index 2 is escaped, so "a\," is kept and the scan resumes at 3; the comma
// at 4 splits, giving {"a,b", "c"}. Only the first free comma counts: "a,b,c" gives {"a", "b,c"}.
QPair<QString, QString> parsePathReplacementPair(const QString &text)
{
    QString from;
    QString to;
    int pos = 0;
    while (true) {
        const int comma = text.indexOf(QLatin1Char(','), pos);
        // With no free comma left, the rest belongs to the left part and the replacement stays
        // empty.
        if (comma < 0) {
            from += text.mid(pos);
            break;
        }
        // A comma right at pos has nothing of its own before it, so it splits at once. The test
        // must come before the look at comma - 1, which would be index -1 for a text that starts
        // with a comma.
        if (comma == pos) {
            to = text.mid(comma + 1);
            break;
        }
        if (text[comma - 1] == QLatin1Char('\\')) {
            // The backslash and its comma are both copied here; the pair becomes a plain comma
            // after the loop, in one place for both parts.
            from += text.mid(pos, comma - pos + 1);
            pos = comma + 1;
            continue;
        }
        from += text.mid(pos, comma - pos);
        to = text.mid(comma + 1);
        break;
    }
    from.replace(QStringLiteral("\\,"), QStringLiteral(","));
    to.replace(QStringLiteral("\\,"), QStringLiteral(","));
    return {from, to};
}

// Blank text gives the usage hint instead of a pair. Text without a comma shows an empty right
// side, so "abc" reads "abc -> ".
QString pathReplacementSummary(const QString &text)
{
    if (isNullOrBlank(text))
        return pickText("配置后可在歌曲详情页跳转至对应网页",
                        "After configuration, you can jump to the corresponding webpage from the song details page.");
    const auto [from, to] = parsePathReplacementPair(text);
    return from + QStringLiteral(" -> ") + to;
}

QString headerLines(const QList<QPair<QString, QStringList>> &headers)
{
    QStringList lines;
    for (const auto &[name, values] : headers) {
        // The name alone decides the masking, and one mask stands for the whole value list, so the
        // number of values is hidden too.
        const QString value = isSecretHeader(name.toUtf8()) ? QString::fromLatin1(kMaskedSecret)
                                                             : values.join(QStringLiteral(", "));
        lines.append(name + QStringLiteral(": ") + value);
    }
    return lines.join(QLatin1Char('\n'));
}

// Groups the entries by name and leaves the masking and joining to the overload above.
QString headerLines(const HttpHeaders &headers)
{
    // Repeated names become one line with their values, in first-seen order.
    QList<QPair<QString, QStringList>> grouped;
    for (const auto &e : headers.entries()) {
        const QString name = QString::fromUtf8(e.first);
        // Names are compared without case, and the first spelling is kept: "Accept: x" followed by
        // "accept: y" becomes "Accept: x, y".
        auto it = std::find_if(grouped.begin(), grouped.end(),
                               [&](const auto &g) { return g.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == grouped.end())
            grouped.append({name, {QString::fromUtf8(e.second)}});
        else
            it->second.append(QString::fromUtf8(e.second));
    }
    return headerLines(grouped);
}

QString targetLanguageLabel(TargetLanguage language)
{
    // Anything but zhCn gets the English label, so a further language would need its own case
    // here.
    return language == TargetLanguage::zhCn ? pickText("中文", "Chinese") : pickText("英文", "English");
}

QString translationTypeLabel(TranslationType type)
{
    switch (type) {
    case TranslationType::none:
        return pickText("无", "None");
    case TranslationType::google:
        return pickText("谷歌翻译", "Google Translate");
    case TranslationType::baidu:
        return pickText("百度翻译", "Baidu Translate");
    }
    // Reached only for a value outside the listed enumerators; the label is then a null string.
    return {};
}

// The texts are read through m_deps because deps has already been moved from. lastRequest may be
// null, is not owned, and has to outlive the page when given.
CustomApiSettingsPage::CustomApiSettingsPage(SettingsDeps deps, const LastCustomApiRequest *lastRequest,
                                             QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_lastRequest(lastRequest)
{
    const CustomApiSettings &c = m_deps.settings.customApiSettings();
    // The order must match the Field enum, since m_fields is indexed by int(Field). An unset value
    // and an empty one both become an empty draft.
    const std::optional<QString> values[8] = {c.authentication,   c.lyricUrl,          c.lyricConfirmUrl, c.coverUrl,
                                              c.translationAppId, c.translationAppKey, c.songDetailUrl,
                                              c.songDetailPathRegex};
    for (int i = 0; i < 8; ++i)
        m_fields[i] = values[i].value_or(QString());
}

// Changes the draft only. The new text is not compared with the stored one, so typing a value and
// then restoring it still counts as a change.
void CustomApiSettingsPage::edit(Field f, const QString &text)
{
    m_fields[int(f)] = text;
    m_changed = true;
    Q_EMIT changed();
}

SettingsTile CustomApiSettingsPage::field(Field f, const QString &title, const QString &hint)
{
    SettingsTile t;
    t.kind = SettingsTile::Kind::field;
    // Indexed by int(Field) like m_fields, so a new field must be added at the same position in
    // the enum, here and in the constructor's list, and the array sizes must grow with it.
    static const char *keys[8] = {"authentication", "lyricUrl",      "lyricConfirmUrl", "coverUrl",
                                  "translationAppId", "translationAppKey", "songDetailUrl", "songDetailPathRegex"};
    t.key = QString::fromLatin1(keys[int(f)]);
    t.title = title;
    t.hint = hint;
    t.text = m_fields[int(f)];
    t.masked = f == Field::authentication || f == Field::translationAppKey;
    // The callback holds a plain pointer to the page, so the tile must not be used after the page
    // is gone.
    t.onEdited = [this, f](const QString &text) { edit(f, text); };
    return t;
}

SettingsPageModel CustomApiSettingsPage::model()
{
    const CustomApiSettings &c = m_deps.settings.customApiSettings();
    SettingsPageModel m;
    m.title = pickText("自定义 API", "Custom API");
    // Save appears only while the draft has edits that were not written yet.
    if (m_changed)
        m.actions.append({pickText("保存", "Save"), [this] { save(); }, QStringLiteral("save")});

    SettingsSection first;
    SettingsTile prefer;
    prefer.kind = SettingsTile::Kind::toggle;
    prefer.key = QStringLiteral("preferServerApi");
    prefer.title = pickText("优先使用音乐服务接口", "Prefer Server API");
    prefer.description = pickText("开启后仅在音乐服务接口无数据时才会从自定义 API 获取数据，关闭后则会调转优先级。",
                                  "Only use custom API when server API has no data. If turned off, the priority will "
                                  "be reversed.");
    prefer.checked = c.preferServerApi;
    // Writes through at once. Texts still being edited live in m_fields, not in the settings
    // object, so this save does not carry them along.
    prefer.onToggle = [this](bool on) {
        m_deps.settings.customApiSettings().preferServerApi = on;
        m_deps.settings.saveCustomApiSettings();
        Q_EMIT changed();
    };
    first.tiles.append(prefer);
    SettingsTile auth = field(Field::authentication, pickText("验证信息", "Authentication Info"), pickText("可选", "Optional"));
    auth.description = pickText("验证信息将作为请求头的 Authorization 字段进行传输，更多信息请查阅",
                                "Authentication info will be sent as the Authorization header. For more info, please "
                                "refer to");
    // The callbacks that open a link or another page capture this copy instead of the page, so
    // they do not depend on its lifetime.
    SettingsDeps deps = m_deps;
    auth.links.append({pickText("自定义 API 文档", "the custom API documentation."),
                       [deps] { deps.link(MakerAddresses::customApiArticle()); }});
    first.tiles.append(auth);
    m.sections.append(first);

    const QString example = QStringLiteral("https://example.com");
    SettingsSection lyric;
    lyric.title = pickText("歌词接口", "Lyric API");
    lyric.tiles.append(field(Field::lyricUrl, pickText("地址", "Address"), example + QStringLiteral("/api/lyrics")));
    // Tested while the model is built: a request recorded later makes the row appear only at the
    // next model() call.
    if (m_lastRequest && m_lastRequest->hasExchange()) {
        SettingsTile last;
        last.kind = SettingsTile::Kind::navigation;
        last.key = QStringLiteral("lastRequest");
        last.title = pickText("上次请求信息", "Last Request Info");
        last.chevron = true;
        last.onTap = [deps] { deps.push(QStringLiteral("/http_info")); };
        lyric.tiles.append(last);
    }
    m.sections.append(lyric);

    SettingsSection confirm;
    confirm.title = pickText("歌词确认接口", "Lyric Confirm API");
    SettingsTile confirmUrl = field(Field::lyricConfirmUrl, pickText("地址", "Address"), example + QStringLiteral("/api/lyrics"));
    confirmUrl.description =
        pickText("用户点击切换歌词页面的保存按钮后触发此请求.", "The API will be called when the user confirms the lyrics.");
    confirm.tiles.append(confirmUrl);
    m.sections.append(confirm);

    SettingsSection cover;
    cover.title = pickText("封面接口", "Cover API");
    cover.tiles.append(field(Field::coverUrl, pickText("地址", "Address"), example + QStringLiteral("/api/covers")));
    m.sections.append(cover);

    SettingsSection detail;
    detail.title = pickText("歌曲详情接口", "Song Detail API");
    detail.tiles.append(field(Field::songDetailUrl, pickText("地址", "Address"), example + QStringLiteral("/songs")));
    SettingsTile path = field(Field::songDetailPathRegex, pickText("路径替换", "Path Replacement"),
                              QStringLiteral("pattern,replacement"));
    // Taken from the draft, so the preview shows how unsaved text would be split.
    path.description = pathReplacementSummary(m_fields[int(Field::songDetailPathRegex)]);
    detail.tiles.append(path);
    m.sections.append(detail);

    SettingsSection translation;
    translation.title = pickText("翻译接口", "Translation API");
    SettingsTile language;
    language.kind = SettingsTile::Kind::navigation;
    language.key = QStringLiteral("targetLanguage");
    language.title = pickText("目标语言", "Target Language");
    language.trailing = targetLanguageLabel(c.targetLanguage);
    language.chevron = true;
    // The dialog is created at the tap, so it starts from the language stored at that moment, not
    // from the one this model was built with.
    language.onTap = [this] { m_deps.options(targetLanguageDialog()); };
    translation.tiles.append(language);
    SettingsTile type;
    type.kind = SettingsTile::Kind::navigation;
    type.key = QStringLiteral("translationType");
    type.title = pickText("类型", "Type");
    type.trailing = translationTypeLabel(c.translationType);
    type.chevron = true;
    type.onTap = [this] { m_deps.options(translationTypeDialog()); };
    translation.tiles.append(type);
    // Follows the stored type, which the type dialog changes without Save. When these two fields
    // are hidden their drafts stay in m_fields, and save() still writes them.
    if (c.translationType == TranslationType::baidu) {
        translation.tiles.append(field(Field::translationAppId, QStringLiteral("App ID"), pickText("请输入", "Please Enter")));
        SettingsTile key = field(Field::translationAppKey, pickText("密钥", "App Key"), pickText("请输入", "Please Enter"));
        // Only the host is shown in the sentence; the link opens the full address.
        const QString host = QUrl(MakerAddresses::baiduTranslateSite()).host();
        key.description = pickText("百度翻译需要用户前往", "Baidu Translation requires users to apply for an APP ID on");
        key.links.append({pickText("%1 申请 APP ID 后才能使用。", "%1.").arg(host),
                          [deps] { deps.link(MakerAddresses::baiduTranslateSite()); }});
        translation.tiles.append(key);
    }
    m.sections.append(translation);
    return m;
}

// Copies the whole draft into the settings object, then stores it with a single call.
void CustomApiSettingsPage::save()
{
    CustomApiSettings &c = m_deps.settings.customApiSettings();
    // An emptied plain field is stored as an empty string, not as nullopt; the constructor reads
    // both the same way.
    auto text = [this](Field f) { return std::optional<QString>(m_fields[int(f)]); };
    // The two secrets go to the credential store only; an emptied one is removed there.
    auto secret = [this](Field f) {
        const QString t = m_fields[int(f)];
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    c.authentication = secret(Field::authentication);
    c.lyricUrl = text(Field::lyricUrl);
    c.lyricConfirmUrl = text(Field::lyricConfirmUrl);
    c.coverUrl = text(Field::coverUrl);
    c.songDetailUrl = text(Field::songDetailUrl);
    c.songDetailPathRegex = text(Field::songDetailPathRegex);
    c.translationAppId = text(Field::translationAppId);
    c.translationAppKey = secret(Field::translationAppKey);
    m_deps.settings.saveCustomApiSettings();
    // Must be cleared before the signal: a listener that calls model() from changed() would
    // otherwise still get the Save action.
    m_changed = false;
    Q_EMIT changed();
    m_deps.notices.showSuccess(pickText("保存成功", "Save Success"));
}

// Describes the choice and handles the pick in the callback. The page may be destroyed while the
// choice is still open; the QPointer then turns null and the pick is dropped.
OptionChoice CustomApiSettingsPage::translationTypeDialog()
{
    QPointer<CustomApiSettingsPage> self(this);
    return enumChoice<TranslationType>(
        pickText("翻译接口", "Translation API"), m_deps.settings.customApiSettings().translationType, &translationTypeLabel,
        [self](TranslationType type) {
            if (!self)
                return;
            logInfo(QStringLiteral("修改翻译接口为：") + translationTypeLabel(type));
            // The value is set before changed() is emitted, so a model built in response has the
            // new label and shows or hides the Baidu fields to match.
            self->m_deps.settings.customApiSettings().translationType = type;
            self->m_deps.settings.saveCustomApiSettings();
            Q_EMIT self->changed();
        },
        m_deps);
}

// Works like translationTypeDialog(): a guarded callback that stores the pick at once and leaves
// the text draft alone.
OptionChoice CustomApiSettingsPage::targetLanguageDialog()
{
    QPointer<CustomApiSettingsPage> self(this);
    return enumChoice<TargetLanguage>(
        pickText("目标语言", "Target Language"), m_deps.settings.customApiSettings().targetLanguage, &targetLanguageLabel,
        [self](TargetLanguage language) {
            if (!self)
                return;
            logInfo(QStringLiteral("修改翻译语言为：") + targetLanguageLabel(language));
            self->m_deps.settings.customApiSettings().targetLanguage = language;
            self->m_deps.settings.saveCustomApiSettings();
            Q_EMIT self->changed();
        },
        m_deps);
}

// --- last request ---

LastRequestInfoPage::LastRequestInfoPage(const LastCustomApiRequest &request, QObject *parent)
    : QObject(parent), m_request(request)
{
    // Takes the first snapshot. No one can be connected to changed() yet, so the signal has no
    // effect here.
    refresh();
}

// Copies what the page shows out of the recorder, so a later request does not alter the page until
// the next refresh. The address falls back to path and query when no full URL was recorded.
void LastRequestInfoPage::refresh()
{
    m_has = m_request.hasExchange();
    const CustomApiExchange &e = m_request.exchange();
    // Masked again here: whatever recorded it, no secret reaches the screen.
    m_url = maskSecretsInText(e.url.isEmpty() ? e.pathAndQuery : e.url);
    m_method = e.method;
    // Structured headers are masked by name; when only raw text was recorded, the masking works on
    // that text instead.
    m_requestHeaders = e.requestHeaderList.isEmpty() ? maskSecretsInText(e.requestHeaders) : headerLines(e.requestHeaderList);
    m_responseHeaders = e.responseHeaders ? headerLines(*e.responseHeaders) : QString();
    // A code of zero or less means there is no status to show, which also hides the body in
    // model().
    m_status = e.statusCode > 0 ? std::optional<int>(e.statusCode) : std::nullopt;
    m_body = e.replyText;
    Q_EMIT changed();
}

SettingsPageModel LastRequestInfoPage::model()
{
    SettingsPageModel m;
    m.title = pickText("最新请求", "Latest Request");
    m.actions.append({pickText("刷新", "Refresh"), [this] { refresh(); }, QStringLiteral("refresh")});
    // Each entry becomes a section of its own with a single text tile. The lambda refers to the
    // local m and is used only within this function.
    auto section = [&](const QString &key, const QString &title, const QString &text) {
        SettingsSection s;
        s.title = title;
        SettingsTile t;
        t.kind = SettingsTile::Kind::text;
        t.key = key;
        t.text = text;
        s.tiles.append(t);
        m.sections.append(s);
    };
    // Without an exchange the page has just its title and the refresh action.
    if (!m_has)
        return m;
    section(QStringLiteral("url"), pickText("请求地址", "Request Address"), m_url);
    section(QStringLiteral("method"), pickText("请求方式", "Request Method"), m_method);
    if (!m_requestHeaders.isEmpty())
        section(QStringLiteral("requestHeaders"), pickText("请求头", "Request Header"), m_requestHeaders);
    if (m_status)
        section(QStringLiteral("status"), pickText("响应码", "Response Code"), QString::number(*m_status));
    if (!m_responseHeaders.isEmpty())
        section(QStringLiteral("responseHeaders"), pickText("响应头", "Response Header"), m_responseHeaders);
    // Tied to the status as well as the text: with status code 0, a recorded reply text is left
    // out.
    if (m_status && !m_body.isEmpty())
        section(QStringLiteral("body"), pickText("响应体", "Response Body"), m_body);
    return m;
}

} // namespace lumora
