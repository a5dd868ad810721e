#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace lumora {

// The pinned bar of the downloads page: back, "正在下载(n)", start or pause
// all, cancel all. It holds no state; the page hands it its values.
class DownloadsHeader : public QFrame {
    Q_OBJECT
public:
    struct Values {
        int runningCount = 0; // downloading or pending tasks
        int height = 100;     // 100 in portrait, 50 in landscape
        bool operator==(const Values &) const = default;
    };
    explicit DownloadsHeader(QWidget *parent = nullptr);
    void setValues(const Values &values);
    const Values &values() const { return m_values; }

    // "正在下载" / "Downloading", with "(n)" while n is above 0.
    static QString titleText(int runningCount);
    QString startOrPauseText() const;

Q_SIGNALS:
    void backClicked();
    void startOrPauseAllClicked();
    void cancelAllClicked();

private:
    void rebuild();

    Values m_values;
    bool m_built = false;
    QLabel *m_title;
    QPushButton *m_startPause;
};

} // namespace lumora
