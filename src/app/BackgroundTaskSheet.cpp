/*
 * Builds the dialog that lists the running background jobs and opens a job's route on a tap.
 * rebuild() copies the shared task list into m_shown and makes row i from entry i, and
 * activateRow() looks the index up in that same copy, so rows and entries must be replaced
 * together. The texts come from backgroundTaskSubtitle(), which tries the most specific text
 * first.
 */
#include "app/BackgroundTaskSheet.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/BackgroundTaskList.h"
#include "app/DialogHost.h"
#include "app/DialogPanel.h"
#include "app/Icons.h"
#include "app/Router.h"
#include "app/UiHelpers.h"
#include "core/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

std::optional<QString> backgroundTaskRowText(const BackgroundTaskEvent &event)
{
    // No value tells backgroundTaskSubtitle() to fall back to the progress text or the kind's
    // text. A download always gets a text here, so its progress text is not used.
    if (event.kind != BackgroundTaskKind::downloadAudio)
        return std::nullopt;
    if (!event.started)
        return pickText("等待下载", "Not started downloading");
    return pickText("正在下载 ", "Downloading ") + QString::number(event.count) + pickText(" 首歌曲", " songs");
}

QString backgroundTaskSubtitle(const BackgroundTaskEvent &event)
{
    if (std::optional<QString> row = backgroundTaskRowText(event))
        return *row;
    if (event.progressText && !event.progressText->isEmpty())
        return *event.progressText;
    return backgroundTaskText(event.kind);
}

BackgroundTaskSheet::BackgroundTaskSheet(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto *scroll = transparentScrollArea(this);
    auto *body = new QWidget(scroll);
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(8, 4, 8, 12);
    m_rows->setSpacing(2);
    // The stretch stays the last item and holds the rows at the top. rebuild() counts on it being
    // there.
    m_rows->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll);
    // The shell's list has taken the event in by the time this hears it.
    onEvent<BackgroundTaskEvent>(context.bus, this, [this](const BackgroundTaskEvent &) { rebuild(); });
    rebuild();
}

int BackgroundTaskSheet::rowCount() const
{
    return int(m_shown.size());
}

void BackgroundTaskSheet::activateRow(int index)
{
    if (index < 0 || index >= m_shown.size() || !m_shown[index].route)
        return;
    // Copied so that the route no longer depends on m_shown once the sheet is being closed. The
    // dialog is closed before the new page is pushed.
    const QString route = *m_shown[index].route;
    m_context.dialogs.close();
    m_context.router.push(route);
}

void BackgroundTaskSheet::rebuild()
{
    // Stops at one item, which is the trailing stretch. takeAt() hands over the layout item but
    // does not delete its widget, so both are deleted; the labels go with their row.
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    // The rows keep only an index, so this copy fixes what each index means until the next
    // rebuild, even if the shared list changes in between.
    m_shown = m_context.tasks.tasks();
    for (int i = 0; i < m_shown.size(); ++i) {
        const BackgroundTaskEvent &event = m_shown[i];
        // Created without a parent; insertWidget() below gives it to the widget that holds the
        // layout.
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("taskRow%1").arg(i));
        row->setProperty("variant", QStringLiteral("row"));
        row->setMinimumHeight(56);
        row->setCursor(event.route ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 12, 6);
        line->setSpacing(14);
        auto *dot = new QLabel(row);
        dot->setObjectName(QStringLiteral("state"));
        dot->setFixedSize(12, 12);
        dot->setProperty("started", event.started);
        // Green marks a started job, orange one that still waits. A radius of 6 on a 12 pixel
        // square makes a circle.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                               .arg(event.started ? QStringLiteral("#4CAF50") : QStringLiteral("#FF9800")));
        line->addWidget(dot);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The number is the place in the list, not an identity: a job shown as 1 becomes 2 when a
        // newer one arrives.
        auto *title = new QLabel(pickText("任务 ", "Task ") + QString::number(i + 1), row);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto *subtitle = new QLabel(backgroundTaskSubtitle(event), row);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        subtitle->setProperty("role", QStringLiteral("muted"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        if (event.route) {
            auto *arrow = new QLabel(iconText(icon::arrowRight), row);
            arrow->setProperty("role", QStringLiteral("icon"));
            arrow->setFont(iconFont(22));
            line->addWidget(arrow);
        }
        // Lets the mouse through the labels, so that a click on text, dot or arrow reaches the
        // button below. It must run after the last label is made, or that one would be left out.
        for (QLabel *label : row->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(row, &QPushButton::clicked, this, [this, i] { activateRow(i); });
        // Position i lies before the stretch, which keeps the order of m_shown.
        m_rows->insertWidget(i, row);
    }
}

void showBackgroundTaskSheet(AppContext &context)
{
    QLabel *title = fontLabel(pickText("后台任务", "Background Task"), 18, true);
    title->setContentsMargins(16, 4, 16, 8);
    context.dialogs.show(new DialogPanel(title, new BackgroundTaskSheet(context), std::nullopt, true));
}

} // namespace lumora
