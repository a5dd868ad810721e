/*
 * Builds the sleep timer sheet and the flows that open it or offer to cancel a running timer. A
 * duration cell starts the timer and closes the sheet; the stop row flips a saved player setting
 * and leaves the sheet open. The grid is laid out again when the width allows another number of
 * columns. SleepTimerFlows decides by timer.isRunning() between the sheet and a confirmation,
 * whose confirm callback closes the dialog, cancels the timer and shows a notice.
 */
#include "app/SleepTimerDialog.h"

#include "app/ConfirmDialog.h"
#include "app/DialogHost.h"
#include "app/DialogPanel.h"
#include "app/Icons.h"
#include "app/NoticeState.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "playback/controls/SleepTimer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace lumora {

SleepTimerDialog::SleepTimerDialog(SleepTimer &timer, SettingsStore &settings, std::function<void()> close,
                                   QWidget *parent)
    : QWidget(parent), m_timer(timer), m_settings(settings), m_close(std::move(close))
{
    setObjectName(QStringLiteral("sleepTimerDialog"));
    auto *header = new QLabel(pickText("请选择多久后停止播放", "Please select how long until playback stops"));
    header->setObjectName(QStringLiteral("sleepTimerTitle"));
    header->setWordWrap(true);
    header->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; padding: 4px 16px 10px 16px;"));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    m_grid = new QGridLayout;
    m_grid->setSpacing(8);
    column->addLayout(m_grid);

    for (int minutes : SleepTimer::durationMinutes()) {
        auto *cell = new QPushButton(SleepTimer::durationLabel(minutes), body);
        cell->setObjectName(QStringLiteral("sleepTimer%1").arg(minutes));
        cell->setProperty("variant", QStringLiteral("primarySoft"));
        cell->setFixedHeight(kCellHeight);
        // The column count follows the width, not the labels.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        cell->setCursor(Qt::PointingHandCursor);
        // The minutes are captured by value, one per cell. The timer is started before the close
        // callback runs, and nothing touches the dialog after it; the callback may be empty.
        connect(cell, &QPushButton::clicked, this, [this, minutes] {
            m_timer.start(std::chrono::minutes(minutes));
            if (m_close)
                m_close();
        });
        m_cells.append(cell);
    }

    auto *stopRow = new QPushButton(body);
    stopRow->setObjectName(QStringLiteral("stopWhenSongEndsRow"));
    stopRow->setProperty("variant", QStringLiteral("row"));
    stopRow->setFixedHeight(44);
    stopRow->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(stopRow);
    rowLayout->setContentsMargins(4, 0, 4, 0);
    rowLayout->setSpacing(8);
    m_check = new QLabel(stopRow);
    m_check->setObjectName(QStringLiteral("stopWhenSongEndsCheck"));
    m_check->setProperty("role", QStringLiteral("accentIcon"));
    m_check->setFont(iconFont(22));
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    rowLayout->addWidget(m_check);
    auto *rowText = new QLabel(pickText("播完当前歌曲后停止播放", "Stop when current song ends"), stopRow);
    rowText->setAttribute(Qt::WA_TransparentForMouseEvents);
    rowText->setWordWrap(true);
    rowLayout->addWidget(rowText, 1);
    // The reference changes the store's own settings, so the save writes the flipped value and
    // refreshStopRow() reads the same one back.
    connect(stopRow, &QPushButton::clicked, this, [this] {
        PlayerSettings &player = m_settings.playerSettings();
        player.stopWhenSongFinished = !player.stopWhenSongFinished;
        m_settings.savePlayerSettings();
        refreshStopRow();
    });
    column->addWidget(stopRow);
    column->addStretch(1);
    refreshStopRow();

    auto *panel = new DialogPanel(header, body, std::nullopt, true, false, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // First layout, before any resize. The 32 is the body's two side margins of 16. Without a
    // parent the hint is int(1280 * 0.4) = 512 wide, which leaves 480 and gives 480 / 130 = 3
    // columns; resizeEvent() corrects this once the real width is known.
    layoutCells(columnsFor(sizeHint().width() - 32));
}

// In a landscape area the sheet takes 40 percent of the width at full height; otherwise, a square
// included, the full width at half height. A 400 x 800 parent gives 400 x 400, so two columns.
QSize SleepTimerDialog::sizeHint() const
{
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1280, 800);
    if (area.width() > area.height())
        return QSize(int(area.width() * 0.4), area.height());
    return QSize(area.width(), area.height() / 2);
}

void SleepTimerDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid's own width: the sheet less its side margins.
    layoutCells(columnsFor(event->size().width() - 32));
}

// Needs at least one column, since the count is a divisor below; columnsFor() sees to that.
// m_columns starts at 0, so the first call does lay out the cells.
void SleepTimerDialog::layoutCells(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    // removeWidget() takes the cell out of the grid without deleting it, so the same buttons are
    // placed again.
    for (QWidget *cell : m_cells)
        m_grid->removeWidget(cell);
    // Fills row by row: with 3 columns, cell 4 lands in row 1, column 1.
    for (int i = 0; i < m_cells.size(); ++i)
        m_grid->addWidget(m_cells[i], i / columns, i % columns);
}

void SleepTimerDialog::refreshStopRow()
{
    const bool on = m_settings.playerSettings().stopWhenSongFinished;
    m_check->setText(iconText(on ? icon::checkCircle : icon::radioUnchecked));
    m_check->setProperty("checked", on);
}

void SleepTimerFlows::showSleepTimerDialog() const
{
    // The callback holds the host itself and not this flows value, which may be gone when the
    // sheet closes. The host has to outlive the dialog.
    DialogHost &host = dialogs;
    auto *dialog = new SleepTimerDialog(timer, settings, [&host] { host.close(); });
    host.show(dialog);
}

// With no timer running there is nothing to cancel: the message and the callback are dropped and
// the duration sheet opens instead.
void SleepTimerFlows::confirmWith(const QString &message, std::function<void()> onConfirm, bool redConfirm) const
{
    if (!timer.isRunning()) {
        showSleepTimerDialog();
        return;
    }
    DialogHost &host = dialogs;
    ConfirmDialogContent content;
    content.content = message;
    content.confirmText = pickText("是", "Yes");
    content.cancelText = pickText("否", "No");
    content.showCancel = true;
    // Both colours are set together, so the white text comes with the red behind it; otherwise the
    // content keeps its defaults.
    if (redConfirm) {
        content.confirmColor = QColor::fromRgba(0xFFE53935); // the red of destructive actions
        content.confirmTextColor = QColor(Qt::white);
    }
    content.onConfirm = std::move(onConfirm);
    content.onCancel = [&host] { host.close(); };
    host.show(new ConfirmDialog(std::move(content)), true);
}

void SleepTimerFlows::confirmCancelSleepTimer() const
{
    confirmWith(pickText("当前正在计时，是否要取消？", "The timer is currently running, do you want to cancel it?"),
                [flows = *this] { flows.cancelSleepTimerWithToast(); }, false);
}

// Differs from confirmCancelSleepTimer() in its English wording, the red confirm button and the
// notice shown afterwards.
void SleepTimerFlows::confirmCancelFromSongMenu() const
{
    confirmWith(pickText("当前正在计时，是否要取消？", "Is counting, do you want to cancel?"),
                [flows = *this] { flows.cancelSleepTimerFromSongMenu(); }, true);
}

// Closes the confirmation itself as its first step. The timer is not checked again, so the notice
// appears even if it ran out while the question was open.
void SleepTimerFlows::cancelSleepTimerWithToast() const
{
    dialogs.close();
    timer.cancel();
    notices.showSuccess(pickText("已取消计时", "Timer canceled"));
}

// Same steps as cancelSleepTimerWithToast(), with the song menu's own English text.
void SleepTimerFlows::cancelSleepTimerFromSongMenu() const
{
    dialogs.close();
    timer.cancel();
    notices.showSuccess(pickText("已取消计时", "Cancel Timer"));
}

} // namespace lumora
