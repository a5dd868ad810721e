#pragma once

#include <QWidget>

#include <functional>

class QBoxLayout;
class QColor;
class QGridLayout;
class QPushButton;

namespace lumora {

struct AppContext;
struct LibraryTile;
class StartupReactions;

// The library tab: the search entry, the card with the server status and the
// six tiles, and the playlists section. The refresh button re-checks the
// server (the desktop form of pulling down).
class LibraryHome : public QWidget {
    Q_OBJECT
public:
    using SlotBuilder = std::function<QWidget *(AppContext &)>;
    LibraryHome(AppContext &context, StartupReactions &reactions, SlotBuilder serverStatusCard,
                SlotBuilder playlistsSection, QWidget *parent = nullptr);

    int tileColumns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QBoxLayout *buildTopRow(StartupReactions &reactions);
    QWidget *buildTilesCard(QWidget *statusCard);
    QPushButton *buildTile(const LibraryTile &tile, const QColor &accent, QWidget *card);
    QWidget *buildPlaylistsPlaceholder();
    void layoutTiles();
    void applyOrientation();

    AppContext &m_context;
    QWidget *m_tilesCard;
    QGridLayout *m_grid;
    QList<QPushButton *> m_tiles;
    QWidget *m_playlists;
    QBoxLayout *m_columnsLayout;
    QPushButton *m_refresh;
    int m_columns = 0;
};

// The stand-in status card until the settings side builds the real one: the server kind and address.
QWidget *makeServerStatusPlaceholder(AppContext &context);

} // namespace lumora
