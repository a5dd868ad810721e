#pragma once

#include <QCoroTask>
#include <QObject>
#include <QWidget>

class QLabel;

namespace lumora {

class Clock;
class DialogHost;

// Counts 3, 2, 1 once a second; the tick from 1 to 0 answers true. Cancel answers nothing.
class AutoPlayCountdown : public QObject {
    Q_OBJECT
public:
    explicit AutoPlayCountdown(Clock &clock, QObject *parent = nullptr);
    int remaining() const { return m_remaining; }
    void start();
    void cancel();
    bool running() const { return m_running; }

Q_SIGNALS:
    void ticked(int remaining);
    void finished();

private:
    QCoro::Task<> run(quint64 generation);

    Clock &m_clock;
    int m_remaining = 3;
    bool m_running = false;
    quint64 m_generation = 0;
};

class AutoPlayDialog : public QWidget {
    Q_OBJECT
public:
    AutoPlayDialog(Clock &clock, std::function<void(bool)> onClosed, QWidget *parent = nullptr);
    ~AutoPlayDialog() override;
    AutoPlayCountdown &countdown() { return *m_countdown; }
    QSize sizeHint() const override { return QSize(280, 220); }

private:
    AutoPlayCountdown *m_countdown;
    QLabel *m_number;
};

// Shows the dialog through the host; true when the countdown ran out.
QCoro::Task<bool> showAutoPlayDialog(DialogHost &host, Clock &clock);

} // namespace lumora
