/*
 * Asks the user for a text and lets a coroutine wait for the answer. The widget passes typing,
 * Return and clicks to its state object, whose `changed` signal refreshes the button and the note
 * and whose `accepted` signal carries the text out. askForText connects both outcomes to the
 * dialog host: closing it with or without a value resumes the waiting coroutine.
 */
#include "app/TextInputDialog.h"

#include "app/DialogHost.h"
#include "core/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace lumora {

// m_text reads from m_request, as the parameter has been moved from by then; this relies on
// m_request being declared before m_text.
TextInputDialogState::TextInputDialogState(TextInputRequest request, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_text(m_request.initialText)
{
}

void TextInputDialogState::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT changed(); // the error stays until the next confirmation
}

std::optional<QString> TextInputDialogState::noteLine() const
{
    if (!m_request.note)
        return std::nullopt;
    // The error takes the note's place, and the note comes back once a later validation ends
    // without an error.
    return m_error ? m_error : m_request.note;
}

QCoro::Task<> TextInputDialogState::confirm()
{
    // Return in the field calls this directly, past the disabled button, so both conditions are
    // tested again here.
    if (m_text.isEmpty() || m_validating)
        co_return;
    // The field stays editable during validation. The copy ensures that the accepted text is the
    // one that was checked, not what was typed meanwhile.
    const QString text = m_text;
    if (!m_request.validator) {
        Q_EMIT accepted(text);
        co_return;
    }
    // The dialog may be destroyed while the validator runs; the pointer then turns null and no
    // member is touched after the wait.
    QPointer<TextInputDialogState> self(this);
    m_validating = true;
    Q_EMIT changed();
    const std::optional<QString> error = co_await m_request.validator(text);
    if (!self)
        co_return;
    // Assigned on success too, which clears the error of an earlier attempt. `accepted` comes last
    // because its receiver may close the dialog.
    m_error = error;
    m_validating = false;
    Q_EMIT changed();
    if (!error)
        Q_EMIT accepted(text);
}

TextInputDialog::TextInputDialog(TextInputRequest request, std::function<void(QString)> onAccepted,
                                 std::function<void()> onCancelled, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("textInputDialog"));
    m_state = new TextInputDialogState(std::move(request), this);
    // The request has been moved into the state, so its parts are read from there.
    const TextInputRequest &s = m_state->request();

    auto *card = new QFrame(this);
    card->setProperty("surface", QStringLiteral("dialog"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto *title = new QLabel(s.title, card);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(title);
    m_field = new QLineEdit(s.initialText, card);
    m_field->setObjectName(QStringLiteral("textInputField"));
    m_field->setPlaceholderText(s.hint);
    if (s.obscure)
        m_field->setEchoMode(QLineEdit::Password);
    // The * also matches an empty text, so the user can clear the field before typing other
    // digits.
    if (s.numeric)
        m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_field));
    column->addWidget(m_field);
    m_note = new QLabel(card);
    m_note->setObjectName(QStringLiteral("textInputNote"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    m_button = new QPushButton(pickText("确定", "Confirm"), card);
    m_button->setObjectName(QStringLiteral("textInputConfirm"));
    m_button->setProperty("variant", QStringLiteral("filled"));
    m_button->setStyleSheet(QStringLiteral("font-size: 18px; padding: 8px;"));
    column->addWidget(m_button);
    auto *cancel = new QPushButton(pickText("取消", "Cancel"), card);
    cancel->setObjectName(QStringLiteral("textInputCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [onCancelled = std::move(onCancelled)]() {
        if (onCancelled)
            onCancelled();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    connect(m_field, &QLineEdit::textChanged, m_state, &TextInputDialogState::setText);
    connect(m_field, &QLineEdit::returnPressed, m_state, [this]() { m_state->confirm(); });
    connect(m_button, &QPushButton::clicked, m_state, [this]() { m_state->confirm(); });
    connect(m_state, &TextInputDialogState::changed, this, &TextInputDialog::refresh);
    connect(m_state, &TextInputDialogState::accepted, this, [onAccepted](const QString &t) {
        if (onAccepted)
            onAccepted(t);
    });
    // The field was filled before its signal was connected, so nothing has set the button and the
    // note yet.
    refresh();
    m_field->setFocus();
}

void TextInputDialog::refresh()
{
    m_button->setEnabled(m_state->canConfirm());
    m_button->setText(m_state->validating() ? pickText("验证中…", "Checking…") : pickText("确定", "Confirm"));
    const auto line = m_state->noteLine();
    m_note->setVisible(line.has_value());
    if (line) {
        m_note->setText(*line);
        m_note->setProperty("role", m_state->error() ? QStringLiteral("error") : QStringLiteral("muted"));
        // A stylesheet rule that depends on a property is not applied again when the property
        // changes; removing and restoring the style forces that.
        m_note->style()->unpolish(m_note);
        m_note->style()->polish(m_note);
    }
}

// Leaves 96 px of the parent's width free, within 200 to 400: a parent 1280 wide gives 400, one of
// 300 gives 204, and one of 250 gives 200 instead of 154.
QSize TextInputDialog::sizeHint() const
{
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1280, 800);
    const int w = std::min(400, area.width() - 96);
    return QSize(std::max(w, 200), QWidget::sizeHint().height());
}

QCoro::Task<std::optional<QString>> askForText(DialogHost &host, TextInputRequest request)
{
    // The callbacks live in the dialog and may run after the host is gone, hence the guarded
    // pointer.
    QPointer<DialogHost> guard(&host);
    auto *dialog = new TextInputDialog(std::move(request), [guard](const QString &text) {
        if (guard)
            guard->close(text);
    }, [guard]() {
        if (guard)
            guard->close();
    });
    const QVariant result = co_await host.show(dialog, true, true);
    // An invalid or null value stands for closing without an answer. confirm() does not accept an
    // empty text, so Cancel and an entered text stay distinct.
    if (!result.isValid() || result.isNull())
        co_return std::nullopt;
    co_return result.toString();
}

} // namespace lumora
