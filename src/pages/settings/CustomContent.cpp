/*
 * Edits the texts shown at the end of the lyrics and of lists, and fetches the online quote that
 * can replace the list text. The page keeps two texts and a category choice as a draft, and save()
 * writes them to the settings and then calls the reload hook. The choice has three states: no
 * value means quotes are off, an empty list means on with nothing picked, and a filled list holds
 * the picked codes. On the fetching side, loadListEndQuote() runs the given fetch function and
 * hands its result to the notifier.
 */
#include "pages/settings/CustomContent.h"

#include "app/NoticeState.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/settings/MakerAddresses.h"
#include "server/http/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace lumora {

// The codes are what setCategory() keeps and save() stores, so changing one would detach choices
// already saved; the labels are for display only.
QList<QuoteCategory> quoteCategories()
{
    return {
        {QStringLiteral("a"), pickText("动画", "Animation")},    {QStringLiteral("b"), pickText("漫画", "Comic")},
        {QStringLiteral("c"), pickText("游戏", "Game")},         {QStringLiteral("d"), pickText("文学", "Literature")},
        {QStringLiteral("e"), pickText("原创", "Original")},     {QStringLiteral("f"), pickText("来自网络", "From Internet")},
        {QStringLiteral("g"), pickText("其他", "Other")},        {QStringLiteral("h"), pickText("影视", "Film and Television")},
        {QStringLiteral("i"), pickText("诗词", "Poetry")},       {QStringLiteral("j"), pickText("网易云", "Netease Cloud")},
        {QStringLiteral("k"), pickText("哲学", "Philosophy")},   {QStringLiteral("l"), pickText("抖机灵", "Joke")},
    };
}

// Address and categories are taken by value because they must survive the suspension; http is a
// reference and has to outlive the task. Any failure ends as nullopt.
QCoro::Task<std::optional<QString>> fetchHitokotoQuote(HttpClient &http, QString address, QStringList categories)
{
    QueryItems query;
    // The parameter is repeated for each category: {"a", "d"} sends c=a&c=d, and an empty list
    // sends no c at all.
    for (const QString &c : categories)
        query.append({QStringLiteral("c"), c});
    query.append({QStringLiteral("encode"), QStringLiteral("json")});
    query.append({QStringLiteral("charset"), QStringLiteral("utf-8")});
    query.append({QStringLiteral("max_length"), QStringLiteral("15")});
    HttpRequest request = HttpRequest::get(std::move(address), std::move(query));
    const Result<HttpResponse> reply = co_await http.send(std::move(request));
    if (!reply)
        co_return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->body);
    // Reading before the check below is harmless: Qt yields an empty object for a document that is
    // not one, and an undefined value for a missing key.
    const QJsonValue quote = doc.object().value(QStringLiteral("hitokoto"));
    if (!doc.isObject() || !quote.isString())
        co_return std::nullopt;
    co_return quote.toString();
}

// With no categories or no fetch function, and also after a failed fetch, the notifier gets
// nullopt, which replaces an earlier quote.
QCoro::Task<> loadListEndQuote(ListEndQuoteNotifier &notifier, std::optional<QStringList> categories,
                               ListEndQuoteNotifier::Fetch fetch)
{
    // Taken before the co_await, since the notifier may be destroyed while the fetch is pending;
    // the plain reference must not be used after that point.
    QPointer<ListEndQuoteNotifier> guard(&notifier);
    std::optional<QString> quote;
    if (categories && fetch)
        quote = co_await fetch(*categories);
    if (guard)
        guard->setQuote(std::move(quote));
}

// The categories are read through m_deps because deps has been moved from, so m_deps has to be
// declared before m_categories in the class.
CustomContentSettingsPage::CustomContentSettingsPage(SettingsDeps deps, Hooks hooks, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_hooks(std::move(hooks)),
      m_categories(std::make_shared<std::optional<QStringList>>(m_deps.settings.customContentSettings().hitokotoForList))
{
    const CustomContentSettings &c = m_deps.settings.customContentSettings();
    m_lyricEnding = c.lyricEndingTips.value_or(QString());
    m_listEnding = c.listEndingTips.value_or(QString());
}

// Adds at the end of the text, wherever the cursor is, and signals because the field's text
// changed from outside the field.
void CustomContentSettingsPage::appendVariable(const QString &variable)
{
    m_lyricEnding += variable;
    Q_EMIT changed();
}

// Switching on starts with an empty list, so switching off and on again loses the earlier picks.
void CustomContentSettingsPage::setQuotesOn(bool on)
{
    *m_categories = on ? std::optional<QStringList>(QStringList()) : std::nullopt;
    Q_EMIT changed();
}

// Touching a category while quotes are off creates the list and so turns them on, even when the
// category is being cleared. No signal is sent; the caller has to rebuild what it shows.
void CustomContentSettingsPage::setCategory(const QString &code, bool on)
{
    if (!*m_categories)
        *m_categories = QStringList();
    QStringList &list = **m_categories;
    if (on) {
        // Keeps a code from being listed twice, which would repeat it in the query.
        if (!list.contains(code))
            list.append(code);
    } else {
        list.removeAll(code);
    }
}

SettingsPageModel CustomContentSettingsPage::model()
{
    SettingsPageModel m;
    m.title = pickText("自定义内容", "Custom Content");
    m.actions.append({pickText("保存", "Save"), [this] { save(); }, QStringLiteral("save")});

    SettingsSection lyric;
    lyric.title = pickText("控制栏歌词结束提示", "Lyric Ending Tips");
    // Typing only updates the draft and sends no changed(), unlike appendVariable().
    SettingsTile lyricField = SettingsTile::field(QStringLiteral("lyricEnding"), pickText("请输入", "Please Enter"), m_lyricEnding,
                                                  QStringLiteral("End"), [this](const QString &t) { m_lyricEnding = t; });
    lyricField.description = pickText("支持以下变量：", "Support the following variables:");
    const QPair<QString, QString> variables[] = {
        {QStringLiteral("{nTitle}"), pickText(" - 下一曲歌曲名", " - Next Song Title")},
        {QStringLiteral("{nArtist}"), pickText(" - 下一曲歌手名", " - Next Song Artist")},
        {QStringLiteral("{nAlbum}"), pickText(" - 下一曲专辑名", " - Next Song Album")},
    };
    // The link shows variable and meaning, but a tap appends just the variable. The init-capture
    // copies it, as the array is local and a structured binding cannot be captured by name before
    // C++20.
    for (const auto &[variable, meaning] : variables)
        lyricField.links.append({variable + meaning, [this, variable = variable] { appendVariable(variable); }});
    lyric.tiles.append(lyricField);
    m.sections.append(lyric);

    SettingsSection list;
    list.title = pickText("「到底啦」提示", "List Ending Tips");
    list.tiles.append(SettingsTile::field(QStringLiteral("listEnding"), pickText("请输入", "Please Enter"), m_listEnding,
                                          pickText("到底啦", "End"), [this](const QString &t) { m_listEnding = t; }));
    // An empty list counts as on, which keeps the configuration row reachable before anything is
    // picked.
    const bool on = m_categories->has_value();
    SettingsTile quotes = SettingsTile::toggle(QStringLiteral("quotes"), pickText("使用一言接口", "Hitokoto API"), on,
                                               [this](bool v) { setQuotesOn(v); });
    if (!on)
        quotes.description = pickText("使用一言接口后，自定义内容将失效", "After using the Hitokoto API, custom content will be invalid");
    list.tiles.append(quotes);
    if (on) {
        SettingsTile config;
        config.kind = SettingsTile::Kind::navigation;
        config.key = QStringLiteral("quoteConfig");
        config.title = pickText("接口配置", "API Configuration");
        config.description = pickText("接口数据来自 ", "API data from ");
        config.chevron = true;
        SettingsDeps deps = m_deps;
        config.links.append({MakerAddresses::quoteSite(), [deps] { deps.link(MakerAddresses::quoteSite()); }});
        config.onTap = [this] { Q_EMIT openCategories(); };
        list.tiles.append(config);
    }
    m.sections.append(list);
    return m;
}

// Lists the known categories against the draft. A stored code missing from quoteCategories() gets
// no switch, but it stays in the draft and is saved again.
SettingsPageModel CustomContentSettingsPage::categoryModel(std::function<void()> rebuild)
{
    SettingsPageModel m;
    m.title = pickText("「一言」接口配置", "Hitokoto Type Selector");
    SettingsSection s;
    s.title = pickText("类型（可多选）", "Type (Multiple Choice)");
    const QStringList chosen = m_categories->value_or(QStringList());
    for (const QuoteCategory &c : quoteCategories()) {
        SettingsTile t;
        t.kind = SettingsTile::Kind::toggle;
        t.key = c.code;
        t.title = c.label;
        t.checked = chosen.contains(c.code);
        QPointer<CustomContentSettingsPage> self(this);
        t.onToggle = [self, code = c.code, rebuild](bool on) {
            if (!self)
                return;
            // The draft is updated before rebuild() runs, so the rebuilt model shows the new
            // state.
            self->setCategory(code, on);
            if (rebuild)
                rebuild();
        };
        s.tiles.append(t);
    }
    m.sections.append(s);
    return m;
}

// Writes the draft first and calls the hook afterwards, so a reload that reads the settings finds
// the new values. A text of two spaces is stored as none, while " End " keeps its spaces.
void CustomContentSettingsPage::save()
{
    CustomContentSettings &c = m_deps.settings.customContentSettings();
    // Blank is none; a non-blank text is kept as typed.
    c.lyricEndingTips = m_lyricEnding.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(m_lyricEnding);
    c.listEndingTips = m_listEnding.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(m_listEnding);
    // On with nothing picked is stored as off. The draft keeps its empty list, so the switch on
    // this page stays on.
    c.hitokotoForList = (*m_categories && !(*m_categories)->isEmpty()) ? *m_categories : std::nullopt;
    m_deps.settings.saveCustomContentSettings();
    if (m_hooks.reloadQuote)
        m_hooks.reloadQuote();
    m_deps.notices.showSuccess(pickText("保存成功", "Save Success"));
    Q_EMIT changed();
}

} // namespace lumora
