/*
 * Draws the entries of a PlaylistPickerState as tappable rows and hands the chosen entry to a
 * callback. The constructor draws what the state holds at that moment, and each changed() signal
 * throws the rows away and draws them again. Loading is not started here, so a state that has not
 * loaded yet shows the empty text.
 */
#include "app/PlaylistPicker.h"

#include "app/Icons.h"
#include "core/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

PlaylistPicker::PlaylistPicker(PlaylistPickerState &state, std::function<void(const PlaylistPickerEntry &)> onPicked,
                               QWidget *parent)
    : QWidget(parent), m_state(state), m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("playlistPicker"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    connect(&state, &PlaylistPickerState::changed, this, &PlaylistPicker::rebuild);
    rebuild();
}

void PlaylistPicker::rebuild()
{
    // takeAt() only detaches the layout item, and deleting an item does not delete its widget, so
    // both are deleted. Without this the old rows would remain as children of the picker.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto &entries = m_state.entries();
    if (entries.isEmpty()) {
        auto *empty = new QLabel(pickText("快来创建第一个歌单吧！", "No playlists"), this);
        empty->setObjectName(QStringLiteral("pickerEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 10, 0, 10);
        m_rows->addWidget(empty);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        // A copy, because the click handler keeps the entry while a reload may replace the state's
        // list.
        const PlaylistPickerEntry entry = entries[i];
        auto *row = new QPushButton(this);
        row->setObjectName(QStringLiteral("pickerRow%1").arg(i));
        row->setProperty("variant", QStringLiteral("row"));
        row->setCursor(Qt::PointingHandCursor);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(16, 10, 16, 10);
        h->setSpacing(16);
        auto *glyph = new QLabel(iconText(entry.favourites ? icon::favorite : icon::queueMusic), row);
        glyph->setProperty("role", QStringLiteral("accentIcon"));
        glyph->setFont(iconFont(26));
        h->addWidget(glyph);
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(entry.name, row);
        name->setWordWrap(true);
        // Caps a long wrapped name so that it cannot stretch the row without limit.
        name->setMaximumHeight(44);
        name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
        auto *count = new QLabel(PlaylistPickerState::songCountText(entry.songCount), row);
        count->setProperty("role", QStringLiteral("muted"));
        texts->addWidget(name);
        texts->addWidget(count);
        h->addLayout(texts, 1);
        // Runs after the labels are created, since it finds them as children of the row; it lets
        // taps on them reach the button.
        for (QLabel *l : row->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A QPushButton takes its size hint from its own text and icon, not from the layout inside
        // it, so the row needs this height to show its content.
        row->setMinimumHeight(64);
        connect(row, &QPushButton::clicked, this, [this, entry]() {
            if (m_onPicked)
                m_onPicked(entry);
        });
        m_rows->addWidget(row);
    }
}

} // namespace lumora
