#pragma once

#include "core/library/Song.h"
#include "pages/downloads/DownloadDialogState.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;

namespace lumora {

struct AppContext;
class DownloadQueue;
class SettingsStore;

// The platform's folder picker over the app's window.
class PlatformFolderPicker : public FolderPicker {
public:
    std::optional<QString> pickFolder(const QString &title) override;
};

// The download dialog's sheet: "下载配置" with the start button, the location
// card with its change button and the quality chips. Shows DownloadDialogState.
class DownloadDialog : public QWidget {
    Q_OBJECT
public:
    DownloadDialog(DownloadDialogState *state, bool dark, QWidget *parent = nullptr);

    DownloadDialogState &state() { return *m_state; }
    // The title row with the start button, for the sheet frame to put above its divider.
    QWidget *header() const { return m_header; }

private:
    void redraw();

    DownloadDialogState *m_state;
    QWidget *m_header;
    QLabel *m_location;
    QButtonGroup *m_chips;
};

// What the dialog needs besides the shell.
struct DownloadDialogServices {
    SettingsStore &settings;
    DownloadQueue &queue;
    QString musicFolder;
};

// Shows the dialog for the songs through the dialog host and waits until it closes.
QCoro::Task<> showDownloadDialog(AppContext &context, DownloadDialogServices services, QList<Song> songs);

} // namespace lumora
