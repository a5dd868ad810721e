/*
 * Awaits the added steps strictly in order and hands back the result as a value. The sequence must
 * outlive the running task, and no step may be added meanwhile, because the loop holds references
 * into m_steps.
 */
#include "core/Startup.h"

#include "core/Log.h"

#include <exception>

namespace lumora {

void StartupSequence::add(QString name, Step step)
{
    m_steps.push_back({std::move(name), std::move(step)});
}

QCoro::Task<StartupSequence::Outcome> StartupSequence::run()
{
    Outcome outcome;
    for (const Entry &entry : m_steps) {
        QString error;
        try {
            error = co_await entry.step();
        } catch (const std::exception &e) {
            // Steps report errors as values; this only catches what a library threw.
            error = QString::fromUtf8(e.what());
        }
        // The failing step counts too: a failure in the third step gives 3.
        ++outcome.stepsRun;
        if (!error.isEmpty()) {
            outcome.failedStep = entry.name;
            outcome.error = error;
            logError(QStringLiteral("初始化失败（%1）：%2").arg(entry.name, error));
            co_return outcome;
        }
    }
    outcome.completed = true;
    co_return outcome;
}

} // namespace lumora
