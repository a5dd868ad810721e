/*
 * Turns a locale name into one of two built-in text sets and keeps the current set in a file-level
 * global. Names are first cut down to a canonical language code, so region and script play no part
 * in the choice. Loading only returns a set; the caller has to store it through the setter. Until
 * that happens, the readers at the end fall back to the Chinese text and a fixed app name.
 */
#include "app/AppLocalization.h"

namespace lumora {

namespace {
std::optional<AppTexts> g_texts;

// Keeps what stands before the first underscore or hyphen, so "zh_Hans-CN" gives "zh", and "IW-il"
// gives "iw" and then "he". Lowercasing comes before the legacy table because that compares
// case-sensitively.
QString languageOf(const QString &localeName)
{
    QString code = localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return canonicalLanguageCode(code);
}
} // namespace

AppTexts AppTexts::chinese()
{
    // The strings fill the fields by position, so a field added or moved in AppTexts must be
    // matched here and in the English set.
    return AppTexts{AppLocale::Zh, QStringLiteral("Lumora"), QStringLiteral("类型"), QStringLiteral("服务器版本"),
                    QStringLiteral("无法打开邮件应用"), QStringLiteral("复制成功")};
}

AppTexts AppTexts::english()
{
    return AppTexts{AppLocale::En, QStringLiteral("Lumora"), QStringLiteral("Type"),
                    QStringLiteral("Server Version"), QStringLiteral("Cannot open email app"),
                    QStringLiteral("Copy Success")};
}

QString canonicalLanguageCode(const QString &code)
{
    static const QList<std::pair<QString, QString>> legacy = {
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    for (const auto &[from, to] : legacy)
        if (code == from)
            return to;
    return code;
}

bool isSupportedLocale(const QString &localeName)
{
    const QString lang = languageOf(localeName);
    return lang == QLatin1String("en") || lang == QLatin1String("zh");
}

Result<AppTexts> loadAppLocalizations(const QString &localeName)
{
    const QString lang = languageOf(localeName);
    if (lang == QLatin1String("en"))
        return AppTexts::english();
    if (lang == QLatin1String("zh"))
        return AppTexts::chinese();
    return Failure::other(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                                         "This is likely an issue with the localizations generation tool. Please "
                                         "file an issue on GitHub with a reproducible sample app and the gen-l10n "
                                         "configuration that was used.")
                              .arg(localeName));
}

const std::optional<AppTexts> &currentTexts() { return g_texts; }
void setCurrentTexts(std::optional<AppTexts> texts) { g_texts = std::move(texts); }

QString textByCurrentSet(const TextPair &pair)
{
    const bool english = g_texts && g_texts->locale == AppLocale::En;
    return QString::fromUtf8(english ? pair.en : pair.zh);
}

QString appDisplayName()
{
    return g_texts ? g_texts->appName : QStringLiteral("Lumora");
}

} // namespace lumora
