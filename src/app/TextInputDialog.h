#pragma once

#include <QCoroTask>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumora {

class DialogHost;

struct TextInputRequest {
    QString title;
    QString hint;
    QString initialText;
    std::optional<QString> note;
    // Answers an error text, or nothing when the text is acceptable.
    std::function<QCoro::Task<std::optional<QString>>(QString)> validator;
    bool obscure = false;
    bool numeric = false; // digits only
};

// The text-input dialog's decisions: the button is enabled while the text is
// not empty and no validation runs; a validator's error keeps it open.
class TextInputDialogState : public QObject {
    Q_OBJECT
public:
    explicit TextInputDialogState(TextInputRequest request, QObject *parent = nullptr);

    const TextInputRequest &request() const { return m_request; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool validating() const { return m_validating; }
    std::optional<QString> error() const { return m_error; }
    bool canConfirm() const { return !m_text.isEmpty() && !m_validating; }
    // The line under the field: the error (red) or the note (grey); absent without a note.
    std::optional<QString> noteLine() const;

    // Runs the confirmation; emits `accepted` with the text when it may close.
    QCoro::Task<> confirm();

Q_SIGNALS:
    void changed();
    void accepted(const QString &text);

private:
    TextInputRequest m_request;
    QString m_text;
    bool m_validating = false;
    std::optional<QString> m_error;
};

class TextInputDialog : public QWidget {
    Q_OBJECT
public:
    TextInputDialog(TextInputRequest request, std::function<void(QString)> onAccepted, std::function<void()> onCancelled,
                    QWidget *parent = nullptr);
    TextInputDialogState &state() { return *m_state; }
    QSize sizeHint() const override;

private:
    void refresh();

    TextInputDialogState *m_state;
    QLineEdit *m_field;
    QLabel *m_note;
    QPushButton *m_button;
};

// Shows the dialog centred over the app (a barrier tap does not close it) and
// answers the entered text, or nothing when it was closed otherwise.
QCoro::Task<std::optional<QString>> askForText(DialogHost &host, TextInputRequest request);

} // namespace lumora
