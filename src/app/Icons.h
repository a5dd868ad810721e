#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace lumora {

// Glyphs of the Material Icons font (fonts-material-design-icons-iconfont).
namespace icon {
inline constexpr char16_t home = 0xe88a, explore = 0xe87a, libraryMusic = 0xe030, settings = 0xe8b8,
                          download = 0xf090, search = 0xe8b6, person = 0xe7fd, lock = 0xe897, lockOpen = 0xe898,
                          dns = 0xe875, arrowForward = 0xe5e1, arrowBack = 0xe5c4, checkCircle = 0xe86c,
                          error = 0xe000, cancel = 0xe5c9, musicNote = 0xe405, album = 0xe019,
                          queueMusic = 0xe03d, folder = 0xe2c7, favorite = 0xe87d, mic = 0xe029, cloud = 0xe2bd,
                          cloudDone = 0xe2bf, link = 0xe157, sync = 0xe627, info = 0xe88e, storage = 0xe1db,
                          graphicEq = 0xe1b8, publicIcon = 0xe80b, vpnKey = 0xe0da, accountCircle = 0xe853,
                          radioUnchecked = 0xe836, check = 0xe5ca, close = 0xe5cd, headphones = 0xf01f,
                          downloadDone = 0xf091, sentimentDissatisfied = 0xe811, celebration = 0xea65,
                          dashboard = 0xe871, offline = 0xe932, warning = 0xe002, playlistPlay = 0xe05f, refresh = 0xe5d5, noEncryption = 0xe641,
                          https = 0xe88d, arrowRight = 0xe5c8, hub = 0xe9f4, sort = 0xe164,
                          arrowUpward = 0xe5d8, arrowDownward = 0xe5db;
} // namespace icon

// Loads the icon font once from the system font folders; false when it is not installed.
bool loadIconFont();
QString iconFontPath();
QFont iconFont(int pixelSize);
inline QString iconText(char16_t glyph) { return QString(QChar(glyph)); }
// The glyph drawn into an icon (line edit actions, buttons).
QIcon glyphIcon(char16_t glyph, const QColor &color, int pixelSize = 20);

} // namespace lumora
