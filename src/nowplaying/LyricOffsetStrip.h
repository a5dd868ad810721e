#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace lumora {

class LyricOffsetPanel;

// The offset strip beside the lyric: earlier, the offset, later, reset, save
// and copy, one above the other. It follows the panel's offset and visibility.
class LyricOffsetStrip : public QWidget {
    Q_OBJECT
public:
    // `icons`: the app's icon font, for the buttons' glyphs.
    LyricOffsetStrip(LyricOffsetPanel &panel, const QFont &icons, QWidget *parent = nullptr);

    QString labelText() const;
    QToolButton *button(const QString &name) const;
    QSize sizeHint() const override { return {64, 6 * 36 + 8}; }

private:
    LyricOffsetPanel &m_panel;
    QLabel *m_label;
};

} // namespace lumora
