/*
 * Builds the list of server kinds from allServerKinds() and serverKindInfo() and reports clicks
 * through the two callbacks it was given. It keeps no state: a click on a row passes the kind on,
 * and the caller decides what follows. The texts are picked while the page is built, so a change
 * of language does not reach a page that already exists.
 */
#include "pages/onboarding/ServerChoicePage.h"

#include "app/Icons.h"
#include "core/Texts.h"
#include "pages/onboarding/ServerKindInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

ServerChoicePage::ServerChoicePage(std::function<void(ServerKind)> onSelect, std::function<void()> onFeedback,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serverChoicePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *title = new QLabel(pickText("连接至", "Connect to"), this);
    title->setObjectName(QStringLiteral("choiceTitle"));
    title->setProperty("role", QStringLiteral("title"));
    column->addWidget(title);

    auto *card = new QFrame(this);
    card->setProperty("surface", QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(0);
    const auto &kinds = allServerKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        const ServerKindInfo info = serverKindInfo(kinds[i]);
        auto *row = new QPushButton(card);
        row->setObjectName(QStringLiteral("kindRow_%1").arg(enumName(info.kind)));
        row->setProperty("variant", QStringLiteral("row"));
        row->setCursor(Qt::PointingHandCursor);
        // A push button takes its size hint from its own text and icon, not from a layout inside
        // it, so the height is set here. The 40 px badge and the two 8 px margins need 56 of the
        // 64 px.
        row->setFixedHeight(64);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(12, 8, 12, 8);
        h->setSpacing(14);
        QWidget *badge = makeServerBadge(info.kind, 40, row);
        // The badge, the labels and the arrow lie on top of the button. They let mouse events
        // through so that a click on them still presses the row.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(badge);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new QLabel(info.displayName, row);
        name->setProperty("role", QStringLiteral("subtitle"));
        auto *line = new QLabel(info.line, row);
        line->setProperty("role", QStringLiteral("muted"));
        for (QLabel *l : {name, line})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        texts->addWidget(line);
        h->addLayout(texts, 1);
        auto *arrow = new QLabel(iconText(icon::arrowForward), row);
        arrow->setProperty("role", QStringLiteral("icon"));
        arrow->setFont(iconFont(16));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(arrow);
        const ServerKind kind = info.kind;
        // The lambda holds its own copies of the callback and the kind, as `info` ends with this
        // pass of the loop. An empty callback makes the click do nothing.
        connect(row, &QPushButton::clicked, this, [onSelect, kind]() {
            if (onSelect)
                onSelect(kind);
        });
        rows->addWidget(row);
        // Dividers stand only between rows: five kinds give four dividers.
        if (i + 1 < kinds.size()) {
            auto *divider = new QFrame(card);
            divider->setProperty("role", QStringLiteral("divider"));
            auto *wrap = new QHBoxLayout;
            // The left inset lines the divider up with the row's texts: 12 px margin + 40 px badge
            // + 14 px spacing = 66 px. The right inset equals the row's margin.
            wrap->setContentsMargins(66, 0, 12, 0);
            wrap->addWidget(divider);
            rows->addLayout(wrap);
        }
    }
    column->addWidget(card);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(2);
    auto *hint = new QLabel(pickText("没有找到您需要的音乐服务？欢迎", "Can't find the music service you need? Please"), this);
    hint->setProperty("role", QStringLiteral("muted"));
    auto *feedback = new QPushButton(pickText("提交反馈", "Submit Feedback"), this);
    feedback->setObjectName(QStringLiteral("feedbackButton"));
    feedback->setProperty("variant", QStringLiteral("text"));
    feedback->setCursor(Qt::PointingHandCursor);
    connect(feedback, &QPushButton::clicked, this, [onFeedback]() {
        if (onFeedback)
            onFeedback();
    });
    footer->addStretch(1);
    footer->addWidget(hint);
    footer->addWidget(feedback);
    footer->addStretch(1);
    column->addLayout(footer);
    // Takes up the spare height, so the title, card and footer stay together at the top.
    column->addStretch(1);
}

} // namespace lumora
