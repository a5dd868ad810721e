#pragma once

#include "core/Enums.h"
#include "core/Required.h"
#include "core/library/Song.h"
#include "core/settings/CustomApiSettings.h"
#include "lyrics/LyricTranslation.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace lumora {

class LyricSongStore;
class LyricToaster;
class LyricTranslator;

// The lyric editor page's state: one song's whole lyric, shown with its saved
// offset baked in, translations separated or machine translations added, and
// saved as the song's lyric. The switches change only what is shown.
class LyricEditorState : public QObject {
    Q_OBJECT
public:
    enum class Action {
        applyLyricsOffset,
        cancelLyricsOffset,
        separateTranslation,
        cancelSeparateTranslation,
        translateLyrics,
        cancelTranslateLyrics,
        saveChanges,
    };
    struct MenuEntry {
        QString label;
        Action action;
    };

    struct Dependencies {
        LyricSongStore &store;
        LyricToaster &toaster;
        Required<CustomApiSettings()> customApi;
        // The translator the settings choose (none when not configured).
        Required<std::shared_ptr<LyricTranslator>(const CustomApiSettings &)> makeTranslator;
        Required<bool()> ignoreEmptyLine;
        Required<void()> postSettingsChanged;
    };

    explicit LyricEditorState(Dependencies deps, QObject *parent = nullptr);

    QCoro::Task<> load(QString songId);
    const std::optional<Song> &song() const { return m_song; }
    bool applyOffset() const { return m_applyOffset; }
    bool separationOn() const { return m_separation; }
    bool showTranslation() const { return m_showTranslation; }
    const std::optional<QString> &translatedText() const { return m_translated; }

    // The saved lyric, else the song's lyric, else empty.
    QString baseText() const;
    // What the page shows: base (or translated) text, offset, separation.
    QString shownText() const;
    // The four menu entries as the state stands.
    QList<MenuEntry> menuEntries() const;
    QCoro::Task<> perform(Action action);
    QCoro::Task<> translate();
    QCoro::Task<> save();

Q_SIGNALS:
    void changed();

private:
    Dependencies m_deps;
    QString m_songId;
    std::optional<Song> m_song;
    bool m_applyOffset = true;
    bool m_separation = false;
    bool m_showTranslation = false;
    std::optional<QString> m_translated;
    std::shared_ptr<TranslationCache> m_cache = std::make_shared<TranslationCache>();
    bool m_translating = false;
};

} // namespace lumora
