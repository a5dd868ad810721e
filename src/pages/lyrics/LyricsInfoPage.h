#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace lumora {

struct AppContext;
class LyricEditorState;

// The lyric editor page ("/lyrics_info"): the song's whole lyric as the
// editor state shows it, selectable, with copy and the menu in the title bar.
class LyricsInfoPage : public QWidget {
    Q_OBJECT
public:
    // Owns the state.
    LyricsInfoPage(AppContext &context, LyricEditorState *state, QWidget *parent = nullptr);

    LyricEditorState &state() { return *m_state; }
    QString shownText() const;
    void showMenu();
    void copy();

private:
    void refresh();

    AppContext &m_context;
    LyricEditorState *m_state;
    QTextBrowser *m_text;
};

} // namespace lumora
