#pragma once

#include "core/Enums.h"
#include "pages/settings/SettingsDeps.h"
#include "pages/settings/SettingsModel.h"
#include "server/http/HttpHeaders.h"

#include <QObject>
#include <QPair>

namespace lumora {

class LastCustomApiRequest;

// "from,to" of the song-detail path replacement: the first comma that no
// backslash escapes splits; "\," in either part is a plain comma.
QPair<QString, QString> parsePathReplacementPair(const QString &text);
QString pathReplacementSummary(const QString &text);

// One "name: value" line per header, several values joined with ", ";
// secret values (any authorization, cookies, tokens) masked.
QString headerLines(const QList<QPair<QString, QStringList>> &headers);
QString headerLines(const HttpHeaders &headers);

QString targetLanguageLabel(TargetLanguage language);
QString translationTypeLabel(TranslationType type);

// "/settings/custom_api": the user's own endpoints and the translator. The
// text fields are kept in the page until Save; the switch and the two
// choices save at once.
class CustomApiSettingsPage : public QObject {
    Q_OBJECT
public:
    CustomApiSettingsPage(SettingsDeps deps, const LastCustomApiRequest *lastRequest, QObject *parent = nullptr);

    enum class Field { authentication, lyricUrl, lyricConfirmUrl, coverUrl, translationAppId, translationAppKey,
                       songDetailUrl, songDetailPathRegex };
    SettingsPageModel model();
    void edit(Field field, const QString &text);
    QString fieldText(Field field) const { return m_fields[int(field)]; }
    bool isChanged() const { return m_changed; }
    void save();
    OptionChoice translationTypeDialog();
    OptionChoice targetLanguageDialog();

Q_SIGNALS:
    void changed();

private:
    SettingsTile field(Field f, const QString &title, const QString &hint);

    SettingsDeps m_deps;
    const LastCustomApiRequest *m_lastRequest;
    QString m_fields[8];
    bool m_changed = false;
};

// "/http_info": the latest exchange with the custom lyric API, as it was
// when the page opened or was refreshed.
class LastRequestInfoPage : public QObject {
    Q_OBJECT
public:
    LastRequestInfoPage(const LastCustomApiRequest &request, QObject *parent = nullptr);
    SettingsPageModel model();
    void refresh();

Q_SIGNALS:
    void changed();

private:
    const LastCustomApiRequest &m_request;
    bool m_has = false;
    QString m_url, m_method, m_requestHeaders, m_responseHeaders, m_body;
    std::optional<int> m_status;
};

} // namespace lumora
