#pragma once

#include "app/AppEvents.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace lumora {

struct AppContext;

// The download job's row in the task sheet: "等待下载" before its worker
// starts, then "正在下载 n 首歌曲"; none for the other kinds.
std::optional<QString> backgroundTaskRowText(const BackgroundTaskEvent &event);
// A row's subtitle: the row text, else the job's own progress text, else its kind's text.
QString backgroundTaskSubtitle(const BackgroundTaskEvent &event);

// "后台任务": one row per running job of the shell's task list, newest first,
// rebuilt on every job event; a row with a route closes the sheet and opens it.
class BackgroundTaskSheet : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundTaskSheet(AppContext &context, QWidget *parent = nullptr);

    int rowCount() const;
    // What a tap on row `index` does.
    void activateRow(int index);

private:
    void rebuild();

    AppContext &m_context;
    QVBoxLayout *m_rows;
    QList<BackgroundTaskEvent> m_shown;
};

// Shows the sheet through the dialog host.
void showBackgroundTaskSheet(AppContext &context);

} // namespace lumora
