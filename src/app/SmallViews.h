#pragma once

#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLayout;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

namespace lumora {

class DialogHost;

// Removes every item of the layout and deletes its widgets (later, as they may be in a signal).
void clearLayout(QLayout *layout);

// A frame that reports a left click released inside it (its buttons keep their own clicks).
class TapFrame : public QFrame {
    Q_OBJECT
public:
    TapFrame(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

// A bar 4 wide whose height swings from 2 to 15 and back in `periodMs`.
class LevelBar : public QWidget {
    Q_OBJECT
public:
    LevelBar(int periodMs, const QColor &color, QWidget *parent = nullptr);
    double level() const { return m_level; }
    QSize sizeHint() const override { return {4, 15}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color;
    double m_level = 2;
};

// Three level bars at 900, 800 and 700 ms beside the playing song.
class PlayingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PlayingIndicator(const QColor &color, QWidget *parent = nullptr);
    // Period of bar k: 900, 800, 700, 600, 500 ms, repeating.
    static int periodOfBar(int k);
};

// "−  n  +"; a button without a callback is grey and does nothing.
class NumberStepper : public QWidget {
    Q_OBJECT
public:
    NumberStepper(int number, std::function<void()> onDecrease, std::function<void()> onIncrease,
                  QWidget *parent = nullptr);
    QPushButton *decreaseButton() const { return m_down; }
    QPushButton *increaseButton() const { return m_up; }

private:
    QPushButton *m_down;
    QPushButton *m_up;
};

// An icon over its label; a tap calls the callback when one is set.
class IconTileButton : public QWidget {
    Q_OBJECT
public:
    IconTileButton(char16_t glyph, const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

// A light grey placeholder rectangle shown while something loads.
class SkeletonBox : public QWidget {
    Q_OBJECT
public:
    SkeletonBox(int width, int height, int radius, QWidget *parent = nullptr);
    static QColor fill(); // 0xFFEEEEEE at 60 %

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_radius;
};

// Rebuilds its child whenever the dialog host changes.
class DialogHostListener : public QWidget {
    Q_OBJECT
public:
    DialogHostListener(DialogHost &host, std::function<QWidget *(DialogHost &)> build, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

private:
    void rebuild();

    DialogHost &m_host;
    std::function<QWidget *(DialogHost &)> m_build;
    QVBoxLayout *m_layout;
    QWidget *m_child = nullptr;
};

// "——  text  ——" under a list; with `keepBarSpace` it stays clear of the player bar.
class ListEndFooter : public QWidget {
    Q_OBJECT
public:
    ListEndFooter(const QString &text, bool keepBarSpace, int barSpace, QWidget *parent = nullptr);
};

// The frame of the settings-style pages: a title bar with actions and
// grouped sections of tiles.
class SettingsListPage : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        QString title;
        QString value;
        std::optional<QString> description;
        std::function<void()> onTap;
    };
    struct Section {
        QString title;
        QList<Tile> tiles;
    };
    SettingsListPage(const QString &title, QList<QWidget *> actions, QList<Section> sections, int bottomSpace,
                     QWidget *parent = nullptr);
    const QList<Section> &sections() const { return m_sections; }

private:
    QList<Section> m_sections;
};

} // namespace lumora
