#pragma once

#include <QWidget>

#include <algorithm>
#include <functional>

class QGridLayout;
class QLabel;

namespace lumora {

class DialogHost;
class NoticeState;
class SettingsStore;
class SleepTimer;

// The sleep timer's sheet: the nine durations in a grid (one column per 130
// px of width) and the "stop when the current song ends" row.
class SleepTimerDialog : public QWidget {
    Q_OBJECT
public:
    SleepTimerDialog(SleepTimer &timer, SettingsStore &settings, std::function<void()> close,
                     QWidget *parent = nullptr);

    static constexpr int kCellWidth = 130;
    static constexpr int kCellHeight = 50;
    static int columnsFor(int width) { return std::max(1, width / kCellWidth); }
    int columns() const { return m_columns; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCells(int columns);
    void refreshStopRow();

    SleepTimer &m_timer;
    SettingsStore &m_settings;
    std::function<void()> m_close;
    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_cells;
    QLabel *m_check = nullptr;
    int m_columns = 0;
};

// The entry flows of the settings hub and of the now-playing song menu. A
// value: the dialogs' callbacks keep their own copy.
struct SleepTimerFlows {
    DialogHost &dialogs;
    NoticeState &notices;
    SleepTimer &timer;
    SettingsStore &settings;

    void showSleepTimerDialog() const;
    // Running: offers to cancel; else shows the dialog.
    void confirmCancelSleepTimer() const;
    void confirmCancelFromSongMenu() const;
    void cancelSleepTimerWithToast() const;
    void cancelSleepTimerFromSongMenu() const;

private:
    void confirmWith(const QString &message, std::function<void()> onConfirm, bool redConfirm) const;
};

} // namespace lumora
