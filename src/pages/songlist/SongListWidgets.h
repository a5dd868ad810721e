#pragma once

#include <QFrame>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace lumora {

class ShellSettings;

// The pinned bar over a song list: play all with the count, locate, select
// mode and the play-mode switch; in select mode "select all" and "finished".
class SongListHeader : public QFrame {
    Q_OBJECT
public:
    struct Values {
        int count = 0;
        bool shuffle = false;
        bool selectMode = false;
        bool allSelected = false;
        bool canLocate = false;
        bool operator==(const Values &) const = default;
    };
    explicit SongListHeader(QWidget *parent = nullptr);
    void setValues(const Values &values);
    const Values &values() const { return m_values; }
    // " (共12首)" / " (Total 12)" after the play text.
    static QString countText(int count);

Q_SIGNALS:
    void playAllClicked();
    void playModeClicked(bool toShuffle);
    void selectModeClicked();
    void selectAllClicked();
    void locateClicked();

private:
    void rebuild();

    Values m_values;
    bool m_built = false;
    QWidget *m_normal;
    QWidget *m_select;
    QLabel *m_playText;
    QPushButton *m_locate;
    QPushButton *m_mode;
    QPushButton *m_selectAll;
};

// A row of action buttons and a close button (the app-wide select-mode bar).
class MultiSelectActionBar : public QFrame {
    Q_OBJECT
public:
    struct Button {
        char16_t glyph;
        QString tip;
        std::function<void()> onTap;
    };
    MultiSelectActionBar(QList<Button> buttons, std::function<void()> onClose, bool darkClose,
                         QWidget *parent = nullptr);
};

// The alien and "外星人好像来过这里..." of a list with nothing in it.
class EmptyListPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit EmptyListPlaceholder(QWidget *parent = nullptr);
};

// The footer text: the loaded quote, else the custom tip, else "到底啦".
QString listEndText(const QString &quote, const QString &customTip);

// A round icon button of the song pages.
QPushButton *songIconButton(char16_t glyph, const QString &tip, int size, QWidget *parent);

} // namespace lumora
