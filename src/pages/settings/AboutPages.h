#pragma once

#include "pages/settings/SettingsDeps.h"
#include "pages/settings/SettingsModel.h"

#include <QObject>
#include <QUrl>

namespace lumora {

class UpdateInfoNotifier;

// "/settings/about": identity, version, the update check and the maker's links.
class AboutPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Runs the update check again (after a failed one).
        std::function<void()> checkAgain;
        std::function<void()> showLatestVersionDialog;
    };
    AboutPage(SettingsDeps deps, UpdateInfoNotifier &updates, Hooks hooks, QObject *parent = nullptr);
    SettingsPageModel model();
    void tapVersion();
    void tapCheckForUpdates();
    int versionTaps() const { return m_taps; }
    QString updateTileText() const;

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
    UpdateInfoNotifier &m_updates;
    Hooks m_hooks;
    int m_taps = 0;
};

// "/settings/helps": the maker's articles and the shortcuts page.
SettingsPageModel helpPageModel(const SettingsDeps &deps);

enum class FeedbackType { problem, suggestion, other };
QString feedbackTypeLabel(FeedbackType type);
// "【Lumorav1.2.3+45】【问题反馈】"
QString feedbackMailSubject(FeedbackType type, const QString &version, const QString &build);
QUrl feedbackMailUri(FeedbackType type, const QString &version, const QString &build);

// "/settings/feedback": a feedback type, then a mail or the issue page.
class FeedbackPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        QString version;
        QString build;
        // The desktop's mail handler; false when it refused.
        std::function<bool(const QUrl &)> launchMailUri;
        std::function<void()> openLatestLog;
    };
    FeedbackPage(SettingsDeps deps, Hooks hooks, QObject *parent = nullptr);
    SettingsPageModel model();
    void choose(FeedbackType type);
    // A tap on the "类型" title; at five the latest-log action shows.
    void tapTypeTitle();
    bool sendFeedbackMail();
    int counter() const { return m_counter; }

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
    Hooks m_hooks;
    std::optional<FeedbackType> m_type;
    int m_counter = 0;
};

// The newest daily log's last lines.
struct LatestLogText {
    bool found = false;
    QString path;
    QString text;
    int lineCount = 0;
};
// The newest regular file named "lumora-yyyy-MM-dd.log" in `folder` (by name);
// only its tail is read, the last `maxLines` lines.
LatestLogText loadLatestLogLines(const QString &folder, int maxLines = 1000);

} // namespace lumora
