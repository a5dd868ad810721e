#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace lumora {

class Clock;

// Completes the future of one `show` exactly once.
class DialogCompleter : public QObject {
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
    QVariant result() const { return m_result; }
    void complete(const QVariant &result);
Q_SIGNALS:
    void completed();

private:
    bool m_done = false;
    QVariant m_result;
};

// The one dialog shown over the whole app. `show` hands back a future of the
// dialog's result; `dismiss` starts the 200 ms hide and completes it;
// `closeDialog` also removes the content after the hide.
class DialogHost : public QObject {
    Q_OBJECT
public:
    explicit DialogHost(Clock &clock, QObject *parent = nullptr);
    ~DialogHost() override;

    static constexpr int kHideMs = 200;

    bool present() const { return m_present; }
    bool visible() const { return m_visible; }
    bool centeredInLandscape() const { return m_centered; }
    bool modal() const { return m_modal; }
    QWidget *content() const { return m_content; }

    // Takes ownership of `content`. A dialog still up or hiding is dismissed
    // with no result first and the new one shows 200 ms later.
    // A modal dialog is centred in every layout and a barrier tap does not close it.
    QCoro::Task<QVariant> show(QWidget *content, bool centeredInLandscape = false, bool modal = false);
    void dismiss(const QVariant &result = {});
    QCoro::Task<> closeDialog(const QVariant &result = {});
    // closeDialog without awaiting it (button callbacks).
    void close(const QVariant &result = {});

Q_SIGNALS:
    void changed();

private:
    Clock &m_clock;
    bool m_present = false;
    bool m_visible = false;
    bool m_centered = false;
    bool m_modal = false;
    QPointer<QWidget> m_content;
    std::shared_ptr<DialogCompleter> m_pending;
    quint64 m_generation = 0;
};

} // namespace lumora
