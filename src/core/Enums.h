/*
 * Gives each enum a table of names and builds the conversions between value, index and text on it.
 * The enumerators have no explicit values, so they count from 0, and one number serves as the
 * stored index, the cast value and the place in the name table. The lookups by index and by name
 * return nothing when there is no match; the printing functions expect a value that is in the
 * list.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace lumora {

// Stored by index in settings JSON and database rows: the order of each list
// is part of those formats and must never change.
enum class ServerKind { subsonic, navidrome, jellyfin, emby, audioStation };
enum class SortType {
    addTimeAsc, addTimeDesc, nameAsc, nameDesc, artistAsc, artistDesc, random,
    albumAsc, albumDesc, starTimeAsc, starTimeDesc, publishTimeAsc, publishTimeDesc
};
enum class PlayMode { all, shuffle, one };
// higher sits after low, so the index does not rank the qualities.
enum class AudioQuality { origin, high, standard, low, higher, unknown };
enum class ThemeType { defaultTheme, lightTheme, darkTheme, systemTheme };
enum class HomeSuggestionType { song, album };
enum class ControllerStyle { color, blur };
enum class AlbumCoverStyle { circle, square };
enum class TranslationType { none, google, baidu };
enum class TargetLanguage { zhCn, enUs };
enum class DownloadStatus { pending, downloading, paused, failed, completed };
enum class LoginResult { success, failed, needOTP };
// Never stored.
enum class NetworkKind { none, vpn, mobile, ethernet, wifi, bluetooth, other };

// Left undefined, so using the name helpers with an enum that has no LUMORA_ENUM_INFO line fails
// to compile.
template <typename E>
struct EnumInfo;

// Printed is the type name shown by enumText and may differ from the C++ name: ServerKind prints
// as MusicAPI. The names must follow the enumerators in order and number, since nothing here
// compares the two lists.
#define LUMORA_ENUM_INFO(Type, Printed, ...)                                                        \
    template <>                                                                                    \
    struct EnumInfo<Type> {                                                                        \
        static constexpr std::string_view typeName = Printed;                                      \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__});              \
    };

LUMORA_ENUM_INFO(ServerKind, "MusicAPI", "subsonic", "navidrome", "jellyfin", "emby", "audioStation")
LUMORA_ENUM_INFO(SortType, "SortType", "addTimeAsc", "addTimeDesc", "nameAsc", "nameDesc", "artistAsc",
                 "artistDesc", "random", "albumAsc", "albumDesc", "starTimeAsc", "starTimeDesc",
                 "publishTimeAsc", "publishTimeDesc")
LUMORA_ENUM_INFO(PlayMode, "PlayMode", "all", "shuffle", "one")
LUMORA_ENUM_INFO(AudioQuality, "AudioQuality", "origin", "high", "standard", "low", "higher", "unknown")
LUMORA_ENUM_INFO(ThemeType, "ThemeType", "defaultTheme", "lightTheme", "darkTheme", "systemTheme")
LUMORA_ENUM_INFO(HomeSuggestionType, "HomeSuggestionType", "song", "album")
LUMORA_ENUM_INFO(ControllerStyle, "MusicControllerStyle", "color", "blur")
LUMORA_ENUM_INFO(AlbumCoverStyle, "AlbumCoverStyle", "circle", "square")
LUMORA_ENUM_INFO(TranslationType, "TranslationType", "none", "google", "baidu")
LUMORA_ENUM_INFO(TargetLanguage, "TargetLanguage", "zhCn", "enUs")
LUMORA_ENUM_INFO(DownloadStatus, "DownloadStatus", "pending", "downloading", "paused", "failed", "completed")
LUMORA_ENUM_INFO(LoginResult, "LoginResult", "success", "failed", "needOTP")
LUMORA_ENUM_INFO(NetworkKind, "NetworkKind", "none", "vpn", "mobile", "ethernet", "wifi", "bluetooth", "other")

#undef LUMORA_ENUM_INFO

template <typename E>
constexpr int enumCount()
{
    return int(EnumInfo<E>::names.size());
}

template <typename E>
constexpr int enumIndex(E value)
{
    return int(value);
}

// The value at a stored index, or nothing when the index is outside the list.
template <typename E>
constexpr std::optional<E> enumFromIndex(qint64 index)
{
    // Checked as 64 bits before the cast, so 4294967296 is refused rather than cut to 0. For
    // DownloadStatus, 4 gives completed, while 5 and -1 give nothing.
    if (index < 0 || index >= enumCount<E>())
        return std::nullopt;
    return E(int(index));
}

// "SortType.nameAsc"
template <typename E>
QString enumText(E value)
{
    const auto &info = EnumInfo<E>::names;
    // The subscript is unchecked, so value must be a listed enumerator.
    const auto name = info[std::size_t(int(value))];
    return QString::fromLatin1(EnumInfo<E>::typeName.data(), qsizetype(EnumInfo<E>::typeName.size()))
           + QLatin1Char('.') + QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// "nameAsc"
template <typename E>
QString enumName(E value)
{
    const auto name = EnumInfo<E>::names[std::size_t(int(value))];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Takes the bare name as enumName prints it, with exact case: "nameAsc" is found,
// "SortType.nameAsc" is not.
template <typename E>
std::optional<E> enumFromName(QStringView name)
{
    const auto &names = EnumInfo<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i].data(), qsizetype(names[i].size())))
            return E(int(i));
    return std::nullopt;
}

} // namespace lumora
