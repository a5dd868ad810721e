#pragma once

#include "server/customapi/CoverArtClient.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVariantAnimation;

namespace lumora {

class AlbumCoverLoader;
class AlbumGridCanvas;
class AlbumGridModel;
class AlbumsPageState;
class ListEndFooter;
class LocalLibraryQueries;
class SettingsStore;
struct Album;
struct AppContext;

// What the album pages are built with (from main).
struct AlbumPagesServices {
    LocalLibraryQueries &library;
    SettingsStore &settings;
    // Unset: the grid shows placeholders.
    AlbumCoverLoader *covers = nullptr;
    // The current quote of the list footer; unset: none.
    std::function<QString()> listEndQuote;
};

// "/albums": every album of the library as a grid, filtered as the user
// types, paged, in the kept sort order.
class AlbumsPage : public QWidget {
    Q_OBJECT
public:
    AlbumsPage(AppContext &context, AlbumPagesServices services, QWidget *parent = nullptr);
    ~AlbumsPage() override;

    AlbumsPageState &state() { return *m_state; }
    AlbumGridCanvas &grid() { return *m_grid; }
    QLineEdit &searchField() { return *m_search; }
    QScrollArea &scrollArea() { return *m_scroll; }
    void showSortDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void openAlbum(const Album &album);
    void scrollToTop();

    AppContext &m_context;
    AlbumPagesServices m_services;
    std::unique_ptr<AlbumsPageState> m_state;
    std::unique_ptr<AlbumGridModel> m_model;
    QWidget *m_titleBar = nullptr;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    AlbumGridCanvas *m_grid = nullptr;
    QLabel *m_noData = nullptr;
    QWidget *m_footer = nullptr;
    QVariantAnimation *m_toTop = nullptr;
};

// The albums tab of an artist page: the artist's albums by year, highest first.
class ArtistAlbumsTab : public QWidget {
    Q_OBJECT
public:
    ArtistAlbumsTab(AppContext &context, AlbumPagesServices services, QString artistId,
                    std::function<void(int offset)> onScroll = {}, QWidget *parent = nullptr);
    ~ArtistAlbumsTab() override;

    void load();
    const QList<Album> &albums() const;
    bool loading() const { return m_loading; }
    AlbumGridCanvas &grid() { return *m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    AppContext &m_context;
    AlbumPagesServices m_services;
    QString m_artistId;
    std::function<void(int)> m_onScroll;
    std::unique_ptr<QList<Album>> m_albums;
    std::unique_ptr<AlbumGridModel> m_model;
    bool m_loading = false;
    QScrollArea *m_scroll = nullptr;
    AlbumGridCanvas *m_grid = nullptr;
    QLabel *m_noData = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_footer = nullptr;
};

// Registers "/albums".
void registerAlbumPages(class PageRegistry &registry, AlbumPagesServices services);

} // namespace lumora
