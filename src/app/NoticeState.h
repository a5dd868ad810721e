#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace lumora {

class Clock;
class ClockTimer;

// The short user notices: success, error and info toasts (2 seconds), the
// loading overlay and the progress overlay. One shows at a time; a new one
// replaces the old.
class NoticeState : public QObject {
    Q_OBJECT
public:
    enum class Kind { none, success, error, info, loading, progress };
    explicit NoticeState(Clock &clock, QObject *parent = nullptr);
    ~NoticeState() override;

    static constexpr int kToastMs = 2000;

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    double fraction() const { return m_fraction; }

    void showSuccess(const QString &text);
    void showError(const QString &text);
    void showInfo(const QString &text);
    void showLoading(const QString &status = {});
    // Fractions above 1 show as 1; while shown an update changes fraction and text.
    void showProgress(double fraction, const QString &status);
    void dismiss();

Q_SIGNALS:
    void changed();

private:
    void set(Kind kind, const QString &text, bool timed);

    Clock &m_clock;
    Kind m_kind = Kind::none;
    QString m_text;
    double m_fraction = 0;
    // The toast's hide; a handle, so it ends with the notices.
    std::unique_ptr<ClockTimer> m_hideTimer;
};

} // namespace lumora
