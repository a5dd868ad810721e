#pragma once

#include "pages/artists/ArtistPagesServices.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <memory>

class QLineEdit;

namespace lumora {

struct AppContext;
class ArtistCoverLoader;
class ArtistIndexBar;
class ArtistIndexBubble;
class ArtistsListState;

// The entries of the artists list as rows. The first row (the filter box)
// stays put while the rows after it change, so the box keeps its focus.
class ArtistsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ArtistsListModel(ArtistsListState &state, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The state's entries changed: every row after the first is replaced.
    void entriesChanged();

private:
    ArtistsListState &m_state;
    int m_rows = 1;
};

// "/artists": every artist of the library by index letter, with a filter
// box on top and an alphabet bar at the right edge.
class ArtistsListPage : public QWidget {
    Q_OBJECT
public:
    ArtistsListPage(AppContext &context, ArtistPagesServices services, QWidget *parent = nullptr);
    ~ArtistsListPage() override;

    ArtistsListState &state() { return *m_state; }
    QListView &list() { return *m_list; }
    QLineEdit &filterBox() { return *m_filter; }
    ArtistIndexBar &indexBar() { return *m_bar; }
    ArtistIndexBubble &bubble() { return *m_bubble; }
    ArtistCoverLoader &covers() { return *m_covers; }
    // A row's tap: the artist with the colours of its loaded cover. An index
    // that no longer names an artist (the list changed) does nothing.
    void openArtistInfoFromList(int index);
    // The bar's letter: the list shows the first entry with it at the top.
    void scrollToLetter(const QString &letter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBar();

    AppContext &m_context;
    ArtistPagesServices m_services;
    std::unique_ptr<ArtistsListState> m_state;
    ArtistsListModel *m_model;
    ArtistCoverLoader *m_covers;
    QListView *m_list;
    QLineEdit *m_filter;
    ArtistIndexBar *m_bar;
    ArtistIndexBubble *m_bubble;
    QWidget *m_listArea;
};

} // namespace lumora
