#pragma once

#include "pages/songlist/SongRowRules.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace lumora {

class SongListController;
struct MusicFolder;

// What a row needs from outside the list: the playing queue and song, the
// playing flag and whether a song can be played now.
struct SongRowContext {
    std::function<std::optional<QString>()> queueId;
    std::function<QString()> currentSongId;
    std::function<bool()> playing;
    // Online, or the song's cached file exists.
    std::function<bool(const Song &)> available;
    std::function<bool()> powerSave;
};

// Rows: the folder rows, then the songs, then the footer.
class SongListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, PositionRole };
    enum class RowKind { folder, song, footer };

    SongListModel(SongListController &list, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setFolderNames(QStringList names);
    void setFooterText(std::optional<QString> text);
    RowKind kindAt(int row) const;
    // The song's visible position, or the folder's index.
    int positionAt(int row) const;
    int songRowOf(int position) const { return int(m_folders.size()) + position; }
    const QStringList &folderNames() const { return m_folders; }
    const std::optional<QString> &footerText() const { return m_footer; }
    SongListController &list() { return m_list; }
    void refresh();

private:
    SongListController &m_list;
    QStringList m_folders;
    std::optional<QString> m_footer;
};

class SongRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SongRowDelegate(SongListModel &model, SongRowContext context, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Computed once per paint pass, not per row.
    void beginPass();
    // The "more" button's area of a row.
    static QRect moreRect(const QRect &row);
    int animationPhase = 0;
    // The playing song of this list is being drawn.
    bool animating() const { return m_isSource && m_playing; }

private:
    void paintSong(QPainter *p, const QRect &r, const QPalette &pal, int position) const;
    void paintFolder(QPainter *p, const QRect &r, const QPalette &pal, const QString &name) const;
    void paintFooter(QPainter *p, const QRect &r, const QPalette &pal, const QString &text) const;

    SongListModel &m_model;
    SongRowContext m_context;
    SongRowListFlags m_flags;
    bool m_isSource = false;
    QString m_currentId;
    bool m_playing = false;
};

// The one view that lists songs: lazily painted rows, no widget per row.
class SongListView : public QListView {
    Q_OBJECT
public:
    SongListView(SongListController &list, SongRowContext context, QWidget *parent = nullptr);

    SongListModel &songModel() { return *m_model; }
    SongRowDelegate &delegate() { return *m_delegate; }
    void setFolders(const QList<MusicFolder> &folders);
    void setFooterText(std::optional<QString> text);
    // Redraws the rows (the playing song or the player's state changed).
    void refreshRows();

Q_SIGNALS:
    // A tap on the song at a visible position (the page plays or selects it).
    void songTapped(int position);
    void moreTapped(int position);
    void folderTapped(int index);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SongListController &m_list;
    SongListModel *m_model;
    SongRowDelegate *m_delegate;
    class QTimer *m_animation;
    std::function<bool(const Song &)> m_available;
};

} // namespace lumora
