/*
 * Derives the editor's text anew on each request from the loaded song, three switches and one kept
 * translation, so a switch can be turned back without undoing an edit. Menu actions enter through
 * perform(), which flips a switch or hands over to translate() or save(); changed() signals that
 * shownText() and menuEntries() may give something new. A song has to be loaded first, or the base
 * text is empty and save() does nothing. After each wait the code checks that the object still
 * exists before it touches a member.
 */
#include "lyrics/LyricEditorState.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricSongStore.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/LyricTranslator.h"

#include <QPointer>

namespace lumora {

LyricEditorState::LyricEditorState(Dependencies deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

QCoro::Task<> LyricEditorState::load(QString songId)
{
    m_songId = songId;
    QPointer<LyricEditorState> self(this);
    const Result<std::optional<Song>> song = co_await m_deps.store.loadSongById(songId);
    if (!self)
        co_return;
    if (!song)
        logError(QStringLiteral("读取歌曲失败：") + song.failure().message);
    // A failed read ends as no song, so baseText() is empty; changed() is emitted in that case
    // too.
    m_song = song ? song.value() : std::nullopt;
    Q_EMIT changed();
}

QString LyricEditorState::baseText() const
{
    if (!m_song)
        return {};
    // Presence decides, not content: a saved lyric that is an empty string still hides the song's
    // own lyric.
    if (m_song->localInfo && m_song->localInfo->savedLyrics)
        return *m_song->localInfo->savedLyrics;
    return m_song->lyric.value_or(QString());
}

QString LyricEditorState::shownText() const
{
    QString text = baseText();
    if (m_showTranslation && m_translated && !m_translated->trimmed().isEmpty())
        text = *m_translated;
    // The shift works on whichever text was picked above. With a stored offset of 500,
    // "[00:12.34]" becomes "[00:11.84]"; with none stored the shift is by 0.
    if (m_applyOffset) {
        const qint64 offset = m_song && m_song->localInfo ? m_song->localInfo->lyricOffset.value_or(0) : 0;
        text = shiftLrcTimeTags(text, offset);
    }
    if (m_separation)
        text = separateLrcTranslation(text, m_deps.ignoreEmptyLine());
    return text;
}

QList<LyricEditorState::MenuEntry> LyricEditorState::menuEntries() const
{
    QList<MenuEntry> entries;
    entries << (m_applyOffset ? MenuEntry{pickText("取消应用歌词偏移", "Cancel Apply Lyrics Offset"), Action::cancelLyricsOffset}
                              : MenuEntry{pickText("应用歌词偏移", "Apply Lyrics Offset"), Action::applyLyricsOffset});
    entries << (m_separation
                    ? MenuEntry{pickText("取消分离翻译", "Cancel Separate Translation"), Action::cancelSeparateTranslation}
                    : MenuEntry{pickText("分离翻译", "Separate Translation"), Action::separateTranslation});
    entries << (m_showTranslation
                    ? MenuEntry{pickText("取消翻译歌词", "Cancel Translate Lyrics"), Action::cancelTranslateLyrics}
                    : MenuEntry{pickText("翻译歌词", "Translate Lyrics"), Action::translateLyrics});
    entries << MenuEntry{pickText("保存更改", "Save Changes"), Action::saveChanges};
    return entries;
}

QCoro::Task<> LyricEditorState::perform(Action action)
{
    switch (action) {
    case Action::applyLyricsOffset: m_applyOffset = true; break;
    case Action::cancelLyricsOffset: m_applyOffset = false; break;
    case Action::separateTranslation: m_separation = true; break;
    case Action::cancelSeparateTranslation: m_separation = false; break;
    case Action::cancelTranslateLyrics: m_showTranslation = false; break;
    // These two skip the shared signal below: translate() emits changed() itself once it turns the
    // translation on, and save() alters nothing that is shown.
    case Action::translateLyrics: co_await translate(); co_return;
    case Action::saveChanges: co_await save(); co_return;
    }
    Q_EMIT changed();
}

QCoro::Task<> LyricEditorState::translate()
{
    const CustomApiSettings settings = m_deps.customApi();
    const std::shared_ptr<LyricTranslator> translator = m_deps.makeTranslator(settings);
    if (!translator) {
        m_deps.toaster.showInfo(translationNotConfiguredText());
        co_return;
    }
    // A second request during a running translation ends here, so two runs cannot both write
    // m_translated.
    if (m_translating)
        co_return;
    if (!m_translated || m_translated->trimmed().isEmpty()) {
        m_translating = true;
        QPointer<LyricEditorState> self(this);
        // Taken once, because the result is later compared with the very text that was sent, even
        // if the song changes during the wait.
        const QString base = baseText();
        const QString text = co_await addLyricTranslations(base, settings.targetLanguage, translator, m_cache,
                                                           &m_deps.toaster, m_deps.ignoreEmptyLine());
        if (!self)
            co_return;
        m_translating = false;
        // Kept only when a line was translated, so a failed run is asked again next time.
        if (text != base)
            m_translated = text;
    }
    m_showTranslation = true;
    Q_EMIT changed();
}

QCoro::Task<> LyricEditorState::save()
{
    // Without a loaded song there is nothing to save onto.
    if (m_songId.isEmpty() || !m_song)
        co_return;
    // Edits a copy: m_song keeps its offset, which shownText() below still needs after the copy's
    // offset is cleared.
    LocalSongInfo info = m_song->localInfo.value_or(LocalSongInfo(m_song->id));
    // A new row writes only these two columns, so nothing else of a row read elsewhere is erased.
    if (!m_song->localInfo)
        info.knownColumns = LocalSongInfo::SavedLyrics | LocalSongInfo::LyricOffset;
    else
        info.knownColumns |= LocalSongInfo::SavedLyrics | LocalSongInfo::LyricOffset;
    // The offset is about to become part of the time tags, and keeping it would count it twice:
    // with 500, a line at 12 340 ms is saved at 11 840 and would then show at 11 340.
    if (m_applyOffset)
        info.lyricOffset = std::nullopt;
    info.savedLyrics = shownText();
    QPointer<LyricEditorState> self(this);
    const Status saved = co_await m_deps.store.saveLocalSongInfo(info);
    if (!self)
        co_return;
    if (!saved) {
        logError(QStringLiteral("保存歌词失败：") + saved.failure().message);
        m_deps.toaster.showError(pickText("保存失败", "Save Failed"));
        co_return;
    }
    m_deps.toaster.showSuccess(pickText("保存成功", "Save Success"));
    m_deps.postSettingsChanged();
}

} // namespace lumora
