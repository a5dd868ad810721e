/*
 * Builds the about, help and feedback pages as plain models of sections and tiles, and loads the
 * end of the newest log file. A model is a snapshot: its tiles carry callbacks into the page or
 * its dependencies, and the page emits changed when a fresh model should be fetched. Dialogs, mail
 * and log opening go through hooks, most of which may be left unset.
 */
#include "pages/settings/AboutPages.h"

#include "app/NoticeState.h"
#include "core/Texts.h"
#include "pages/settings/MakerAddresses.h"
#include "pages/settings/UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace lumora {


AboutPage::AboutPage(SettingsDeps deps, UpdateInfoNotifier &updates, Hooks hooks, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_updates(updates), m_hooks(std::move(hooks))
{
    // The update tile's text is computed inside model(), so a change in the notifier has to be
    // passed on for the page to be rebuilt.
    connect(&m_updates, &UpdateInfoNotifier::changed, this, &AboutPage::changed);
}

// Failed and checking take precedence; in the remaining states the text depends only on whether a
// newer version is available.
QString AboutPage::updateTileText() const
{
    switch (m_updates.state()) {
    case UpdateInfoNotifier::State::failed:
        return pickText("无法检查更新", "Could not check for updates");
    case UpdateInfoNotifier::State::checking:
        return pickText("正在检查…", "Checking…");
    default:
        break;
    }
    return m_updates.isNewVersionAvailable() ? pickText("有新版本", "New version available")
                                             : pickText("已是最新版本", "Already the latest version");
}

SettingsPageModel AboutPage::model()
{
    SettingsPageModel m;
    m.title = pickText("关于", "About");
    SettingsSection s;
    SettingsTile version = SettingsTile::navigation(QStringLiteral("version"), pickText("当前版本", "Current Version"), QString(), [this] { tapVersion(); },
                                   false);
    version.trailing = m_updates.runningVersion();
    s.tiles.append(version);
    SettingsTile update = SettingsTile::navigation(QStringLiteral("checkUpdate"), pickText("检查更新", "Check for Updates"), QString(),
                                  [this] { tapCheckForUpdates(); });
    update.trailing = updateTileText();
    s.tiles.append(update);
    // The link and route callbacks capture this copy and do not depend on the page's lifetime. The
    // version and update tiles capture this, so they must not be tapped once the page is gone.
    SettingsDeps deps = m_deps;
    s.tiles.append(SettingsTile::navigation(QStringLiteral("feedback"), pickText("反馈与建议", "Feedback and Suggestions"), QString(),
                           [deps] { deps.push(QStringLiteral("/settings/feedback")); }));
    s.tiles.append(SettingsTile::navigation(QStringLiteral("site"), pickText("官网", "Official Website"), QString(),
                           [deps] { deps.link(MakerAddresses::officialSite()); }));
    m.sections.append(s);
    return m;
}

void AboutPage::tapVersion()
{
    ++m_taps;
    // The notice appears on taps 10, 20, 30 and so on, with the running total in its text.
    if (m_taps % 10 == 0)
        m_deps.notices.showInfo(pickText("你已经连续点击%1次了，你是不是想干点什么？",
                                         "You have tapped %1 times in a row, are you trying to do something?")
                                    .arg(m_taps));
}

// After a failed check a tap asks for another one. Otherwise nothing happens until update info
// exists, and then the dialog hook runs whether or not that version is newer.
void AboutPage::tapCheckForUpdates()
{
    if (m_updates.state() == UpdateInfoNotifier::State::failed) {
        if (m_hooks.checkAgain)
            m_hooks.checkAgain();
        return;
    }
    if (!m_updates.info())
        return;
    if (m_hooks.showLatestVersionDialog)
        m_hooks.showLatestVersionDialog();
}

// The page has no state of its own, so a free function is enough. Its callbacks copy deps, which
// lets the model outlive the reference passed in.
SettingsPageModel helpPageModel(const SettingsDeps &deps)
{
    SettingsPageModel m;
    m.title = pickText("帮助", "Help");
    SettingsSection s;
    s.tiles.append(SettingsTile::navigation(QStringLiteral("guide"), pickText("操作说明", "Operation Guide"), QString(),
                           [deps] { deps.link(MakerAddresses::operationGuide()); }));
    s.tiles.append(
        SettingsTile::navigation(QStringLiteral("faq"), pickText("常见问题", "FAQ"), QString(), [deps] { deps.link(MakerAddresses::faqArticle()); }));
    s.tiles.append(SettingsTile::navigation(QStringLiteral("shortcuts"), pickText("快捷键", "Shortcuts"), QString(),
                           [deps] { deps.push(QStringLiteral("/settings/helps/shortcuts")); }));
    m.sections.append(s);
    return m;
}

QString feedbackTypeLabel(FeedbackType type)
{
    switch (type) {
    case FeedbackType::problem:
        return pickText("问题反馈", "Problem Feedback");
    case FeedbackType::suggestion:
        return pickText("功能建议", "Feature Request");
    case FeedbackType::other:
        return pickText("其他", "Other");
    }
    // Reached only for a value outside the enumerators; leaving out a default case lets the
    // compiler warn when a new type has no label.
    return {};
}

QString feedbackMailSubject(FeedbackType type, const QString &version, const QString &build)
{
    // The three-argument arg() substitutes in one pass, so a percent sign inside a value is not
    // expanded again. Version 1.2.0, build 34 and the English problem label give
    // 【Lumorav1.2.0+34】【Problem Feedback】.
    return QStringLiteral("【Lumorav%1+%2】【%3】").arg(version, build, feedbackTypeLabel(type));
}

QUrl feedbackMailUri(FeedbackType type, const QString &version, const QString &build)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // A mailto URL has no host, so the address is its path.
    url.setPath(MakerAddresses::feedbackMail());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), feedbackMailSubject(type, version, build));
    query.addQueryItem(QStringLiteral("body"), QString());
    url.setQuery(query);
    return url;
}

FeedbackPage::FeedbackPage(SettingsDeps deps, Hooks hooks, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_hooks(std::move(hooks))
{
}

SettingsPageModel FeedbackPage::model()
{
    SettingsPageModel m;
    m.title = pickText("反馈与建议", "Feedback and Suggestions");
    // The log action stays hidden until the type title has been tapped five times; tapTypeTitle
    // does the counting.
    if (m_counter >= 5)
        m.actions.append({pickText("最新日志", "Latest Log"),
                          [this] {
                              if (m_hooks.openLatestLog)
                                  m_hooks.openLatestLog();
                          },
                          QStringLiteral("latestLog")});
    const QString typeTitle = pickText("类型", "Type");
    // The handler receives the title of whichever section was tapped, so it compares against the
    // same string that this model uses for the type section.
    m.onSectionTitleTap = [this, typeTitle](const QString &title) {
        if (title == typeTitle)
            tapTypeTitle();
    };
    SettingsSection types;
    types.title = typeTitle;
    for (FeedbackType t : {FeedbackType::problem, FeedbackType::suggestion, FeedbackType::other}) {
        SettingsTile tile;
        tile.kind = SettingsTile::Kind::simple;
        // The key contains the enumerator's integer value, so reordering FeedbackType changes the
        // tile keys.
        tile.key = QStringLiteral("type:%1").arg(int(t));
        tile.title = feedbackTypeLabel(t);
        // m_type is empty until a choice is made, and an empty optional equals no type, so no tile
        // starts out checked.
        tile.checkMark = m_type == t;
        tile.onTap = [this, t] { choose(t); };
        types.tiles.append(tile);
    }
    m.sections.append(types);
    SettingsSection send;
    SettingsTile mail = SettingsTile::navigation(QStringLiteral("sendMail"), pickText("通过邮件发送", "Send by Email"), QString(),
                                [this] { sendFeedbackMail(); }, false);
    SettingsDeps deps = m_deps;
    SettingsTile issue = SettingsTile::navigation(QStringLiteral("issue"), pickText("在 Github 上提 Issue", "Issue on Github"), QString(),
                                 [deps] { deps.link(MakerAddresses::issuePage()); }, false);
    send.tiles = {mail, issue};
    m.sections.append(send);
    return m;
}

void FeedbackPage::choose(FeedbackType type)
{
    m_type = type;
    Q_EMIT changed();
}

void FeedbackPage::tapTypeTitle()
{
    ++m_counter;
    // The action first appears at exactly five, so later taps need no rebuild.
    if (m_counter == 5)
        Q_EMIT changed();
}

// Returns true only if the hook reports that the mail application opened. Without a chosen type it
// shows a notice and stops; an unset hook counts as a failure and shows the error.
bool FeedbackPage::sendFeedbackMail()
{
    if (!m_type) {
        m_deps.notices.showInfo(pickText("请选择反馈类型", "Please select feedback type"));
        Q_EMIT changed();
        return false;
    }
    const QUrl uri = feedbackMailUri(*m_type, m_hooks.version, m_hooks.build);
    const bool opened = m_hooks.launchMailUri ? m_hooks.launchMailUri(uri) : false;
    if (!opened)
        m_deps.notices.showError(pickText("无法打开邮件应用", "Cannot open email app"));
    return opened;
}

// Returns at most maxLines lines from the end of the newest matching log. If no name matches, path
// stays empty; if the file cannot be opened, path is set but found remains false.
LatestLogText loadLatestLogLines(const QString &folder, int maxLines)
{
    LatestLogText out;
    static const QRegularExpression name(QStringLiteral("^lumora-\\d{4}-\\d{2}-\\d{2}\\.log$"));
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // isFile() follows symbolic links, so links need their own test to be left out.
    for (const QFileInfo &e : entries)
        if (e.isFile() && !e.isSymLink() && name.match(e.fileName()).hasMatch())
            names.append(e.fileName());
    if (names.isEmpty())
        return out;
    // Zero-padded year-month-day names sort by date as plain text, so descending order puts the
    // newest log first.
    std::sort(names.begin(), names.end(), std::greater<>());
    out.path = QDir(folder).filePath(names.first());
    QFile file(out.path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    out.found = true;

    // Read back from the end in blocks until enough line breaks are in hand.
    const qint64 size = file.size();
    // The size is read once, so lines appended during the read are left out. With 150000 bytes the
    // blocks start at 84464, 18928 and 0, the last one being shorter.
    qint64 start = size;
    QByteArray tail;
    const qint64 block = 64 * 1024;
    auto breaks = [&] {
        qsizetype n = tail.count('\n');
        if (tail.endsWith('\n'))
            --n; // the last line's own end
        return n;
    };
    // Having maxLines breaks means at least maxLines + 1 pieces, so a piece cut at the block's
    // start is always surplus. For maxLines 3, a tail of x, a, b, c, each ending in a newline, has
    // 3 counted breaks; x is dropped later.
    while (start > 0 && breaks() < maxLines) {
        const qint64 from = std::max<qint64>(0, start - block);
        file.seek(from);
        tail.prepend(file.read(start - from));
        start = from;
    }
    // Without this, split would yield an extra empty line after the final newline and push a real
    // line out of the limit.
    if (tail.endsWith('\n'))
        tail.chop(1);
    if (tail.endsWith('\r'))
        tail.chop(1);
    QList<QByteArray> lines = tail.split('\n');
    // A block boundary may cut the first line: drop it unless the file's start was read.
    while (lines.size() > maxLines)
        lines.removeFirst();
    QStringList texts;
    texts.reserve(lines.size());
    // Decoding waits until the surplus is gone, because a block may begin in the middle of a UTF-8
    // character.
    for (const QByteArray &l : lines)
        texts.append(QString::fromUtf8(l.endsWith('\r') ? l.chopped(1) : l));
    out.lineCount = int(texts.size());
    out.text = texts.join(QLatin1Char('\n'));
    return out;
}

} // namespace lumora
