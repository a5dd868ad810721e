/*
 * Draws the download list and turns clicks into calls on `m_state`, which holds the tasks and
 * makes the status texts. The constructor builds the widgets, wires the buttons and then opens the
 * state; from there on the state's `changed` signal leads to `redraw`, which reads everything
 * afresh. The click handlers touch no widget themselves. A row is known by its position in the
 * task list, both for its texts and for its two buttons.
 */
#include "pages/downloads/DownloadsPage.h"

#include "app/AppContext.h"
#include "app/NoticeState.h"
#include "app/PageHeader.h"
#include "core/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

// `m_state` is a member that also has this page as its QObject parent. Members are destroyed
// before the QWidget base deletes its children, so the state has left the child list by then and
// is not deleted twice. The message callback keeps a reference to the notices, which must outlive
// the page.
DownloadsPage::DownloadsPage(AppContext &context, DownloadQueue &queue, QWidget *parent)
    : QWidget(parent),
      m_state(
          queue, context.bus, [&notices = context.notices](const QString &t) { notices.showInfo(t); }, this)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    m_header = new PageHeader(pickText("正在下载", "Downloading"), context, this);
    top->addWidget(m_header, 1);
    m_toggleAll = new QPushButton(this);
    m_cancelAll = new QPushButton(pickText("全部取消", "Cancel All"), this);
    m_toggleAll->setFlat(true);
    m_cancelAll->setFlat(true);
    top->addWidget(m_toggleAll);
    top->addWidget(m_cancelAll);
    top->addSpacing(12);
    layout->addLayout(top);

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_list, 1);
    m_empty = new QLabel(QStringLiteral("\u2B73\n") + DownloadsPageState::emptyText(), this);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty, 1);

    connect(m_toggleAll, &QPushButton::clicked, this, [this] { m_state.toggleAllDownloads(); });
    connect(m_cancelAll, &QPushButton::clicked, this, [this] { m_state.clearAllDownloads(); });
    // This has to come before `open()`, whose load emits `changed` at once: that first signal
    // fills the page. The widgets `redraw` uses must all exist by now.
    connect(&m_state, &DownloadsPageState::changed, this, &DownloadsPage::redraw);
    m_state.open();
}

void DownloadsPage::redraw()
{
    const int active = m_state.activeCount();
    m_header->setTitle(pickText("正在下载", "Downloading") +
                       (active > 0 ? QStringLiteral("(%1)").arg(active) : QString()));
    // The label follows the same count that `toggleAllDownloads` tests: one active task among five
    // paused ones gives "Pause All".
    m_toggleAll->setText(active > 0 ? pickText("全部暂停", "Pause All") : pickText("全部开始", "Start All"));

    const QList<DownloadTask> &tasks = m_state.tasks();
    m_empty->setVisible(tasks.isEmpty());
    m_list->setVisible(!tasks.isEmpty());
    // Progress events arrive through the same signal, so rows are built anew only when their
    // number differs. Otherwise the loop below just sets texts, and the buttons stay in place.
    if (m_list->count() != tasks.size()) {
        m_list->clear();
        for (int i = 0; i < tasks.size(); ++i) {
            auto *item = new QListWidgetItem(m_list);
            auto *row = new QWidget(m_list);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(12, 6, 12, 6);
            auto *number = new QLabel(QString::number(i + 1), row);
            number->setFixedWidth(32);
            number->setAlignment(Qt::AlignCenter);
            auto *texts = new QVBoxLayout;
            auto *title = new QLabel(row);
            title->setObjectName(QStringLiteral("title"));
            auto *status = new QLabel(row);
            status->setObjectName(QStringLiteral("status"));
            status->setEnabled(false);
            texts->addWidget(title);
            texts->addWidget(status);
            auto *toggle = new QPushButton(row);
            toggle->setObjectName(QStringLiteral("toggle"));
            toggle->setFlat(true);
            toggle->setText(pickText("暂停/继续", "Pause/Resume"));
            auto *remove = new QPushButton(QStringLiteral("\u2715"), row);
            remove->setObjectName(QStringLiteral("remove"));
            remove->setFlat(true);
            remove->setToolTip(pickText("删除", "Delete"));
            line->addWidget(number);
            line->addLayout(texts, 1);
            line->addWidget(toggle);
            line->addWidget(remove);
            connect(toggle, &QPushButton::clicked, this, [this, i] {
                // The task is looked up at the click, not when the row was built, so the button
                // acts on what now stands at this position.
                if (i < m_state.tasks().size())
                    m_state.toggleDownloadTask(m_state.tasks().at(i));
            });
            connect(remove, &QPushButton::clicked, this, [this, i] {
                if (i < m_state.tasks().size())
                    m_state.removeDownloadTask(m_state.tasks().at(i));
            });
            // The list takes the row height from the item's hint, not from the widget set on it.
            item->setSizeHint(row->sizeHint());
            m_list->setItemWidget(item, row);
        }
    }
    for (int i = 0; i < tasks.size(); ++i) {
        QWidget *row = m_list->itemWidget(m_list->item(i));
        auto *title = row->findChild<QLabel *>(QStringLiteral("title"));
        auto *status = row->findChild<QLabel *>(QStringLiteral("status"));
        // A page 800 wide leaves 580 pixels for the title; one 250 wide would leave 30, so the
        // floor of 80 applies.
        title->setText(fontMetrics().elidedText(tasks[i].title, Qt::ElideRight, qMax(80, width() - 220)));
        status->setText(m_state.rowStatusText(tasks[i]));
    }
}

} // namespace lumora
