#pragma once

#include "nowplaying/LyricView.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lumora {

class SwitchLyricsState;

// The candidates side by side: each page a card three quarters of the
// pager's width with its title, artist and a live preview; a sideways drag
// or the wheel turns the page.
class LyricCandidatePager : public QWidget {
    Q_OBJECT
public:
    explicit LyricCandidatePager(SwitchLyricsState &state, QWidget *parent = nullptr);

    void rebuild(const LyricViewStyle &style);
    void setPage(int page, bool animated = true);
    int page() const { return m_page; }
    int count() const { return int(m_cards.size()); }
    void refreshProgress();

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place();

    SwitchLyricsState &m_state;
    QList<QWidget *> m_cards;
    QList<LyricView *> m_views;
    int m_page = 0;
    double m_position = 0;
    QVariantAnimation m_move;
    double m_pressX = 0, m_pressPosition = 0;
    bool m_pressed = false;
};

// The switch-lyrics dialog: header with Save, the search panel (above the
// candidates on a tall screen, left of them on a short one) and the
// candidate area.
class SwitchLyricsDialog : public QWidget {
    Q_OBJECT
public:
    SwitchLyricsDialog(SwitchLyricsState &state, LyricViewStyle style, QSize screen, QWidget *parent = nullptr);

    void setScreenSize(QSize screen);
    bool tallLayout() const { return m_tall; }
    QWidget *searchPanel() const { return m_searchPanel; }
    LyricCandidatePager *pager() const { return m_pager; }
    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *artistEdit() const { return m_artist; }
    QLabel *linkLine() const { return m_links; }
    QSize sizeHint() const override;

private:
    void refresh();
    void relayout();

    SwitchLyricsState &m_state;
    LyricViewStyle m_style;
    QSize m_screen;
    bool m_tall = true;
    QWidget *m_searchPanel;
    QStackedWidget *m_area;
    LyricCandidatePager *m_pager;
    QLabel *m_empty;
    QLineEdit *m_title;
    QLineEdit *m_artist;
    QLabel *m_links;
    QTimer m_preview;
    int m_builtFor = -1;
    int m_generation = 0;
};

} // namespace lumora
