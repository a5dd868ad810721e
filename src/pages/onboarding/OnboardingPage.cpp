/*
 * Builds the login page and keeps it in step with an OnboardingState. The choice page and the
 * panel's button call into the state, and the state's signals come back here: `changed` runs
 * refresh(), which turns the pager and updates the header, `progressChanged` runs onProgress(),
 * which locks the pager and moves the panel, and `enteredHome` ends the login mode and routes to
 * "/". The constructor builds the widgets once; applyOrientation() then rearranges the same
 * widgets whenever the page is shown or resized.
 */
#include "pages/onboarding/OnboardingPage.h"

#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "pages/onboarding/LoginProgressPanel.h"
#include "pages/onboarding/OnboardingState.h"
#include "pages/onboarding/OneTimeCodeDialog.h"
#include "pages/onboarding/ServerChoicePage.h"
#include "pages/onboarding/ServerKindInfo.h"
#include "pages/onboarding/ServerLoginForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace lumora {

namespace {
// The app's mark: a rounded square in the theme's primary colour.
class AppBadge : public QWidget {
public:
    AppBadge(AppThemeNotifier &theme, QWidget *parent) : QWidget(parent), m_theme(theme) { setFixedSize(80, 80); }

protected:
    // Reads the colours from the theme at paint time and keeps none, so a repaint is enough to
    // follow a theme change.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme &s = m_theme.current().scheme;
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, s.primary);
        g.setColorAt(1, s.tertiary);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 20, 20);
        p.setPen(s.onPrimary);
        p.setFont(iconFont(46));
        p.drawText(rect(), Qt::AlignCenter, iconText(icon::graphicEq));
    }

private:
    AppThemeNotifier &m_theme;
};

// The dashed frame shown while no server kind is chosen.
class DashedSlot : public QWidget {
public:
    DashedSlot(AppThemeNotifier &theme, QWidget *parent) : QWidget(parent), m_theme(theme) { setFixedSize(80, 80); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_theme.current().mutedTextColor(), 1.5, Qt::DashLine);
        p.setPen(pen);
        // The 2 px inset leaves room for the pen: a 1.5 px line reaches 0.75 px outside its path
        // and would be cut off at the widget's edge.
        p.drawRoundedRect(QRectF(2, 2, 76, 76), 16, 16);
        p.setFont(iconFont(30));
        p.drawText(rect(), Qt::AlignCenter, iconText(icon::cloud));
    }

private:
    AppThemeNotifier &m_theme;
};

// Stacks `top` over `label`. Adding them to the layout makes the new box their parent, whatever
// parent they were created with. The fixed width makes the app's and the server's columns equally
// wide whatever their texts, which keeps the progress icon centred between them.
QWidget *labelled(QWidget *top, QLabel *label, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(top, 0, Qt::AlignHCenter);
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    box->setFixedWidth(120);
    return box;
}
} // namespace

OnboardingPage::OnboardingPage(AppContext &context, LoginService &login, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("onboardingPage"));
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    QPointer<QWidget> guard(this);
    // The asker captures the dialog host and not the page, so it touches no member of the page
    // when the login calls it.
    DialogHost *dialogs = &context.dialogs;
    m_state = new OnboardingState(login, [dialogs]() { return askForVerificationCode(*dialogs); }, this);

    m_outer = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_outer->setContentsMargins(32, 32, 32, 32);
    m_outer->setSpacing(28);
    // This spacer is item 0 of the outer layout, followed by the header (1), the pager box (2) and
    // the closing spacer (3). applyOrientation() sets stretches by these indices, so a new item
    // has to be matched there.
    m_outer->addStretch(0);

    m_headerBox = new QWidget(this);
    m_header = new QBoxLayout(QBoxLayout::LeftToRight, m_headerBox);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(12);
    auto *appName = new QLabel(QStringLiteral("Lumora"), m_headerBox);
    appName->setProperty("role", QStringLiteral("subtitle"));
    m_header->addStretch(1);
    m_header->addWidget(labelled(new AppBadge(context.theme, m_headerBox), appName, m_headerBox), 0, Qt::AlignCenter);
    m_progressIcon = new QLabel(m_headerBox);
    m_progressIcon->setObjectName(QStringLiteral("progressIcon"));
    m_progressIcon->setFixedSize(80, 80);
    m_progressIcon->setFont(iconFont(34));
    m_progressIcon->setAlignment(Qt::AlignCenter);
    m_header->addWidget(m_progressIcon, 0, Qt::AlignCenter);
    m_serverLabel = new QLabel(m_headerBox);
    m_serverLabel->setObjectName(QStringLiteral("serverLabel"));
    m_serverLabel->setProperty("role", QStringLiteral("subtitle"));
    // A holder of fixed size for the server badge: refresh() can swap the badge inside it without
    // moving the rest of the header.
    m_serverSlot = new QWidget(m_headerBox);
    m_serverSlot->setFixedSize(80, 80);
    auto *slotLayout = new QVBoxLayout(m_serverSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(labelled(m_serverSlot, m_serverLabel, m_headerBox), 0, Qt::AlignCenter);
    m_header->addStretch(1);
    m_outer->addWidget(m_headerBox);

    m_pagerBox = new QWidget(this);
    m_pagerBox->setMaximumWidth(520);
    m_pagerBox->setMinimumWidth(300);
    m_pager = new QStackedWidget(m_pagerBox);
    m_pager->setObjectName(QStringLiteral("onboardingPager"));
    Router *router = &context.router;
    // Both pages are created without a parent; the stacked widget takes them over in addWidget().
    // The order matters: OnboardingState::pageIndex() returns 0 for the choice and 1 for the form.
    auto *choice = new ServerChoicePage([this](ServerKind kind) { m_state->selectKind(kind); },
                                        [router]() { router->push(QStringLiteral("/settings/feedback")); });
    m_form = new ServerLoginForm(*m_state, context.theme);
    m_pager->addWidget(choice);
    m_pager->addWidget(m_form);
    auto *pagerLayout = new QVBoxLayout(m_pagerBox);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    pagerLayout->addWidget(m_pager);
    // The panel is a child of the pager box but in none of its layouts, so it can lie over the
    // pager. Being created after the pager puts it on top, and resizeEvent() has to place it by
    // hand.
    m_panel = new LoginProgressPanel(context.theme, [this]() { m_state->onPanelButton(); }, m_pagerBox);
    m_outer->addWidget(m_pagerBox, 1, Qt::AlignHCenter);
    m_outer->addStretch(0);

    connect(m_state, &OnboardingState::changed, this, &OnboardingPage::refresh);
    connect(m_state, &OnboardingState::progressChanged, this, [this](LoginProgressState s) { onProgress(int(s)); });
    AppState *appState = &context.state;
    // Login mode ends before the route changes. The lambda uses just the two pointers it captured,
    // so it needs nothing from the page while routing.
    connect(m_state, &OnboardingState::enteredHome, this, [appState, router]() {
        appState->setLoginMode(false);
        router->go(QStringLiteral("/"));
    });
    refresh();
}

// Runs inside OnboardingState::setProgress(), after the new state is stored, so progressTexts()
// already fits `stateIndex`. The slide is animated only while the page is visible.
void OnboardingPage::onProgress(int stateIndex)
{
    const auto state = LoginProgressState(stateIndex);
    // The panel covers the pages: nothing under it may take the keyboard
    // focus (a Tab and a Space must not press a hidden button).
    m_pager->setEnabled(state == LoginProgressState::idle);
    m_panel->setState(state, m_state->progressTexts(), isVisible());
    // With an outcome on show, the keyboard goes to the panel's button, as the pager is disabled.
    // The button is found by its object name and used without a null check, so the panel must keep
    // a child with that name.
    if (state != LoginProgressState::idle && state != LoginProgressState::loading)
        m_panel->findChild<QWidget *>(QStringLiteral("progressButton"))->setFocus();
}

// Takes the values of the route as text. A `kind` that is no number, such as "" or "abc", or that
// is out of range, such as "-1", leaves the page as it was. An unknown `reason` still fills the
// form, but with an empty notice.
void OnboardingPage::prefillFrom(const QString &kind, const QString &address, const QString &user,
                                 const QString &reason, const QString &password)
{
    bool ok = false;
    const int index = kind.toInt(&ok);
    // The upper bound takes audioStation to be the highest kind; a kind added after it would be
    // turned away here.
    if (!ok || index < 0 || index > int(ServerKind::audioStation))
        return;
    QString notice;
    if (reason == QLatin1String("refused"))
        notice = pickText("服务器拒绝了保存的密码，请重新输入密码登录",
                          "The server refused the stored password; please enter it to log in again");
    else if (reason == QLatin1String("missing"))
        notice = pickText("没有可用的钥匙串，上次的密码没有保存，请重新输入密码登录",
                          "No keyring was available, so the password was not kept; please enter it to log in again");
    m_state->prefill(ServerKind(index), address, user, notice, password);
}

void OnboardingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<OnboardingPage> self(this);
    // After the first frame: the shell hides its menu and player bar.
    QTimer::singleShot(0, this, [self]() {
        // The page may be hidden again before the timer fires; login mode must not be switched on
        // then.
        if (self && self->isVisible())
            self->m_context.state.setLoginMode(true);
    });
    applyOrientation();
}

void OnboardingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyOrientation();
    m_panel->placeNow();
}

// A page wider than tall is landscape; a square one counts as portrait. At 1000 x 700 the header
// is a column at most 200 px wide, with the pager box of 480 to 520 px beside it, 56 px apart.
void OnboardingPage::applyOrientation()
{
    const bool landscape = width() > height();
    m_outer->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_header->setDirection(landscape ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_outer->setContentsMargins(landscape ? 64 : 20, 32, landscape ? 64 : 20, 24);
    m_outer->setSpacing(landscape ? 56 : 20);
    // setFixedWidth() sets the minimum as well as the maximum. In portrait that would demand a
    // width of QWIDGETSIZE_MAX, so the minimum has to be reset right after it.
    m_headerBox->setFixedWidth(landscape ? 200 : QWIDGETSIZE_MAX);
    m_headerBox->setMinimumWidth(0);
    // The short side lies along the header's direction, so the icon takes 56 px between the two
    // badges in either orientation.
    m_progressIcon->setFixedSize(landscape ? 80 : 56, landscape ? 56 : 80);
    m_pagerBox->setMaximumWidth(landscape ? 520 : 560);
    // Landscape: the header and the pager as one group in the middle; portrait: the pager fills below.
    m_outer->setStretch(0, landscape ? 1 : 0);
    m_outer->setStretch(2, landscape ? 0 : 1);
    m_outer->setStretch(3, landscape ? 1 : 0);
    m_pagerBox->setMinimumWidth(landscape ? 480 : 300);
    m_outer->setAlignment(m_pagerBox, landscape ? Qt::AlignVCenter : Qt::Alignment());
    m_outer->setAlignment(m_headerBox, landscape ? Qt::AlignVCenter : Qt::Alignment());
    // An aligned item gets its size hint instead of the full height, so landscape needs a minimum
    // to give the pages and the panel enough room.
    m_pagerBox->setMinimumHeight(landscape ? 520 : 0);
}

// Runs on every `changed`, which includes each edit of the address, so the part below that
// replaces the badge is skipped unless the kind has changed.
void OnboardingPage::refresh()
{
    m_pager->setCurrentIndex(m_state->pageIndex());
    const AppTheme &theme = m_context.theme.current();
    const LoginProgressState p = m_state->progress();
    char16_t glyph = icon::sync;
    // `||` binds tighter than `?:`: white is used on a frosted or a dark theme, the muted text
    // colour on the others.
    QColor colour = theme.frosted || theme.isDark() ? QColor(Qt::white) : theme.mutedTextColor();
    if (p == LoginProgressState::success) {
        glyph = icon::checkCircle;
        colour = QColor(0x2E, 0xB8, 0x5C);
    } else if (p == LoginProgressState::fail) {
        glyph = icon::cancel;
        colour = theme.scheme.error;
    } else {
        glyph = icon::sync;
    }
    m_progressIcon->setText(iconText(glyph));
    m_progressIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));

    const auto kind = m_state->selectedKind();
    const int kindIndex = kind ? int(*kind) : -1;
    // -1 stands for no kind chosen. m_badgeKind starts at -2, which matches neither that nor a
    // kind, so the first call from the constructor gets past this check and creates the dashed
    // slot.
    if (kindIndex == m_badgeKind)
        return;
    m_badgeKind = kindIndex;
    if (m_serverBadge) {
        // The old badge is destroyed later, from the event loop, and leaves the layout then; the
        // member is cleared at once so that it cannot be used in between.
        m_serverBadge->deleteLater();
        m_serverBadge = nullptr;
    }
    m_serverBadge = kind ? makeServerBadge(*kind, 80, m_serverSlot) : static_cast<QWidget *>(new DashedSlot(m_context.theme, m_serverSlot));
    m_serverSlot->layout()->addWidget(m_serverBadge);
    m_serverLabel->setText(kind ? serverKindInfo(*kind).displayName : pickText("音乐服务", "Music Service"));
}

} // namespace lumora
