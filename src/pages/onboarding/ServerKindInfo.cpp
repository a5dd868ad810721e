/*
 * Holds the name, description, colour and glyph of each server kind and draws the badge made from
 * them. The choice page takes its rows from the list and the table here, and both it and the page
 * header get their badges from makeServerBadge(). A new kind needs a case in serverKindInfo() and
 * an entry in allServerKinds().
 */
#include "pages/onboarding/ServerKindInfo.h"

#include "app/Icons.h"
#include "core/Texts.h"

#include <QPainter>

namespace lumora {

namespace {
class Badge : public QWidget {
public:
    Badge(ServerKindInfo info, int size, QWidget *parent) : QWidget(parent), m_info(std::move(info))
    {
        setFixedSize(size, size);
        setObjectName(QStringLiteral("serverBadge"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, m_info.badgeColor.lighter(118));
        g.setColorAt(1, m_info.badgeColor.darker(112));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        // Corner and glyph scale with the width, so one class serves both sizes: 80 px gives a
        // radius of 17.6 and a glyph of 46, 40 px gives 8.8 and 23.
        const double r = width() * 0.22;
        p.drawRoundedRect(rect(), r, r);
        p.setPen(Qt::white);
        p.setFont(iconFont(int(width() * 0.58)));
        p.drawText(rect(), Qt::AlignCenter, iconText(m_info.glyph));
    }

private:
    ServerKindInfo m_info;
};
} // namespace

ServerKindInfo serverKindInfo(ServerKind kind)
{
    switch (kind) {
    case ServerKind::subsonic:
        return {kind, QStringLiteral("Subsonic"), pickText("经典的音乐服务", "Classic music service"),
                QColor(0xF0, 0x8C, 0x1A), icon::headphones};
    case ServerKind::navidrome:
        return {kind, QStringLiteral("Navidrome"),
                pickText("兼容 Subsonic API 的音乐服务", "Music service compatible with Subsonic API"),
                QColor(0x1E, 0x6F, 0xE0), icon::musicNote};
    case ServerKind::jellyfin:
        return {kind, QStringLiteral("Jellyfin"), pickText("开源的媒体服务", "Open source media service"),
                QColor(0x8E, 0x4F, 0xC8), icon::graphicEq};
    case ServerKind::emby:
        return {kind, QStringLiteral("Emby"), pickText("功能全面的媒体服务", "Comprehensive media service"),
                QColor(0x3F, 0xA3, 0x4D), icon::playlistPlay};
    case ServerKind::audioStation:
        return {kind, QStringLiteral("Audio Station"), pickText("群晖官方音乐套件", "Synology official music suite"),
                QColor(0x19, 0x8C, 0xC8), icon::storage};
    }
    // Reached only by a value without a case above; it gives a grey badge with empty texts.
    return {kind, {}, {}, QColor(Qt::gray), icon::musicNote};
}

// The order here is the order of the rows on the choice page. The list is built on the first call
// and lives until the program ends, so callers may keep the reference.
const QList<ServerKind> &allServerKinds()
{
    static const QList<ServerKind> kinds{ServerKind::subsonic, ServerKind::navidrome, ServerKind::jellyfin,
                                         ServerKind::emby, ServerKind::audioStation};
    return kinds;
}

// The badge belongs to `parent`; without one, the caller has to delete it.
QWidget *makeServerBadge(ServerKind kind, int size, QWidget *parent)
{
    return new Badge(serverKindInfo(kind), size, parent);
}

} // namespace lumora
