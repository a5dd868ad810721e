#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace lumora {

class HttpClient;

// The published latest version, read strictly: every key present with its
// type, or no record at all.
struct LatestVersionInfo {
    QString version;
    qint64 build = 0;
    QStringList changes;   // Chinese
    QStringList enChanges; // English
    static std::optional<LatestVersionInfo> fromJson(const QJsonObject &json);
    bool operator==(const LatestVersionInfo &) const = default;
};

// Compares dotted version numbers part by part (a missing part is 0), then
// the builds. Nothing when either text is not dotted whole numbers.
std::optional<int> compareVersions(const QString &a, qint64 buildA, const QString &b, qint64 buildB);

// GET of the update file; nothing on any failure. An empty address skips the
// request with one log line. The file is only read: nothing is downloaded or run.
QCoro::Task<std::optional<LatestVersionInfo>> fetchLatestVersionInfo(HttpClient &http, QString address);

// The result of this start's update check.
class UpdateInfoNotifier : public QObject {
    Q_OBJECT
public:
    enum class State { unchecked, checking, failed, known };
    UpdateInfoNotifier(QString runningVersion, qint64 runningBuild, QObject *parent = nullptr);

    State state() const { return m_state; }
    const std::optional<LatestVersionInfo> &info() const { return m_info; }
    void setChecking();
    void setResult(std::optional<LatestVersionInfo> info);
    // Newer by number; when a version is not numbers, any difference counts.
    bool isNewVersionAvailable() const;
    QString runningVersion() const { return m_version; }
    qint64 runningBuild() const { return m_build; }

Q_SIGNALS:
    void changed();

private:
    QString m_version;
    qint64 m_build;
    State m_state = State::unchecked;
    std::optional<LatestVersionInfo> m_info;
};

using LatestVersionFetch = std::function<QCoro::Task<std::optional<LatestVersionInfo>>()>;
// Fetches, stores the result, logs "最新版本: " with the version (or null) and notifies.
QCoro::Task<> checkLatestVersionAtStart(UpdateInfoNotifier &notifier, LatestVersionFetch fetch);

// The dialog's title and its "- " change lines in the app's language.
struct LatestVersionTexts {
    QString title;
    QString heading;
    QStringList lines;
    static LatestVersionTexts of(const LatestVersionInfo &info);
};
// The latest-version dialog: plain text lines and one button that opens the
// versions article.
QWidget *buildLatestVersionDialog(const LatestVersionInfo &info, std::function<void()> openDownloadPage);

} // namespace lumora
