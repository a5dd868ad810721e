/*
 * Builds a column of icon buttons and one label, and passes each click to the offset panel. The
 * strip stores no offset: the panel's signals come back to rewrite the label and to show or hide
 * the strip. Both are also set once at construction, since the signals tell only of later changes.
 * The panel is held by reference and must outlive the strip.
 */
#include "nowplaying/LyricOffsetStrip.h"

#include "core/Texts.h"
#include "lyrics/LyricOffsetPanel.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumora {

LyricOffsetStrip::LyricOffsetStrip(LyricOffsetPanel &panel, const QFont &icons, QWidget *parent)
    : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("lyricOffsetStrip"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#lyricOffsetStrip { background: rgba(0,0,0,90); border-radius: 12px; }"
                                 "QToolButton { color: white; background: transparent; border: none;"
                                 " font-size: 22px; min-width: 48px; min-height: 30px; }"
                                 "QToolButton:hover { background: rgba(255,255,255,30); border-radius: 8px; }"
                                 "QLabel { color: white; font-size: 13px; }"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(6, 4, 6, 4);
    col->setSpacing(2);
    // Each call appends to the column, so the order of the calls, with the label added between two
    // of them, is the order from top to bottom.
    auto add = [this, col, &icons](const QString &name, char16_t glyph, const QString &tip, auto action) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setFont(icons);
        b->setText(QString(QChar(glyph)));
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, action);
        col->addWidget(b, 0, Qt::AlignHCenter);
    };
    add(QStringLiteral("offsetRaise"), char16_t(0xe5c7), pickText("提前 0.5 秒", "0.5 s earlier"),
        [this] { m_panel.raise(); });
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("offsetLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    col->addWidget(m_label);
    add(QStringLiteral("offsetLower"), char16_t(0xe5c5), pickText("延后 0.5 秒", "0.5 s later"),
        [this] { m_panel.lower(); });
    add(QStringLiteral("offsetReset"), char16_t(0xe5d5), pickText("重置", "Reset"), [this] { m_panel.reset(); });
    add(QStringLiteral("offsetSave"), char16_t(0xe5ca), pickText("保存", "Save"),
        [this] { m_panel.saveAndClose(); });
    add(QStringLiteral("offsetCopy"), char16_t(0xe14d), pickText("复制", "Copy"),
        [this] { m_panel.copyShiftedLyrics(); });
    auto refresh = [this] { m_label->setText(m_panel.labelText()); };
    connect(&panel, &LyricOffsetPanel::offsetChanged, this, refresh);
    connect(&panel, &LyricOffsetPanel::visibleChanged, this, &QWidget::setVisible);
    refresh();
    setVisible(panel.isVisible());
}

QString LyricOffsetStrip::labelText() const { return m_label->text(); }

// Looks up the object names given in the constructor, such as "offsetSave"; an unknown name gives
// null.
QToolButton *LyricOffsetStrip::button(const QString &name) const { return findChild<QToolButton *>(name); }

} // namespace lumora
