/*
 * Keeps the app language in two unguarded globals that pickText() reads on each call, so a switch
 * reaches only the texts picked afterwards.
 */
#include "core/Texts.h"

#include "core/AppLocaleState.h"

#include <QLocale>

namespace lumora {

namespace {
AppLocale g_locale = AppLocale::En;
// False until the first setAppLocale(), which tells the built-in English from a language that was
// set.
bool g_localeLoaded = false;
}

AppLocale systemAppLocale()
{
    return QLocale::system().language() == QLocale::Chinese ? AppLocale::Zh : AppLocale::En;
}

AppLocale appLocale() { return g_locale; }
void setAppLocale(AppLocale locale)
{
    g_locale = locale;
    g_localeLoaded = true;
}
bool appLocaleLoaded() { return g_localeLoaded; }
QString appLocaleCode() { return g_locale == AppLocale::Zh ? QStringLiteral("zh") : QStringLiteral("en"); }

QString pickText(const TextPair &pair)
{
    return QString::fromUtf8(g_locale == AppLocale::Zh ? pair.zh : pair.en);
}

} // namespace lumora
