/*
 * Builds the download sheet and connects it to its state, the notices and the dialog host. Input
 * goes one way: a click calls the state, the state stores the choice and signals a change, and
 * redraw copies location and quality back into the widgets. The dialog owns the state, and the
 * folder picker is released when the dialog is destroyed. The callbacks given to the state may run
 * after the sheet has closed, so they refer to the host and the notices, not to the dialog.
 */
#include "pages/downloads/DownloadDialog.h"

#include "app/AppContext.h"
#include "app/AppTheme.h"
#include "app/AppThemeNotifier.h"
#include "app/DialogHost.h"
#include "app/DialogPanel.h"
#include "app/NoticeState.h"
#include "app/UiHelpers.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

namespace {
// Chips wrap onto as many rows as the width needs.
class ChipFlow : public QWidget {
public:
    using QWidget::QWidget;
    // The flow becomes the chip's parent and so its owner. Geometry is set only on a resize, so
    // chips should be added before the flow gets its size.
    void addChip(QAbstractButton *chip)
    {
        chip->setParent(this);
        m_chips.append(chip);
    }
    bool hasHeightForWidth() const override { return true; }
    // Measuring and moving share one walk, so the height reported to the layout fits the rows that
    // resizeEvent places.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {320, place(320, false)}; }
    QSize minimumSizeHint() const override { return {120, place(320, false)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Lays chips left to right and returns the total height; with no chips that is 0. For a width
    // of 320 and chips 150, 150 and 100 wide, all 30 high, the second starts at 158 and ends at
    // 308. The third would start at 316 and end at 416, so it wraps to y = 38 and the result is
    // 68.
    int place(int width, bool move) const
    {
        constexpr int gap = 8;
        int x = 0, y = 0, rowHeight = 0;
        for (QAbstractButton *chip : m_chips) {
            const QSize s = chip->sizeHint();
            // The test on x keeps a chip wider than the whole flow on the row it starts, instead
            // of leaving an empty row above it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (move)
                chip->setGeometry(x, y, s.width(), s.height());
            x += s.width() + gap;
            rowHeight = std::max(rowHeight, s.height());
        }
        return y + rowHeight;
    }
    QList<QAbstractButton *> m_chips;
};

} // namespace

std::optional<QString> PlatformFolderPicker::pickFolder(const QString &title)
{
    // The call blocks until the user has finished and gives an empty string on cancel, which
    // becomes nullopt for the caller.
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

DownloadDialog::DownloadDialog(DownloadDialogState *state, bool dark, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    // As a child, the state is deleted with the dialog, so the connections below can use it
    // without a guard.
    m_state->setParent(this);
    const QString faint = dark ? QStringLiteral("rgba(255,255,255,0.12)") : QStringLiteral("rgba(0,0,0,0.12)");
    const QString text = dark ? QStringLiteral("white") : QStringLiteral("black");

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget(this);
    // The header is not added to this widget's own layout; showDownloadDialog passes it to the
    // panel, which receives it apart from the body.
    m_header = header;
    auto *top = new QHBoxLayout(header);
    top->setContentsMargins(16, 4, 12, 8);
    top->addWidget(fontLabel(pickText("下载配置", "Download Settings"), 18, true, header), 1);
    auto *start = new QPushButton(pickText("开始下载", "Start Download"), header);
    start->setObjectName(QStringLiteral("startDownload"));
    start->setProperty("variant", QStringLiteral("text"));
    start->setCursor(Qt::PointingHandCursor);
    top->addWidget(start);

    auto *scroll = transparentScrollArea(this);
    auto *body = new QWidget(scroll);
    auto *cards = new QVBoxLayout(body);
    cards->setContentsMargins(16, 8, 16, 16);
    cards->setSpacing(12);
    const QString cardCss = QStringLiteral("QFrame#downloadCard { background: %1; border-radius: 12px; }").arg(faint);

    auto *where = new QFrame(body);
    where->setObjectName(QStringLiteral("downloadCard"));
    where->setStyleSheet(cardCss);
    auto *whereRow = new QHBoxLayout(where);
    whereRow->setContentsMargins(16, 12, 12, 12);
    auto *whereTexts = new QVBoxLayout;
    whereTexts->setSpacing(4);
    whereTexts->addWidget(fontLabel(pickText("下载位置", "Download Location"), 15, true, where));
    m_location = new QLabel(where);
    m_location->setObjectName(QStringLiteral("location"));
    m_location->setWordWrap(true);
    m_location->setMaximumHeight(m_location->fontMetrics().lineSpacing() * 8); // at most eight lines
    m_location->setStyleSheet(QStringLiteral("color: %1;").arg(dark ? QStringLiteral("rgba(255,255,255,0.6)")
                                                                     : QStringLiteral("rgba(0,0,0,0.6)")));
    whereTexts->addWidget(m_location);
    whereRow->addLayout(whereTexts, 1);
    auto *change = new QPushButton(pickText("更改", "Change"), where);
    change->setObjectName(QStringLiteral("changeLocation"));
    change->setProperty("variant", QStringLiteral("text"));
    change->setCursor(Qt::PointingHandCursor);
    whereRow->addWidget(change, 0, Qt::AlignVCenter);
    cards->addWidget(where);

    auto *quality = new QFrame(body);
    quality->setObjectName(QStringLiteral("downloadCard"));
    quality->setStyleSheet(cardCss);
    auto *qualityCol = new QVBoxLayout(quality);
    qualityCol->setContentsMargins(16, 12, 16, 14);
    qualityCol->setSpacing(10);
    qualityCol->addWidget(fontLabel(pickText("下载音质", "Download Quality"), 15, true, quality));
    auto *flow = new ChipFlow(quality);
    m_chips = new QButtonGroup(this);
    // An exclusive group would also refuse to uncheck its last checked chip, yet redraw must be
    // able to show none when the stored quality is not offered.
    m_chips->setExclusive(false); // a tap on the chosen chip does not clear it
    const QString chipCss =
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 6px 12px; color: %2;"
                       " background: transparent; font-weight: 400; }"
                       "QPushButton:checked { background: %3; border-color: %3; color: %4; }")
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.3)") : QStringLiteral("rgba(0,0,0,0.25)"), text,
                 QStringLiteral("palette(highlight)"), QStringLiteral("palette(highlighted-text)"));
    const QList<AudioQuality> offered = m_state->offeredQualities();
    for (AudioQuality q : offered) {
        // Created without a parent; addChip below gives it one.
        auto *chip = new QPushButton(DownloadDialogState::downloadQualityLabel(q));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipCss);
        // The enum value is stored twice: redraw reads the property, while the group's id comes
        // back in idClicked and is cast to a quality again.
        chip->setProperty("quality", int(q));
        m_chips->addButton(chip, int(q));
        flow->addChip(chip);
    }
    qualityCol->addWidget(flow);
    cards->addWidget(quality);
    cards->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        m_state->selectQuality(AudioQuality(id));
        // Qt has already unchecked a chosen chip that is tapped, and selectQuality emits nothing
        // for an unchanged quality, so this call is what checks it again.
        redraw(); // a tap on the chosen chip leaves it chosen
    });
    connect(change, &QPushButton::clicked, this, [this] { m_state->changeDownloadLocation(); });
    // The returned task is dropped on purpose of the signal handler: a QCoro task starts at once
    // and runs on without its handle, even after the dialog has closed.
    connect(start, &QPushButton::clicked, this, [this] { m_state->startDownloadOfDialog(); });
    connect(m_state, &DownloadDialogState::changed, this, &DownloadDialog::redraw);
    redraw();
}

void DownloadDialog::redraw()
{
    // A path has no blanks to wrap at: it may break after each separator.
    QString shown = m_state->location();
    // A zero-width space follows each slash, so "/music/new" can break after either one. Only the
    // label gets the altered text; the tooltip shows the real path.
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    m_location->setText(shown);
    m_location->setToolTip(m_state->location());
    const std::optional<AudioQuality> selected = m_state->selectedQuality();
    // setChecked does not emit idClicked, so redrawing never leads back into selectQuality.
    for (QAbstractButton *chip : m_chips->buttons())
        chip->setChecked(selected && chip->property("quality").toInt() == int(*selected));
}

QCoro::Task<> showDownloadDialog(AppContext &context, DownloadDialogServices services, QList<Song> songs)
{
    DialogHost &dialogs = context.dialogs;
    NoticeState &notices = context.notices;
    // Guarded because the close callback is kept in the state and the host may be gone when it is
    // called.
    QPointer<DialogHost> host(&dialogs);
    auto *picker = new PlatformFolderPicker;
    // The state's services refer to the picker, so it must not be freed while the state can still
    // ask for a folder.
    DownloadDialogState::Services s(services.settings, services.queue, *picker,
                                    services.settings.serverConfig().apiType);
    s.musicFolder = services.musicFolder;
    s.close = [host] {
        if (host)
            host->close();
    };
    // These lambdas hold the notices by reference and some are called after the sheet has closed,
    // so the notices must outlive the queueing of the songs.
    s.showLoading = [&notices] { notices.showLoading(); };
    s.dismissLoading = [&notices] { notices.dismiss(); };
    s.showSuccess = [&notices](const QString &t) { notices.showSuccess(t); };
    s.showError = [&notices](const QString &t) { notices.showError(t); };
    // The state has no owner until the dialog's constructor on the next line adopts it.
    auto *state = new DownloadDialogState(std::move(songs), std::move(s));
    auto *dialog = new DownloadDialog(state, context.theme.current().isDark());
    // The picker lives as long as the dialog that asks it.
    QObject::connect(dialog, &QObject::destroyed, [picker] { delete picker; });
    auto *panel = new DialogPanel(dialog->header(), dialog, std::nullopt, true);
    (void)co_await dialogs.show(panel);
}

} // namespace lumora
