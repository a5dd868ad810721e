#pragma once

#include <QString>

namespace lumora {

// Every user text is a pair; the current app locale picks one. The pairs live
// beside the code that shows them.
struct TextPair {
    const char *zh;
    const char *en;
};

enum class AppLocale { Zh, En };

// "zh" for any Chinese system locale, "en" otherwise.
AppLocale systemAppLocale();
AppLocale appLocale();
void setAppLocale(AppLocale locale);
QString appLocaleCode(); // "zh" or "en"

QString pickText(const TextPair &pair);
inline QString pickText(const char *zh, const char *en) { return pickText(TextPair{zh, en}); }

} // namespace lumora
