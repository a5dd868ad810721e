#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace lumora {

class NoticeState;
class AppThemeNotifier;

// Draws the current notice centred over the app: the toasts with their 40 px
// icon (a white check, the error icon in the theme's error colour, or text
// alone), the loading spinner with its status and the progress bar.
class NoticeOverlay : public QWidget {
    Q_OBJECT
public:
    NoticeOverlay(NoticeState &state, AppThemeNotifier &theme, QWidget *parent = nullptr);
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeCard();

    NoticeState &m_state;
    AppThemeNotifier &m_theme;
    QWidget *m_card;
    QLabel *m_icon;
    QWidget *m_spinner;
    QLabel *m_text;
    QProgressBar *m_bar;
};

} // namespace lumora
