#pragma once

#include "pages/downloads/DownloadsPageState.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace lumora {

struct AppContext;
class PageHeader;

// The page behind "/downloads": every download task with its state and
// progress; a tap pauses or resumes a task, the bin deletes it.
class DownloadsPage : public QWidget {
    Q_OBJECT
public:
    DownloadsPage(AppContext &context, DownloadQueue &queue, QWidget *parent = nullptr);

    DownloadsPageState &state() { return m_state; }

private:
    void redraw();

    DownloadsPageState m_state;
    PageHeader *m_header;
    QPushButton *m_toggleAll;
    QPushButton *m_cancelAll;
    QListWidget *m_list;
    QLabel *m_empty;
};

} // namespace lumora
