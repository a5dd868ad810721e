#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QListView;

namespace lumora {

class PlayActions;
class PlayQueueModel;
class PlayerController;
class PlayerViewsHost;
class SettingsStore;

// The sheet with the play queue in play order: a header with the count and
// the play-mode button, one row per entry (greyed and untappable offline
// when not cached), a remove button per row. Opens scrolled to the current row.
class PlayQueuePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    PlayQueuePanel(PlayerController &player, PlayActions &actions, PlayerViewsHost &host, SettingsStore &settings,
                   QWidget *parent = nullptr);

    PlayQueueModel &model() { return *m_model; }
    QListView *list() const { return m_list; }
    QWidget *modeButton() const { return m_modeButton; }
    // Taps as the rows receive them.
    void tapRow(int row);
    void tapRemove(int row);
    void scrollQueueToCurrent();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshHeader();

    PlayerController &m_player;
    PlayActions &m_actions;
    PlayerViewsHost &m_host;
    SettingsStore &m_settings;
    PlayQueueModel *m_model;
    QLabel *m_title;
    QWidget *m_modeButton;
    QLabel *m_modeIcon;
    QLabel *m_modeLabel;
    QListView *m_list;
    QTimer m_indicator; // animates the playing bars of the current row
    double m_listHeight = 0;
};

} // namespace lumora
