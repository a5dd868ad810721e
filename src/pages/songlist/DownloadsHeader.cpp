/*
 * Shows the downloads bar and passes its button clicks on as signals, without acting on any
 * download itself. The page hands in a running count and a height through setValues, and rebuild
 * turns them into the title, the start or pause button and the bar's fixed height. Values equal to
 * the shown ones cause no work.
 */
#include "pages/songlist/DownloadsHeader.h"

#include "app/Icons.h"
#include "core/Texts.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

// A count of 3 gives "Downloading(3)"; zero or less gives the bare word.
QString DownloadsHeader::titleText(int runningCount)
{
    QString t = pickText("正在下载", "Downloading");
    if (runningCount > 0)
        t += QLatin1Char('(') + QString::number(runningCount) + QLatin1Char(')');
    return t;
}

// One running task is enough to offer the pause. The click signal is the same in both cases, so
// the receiver has to decide from the count which action is meant.
QString DownloadsHeader::startOrPauseText() const
{
    return m_values.runningCount > 0 ? pickText("全部暂停", "Pause All") : pickText("全部开始", "Start All");
}

DownloadsHeader::DownloadsHeader(QWidget *parent) : QFrame(parent)
{
    setProperty("surface", QStringLiteral("card"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(8, 0, 8, 4);
    col->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    auto *back = songIconButton(glyph::arrowBack, pickText("返回", "Back"), 22, this);
    connect(back, &QPushButton::clicked, this, &DownloadsHeader::backClicked);
    titleRow->addWidget(back);
    m_title = new QLabel(this);
    QFont tf = m_title->font();
    tf.setPixelSize(18);
    m_title->setFont(tf);
    m_title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_title, 1);
    // Balances the back button on the left with equal space on the right, so the centred title
    // sits in the middle of the whole row.
    titleRow->addSpacing(back->sizeHint().width());
    col->addLayout(titleRow);
    auto *buttons = new QHBoxLayout;
    QFont bf = font();
    bf.setPixelSize(16);
    m_startPause = new QPushButton(this);
    m_startPause->setFlat(true);
    m_startPause->setFont(bf);
    connect(m_startPause, &QPushButton::clicked, this, &DownloadsHeader::startOrPauseAllClicked);
    auto *cancel = new QPushButton(glyphIcon(0xe5c9, palette().color(QPalette::WindowText), 18),
                                   pickText("全部取消", "Cancel All"), this);
    cancel->setFlat(true);
    cancel->setFont(bf);
    connect(cancel, &QPushButton::clicked, this, &DownloadsHeader::cancelAllClicked);
    buttons->addStretch();
    buttons->addWidget(m_startPause);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    col->addLayout(buttons);
    // Must come last: rebuild writes to m_title and m_startPause, which are created above. It
    // shows the default values until the page sends its own.
    rebuild();
}

void DownloadsHeader::setValues(const Values &values)
{
    if (m_built && values == m_values)
        return;
    m_values = values;
    rebuild();
}

void DownloadsHeader::rebuild()
{
    m_built = true;
    setFixedHeight(m_values.height);
    m_title->setText(titleText(m_values.runningCount));
    const QColor c = palette().color(QPalette::WindowText);
    // Uses the same test as startOrPauseText, so icon and text agree: 2 running gives the pause
    // icon, 0 the play icon. Change both together.
    m_startPause->setIcon(glyphIcon(m_values.runningCount > 0 ? 0xe034 /* pause */ : glyph::playArrow, c, 18));
    m_startPause->setText(startOrPauseText());
}

} // namespace lumora
