#pragma once

#include "core/Result.h"
#include "core/Texts.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace lumora {

// The app's text set of one locale. Most texts are pairs kept beside their
// code (pickText); these few are read by helpers that run without a page.
struct AppTexts {
    AppLocale locale = AppLocale::Zh;
    QString appName;              // "Lumora"
    QString typeLabel;            // "类型" / "Type"
    QString serverVersionLabel;   // "服务器版本" / "Server Version"
    QString mailUnavailable;      // "无法打开邮件应用" / "Cannot open email app"
    QString copySuccess;          // "复制成功" / "Copy Success"

    static AppTexts chinese();
    static AppTexts english();
};

// The language code after the legacy-code table ("iw" -> "he", "in" -> "id", ...).
QString canonicalLanguageCode(const QString &code);
bool isSupportedLocale(const QString &localeName);
// The English set for "en", the Chinese set for "zh"; any other code fails.
Result<AppTexts> loadAppLocalizations(const QString &localeName);

// The app-wide text set, absent until the localisations have loaded.
const std::optional<AppTexts> &currentTexts();
void setCurrentTexts(std::optional<AppTexts> texts);
// The text of `pair` by `currentTexts`, the Chinese one while it is absent.
QString textByCurrentSet(const TextPair &pair);

QString appDisplayName();

} // namespace lumora
