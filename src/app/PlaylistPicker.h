#pragma once

#include "app/PlaylistPickerState.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace lumora {

// Shows PlaylistPickerState: one row per entry (icon, bold name on up to two
// lines, the song count), or "快来创建第一个歌单吧！" when there is none.
class PlaylistPicker : public QWidget {
    Q_OBJECT
public:
    PlaylistPicker(PlaylistPickerState &state, std::function<void(const PlaylistPickerEntry &)> onPicked,
                   QWidget *parent = nullptr);

private:
    void rebuild();

    PlaylistPickerState &m_state;
    std::function<void(const PlaylistPickerEntry &)> m_onPicked;
    QVBoxLayout *m_rows;
};

} // namespace lumora
