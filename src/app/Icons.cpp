/*
 * Finds the icon font among the system fonts, registers it with Qt once and draws its glyphs into
 * icons. iconFont() triggers the loading itself, so callers need no call beforehand.
 */
#include "app/Icons.h"

#include "core/Log.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace lumora {

namespace {
// -2 means not tried yet, -1 not found or rejected, 0 and up the id from QFontDatabase. A failure
// is kept too, so the warning is logged once.
int g_fontId = -2;
QString g_path;
} // namespace

QString iconFontPath()
{
    if (!g_path.isEmpty())
        return g_path;
    for (const QString &root : {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts")}) {
        QDirIterator it(root, {QStringLiteral("MaterialIcons-Regular.ttf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext())
            return g_path = it.next();
    }
    return {};
}

bool loadIconFont()
{
    if (g_fontId != -2)
        return g_fontId >= 0;
    const QString path = iconFontPath();
    g_fontId = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
    if (g_fontId < 0)
        logWarning(QStringLiteral("图标字体加载失败：") + (path.isEmpty() ? QStringLiteral("MaterialIcons-Regular.ttf") : path));
    return g_fontId >= 0;
}

QFont iconFont(int pixelSize)
{
    loadIconFont();
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixelSize);
    // A glyph the font lacks is not borrowed from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QIcon glyphIcon(char16_t glyph, const QColor &color, int pixelSize)
{
    QPixmap pm(pixelSize * 2, pixelSize * 2);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(color);
        p.setFont(iconFont(pixelSize * 2));
        p.drawText(pm.rect(), Qt::AlignCenter, iconText(glyph));
    }
    // Set after painting, so the drawing above works in raw pixels: size 20 gives a 40 x 40 image
    // shown as 20 x 20.
    pm.setDevicePixelRatio(2.0);
    return QIcon(pm);
}

} // namespace lumora
