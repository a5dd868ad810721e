#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace lumora {

// The guarded initialisation: steps run one after another; the first failing
// step is logged at error level and ends the sequence, and the app still runs
// with whatever was set before it.
class StartupSequence {
public:
    // A step returns an empty text on success, else the error to log.
    using Step = std::function<QCoro::Task<QString>()>;

    void add(QString name, Step step);

    struct Outcome {
        int stepsRun = 0;
        bool completed = false;
        QString failedStep;
        QString error;
    };
    QCoro::Task<Outcome> run();

private:
    struct Entry {
        QString name;
        Step step;
    };
    std::vector<Entry> m_steps;
};

} // namespace lumora
