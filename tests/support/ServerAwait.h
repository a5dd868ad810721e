#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <optional>

namespace lumora::test {

namespace detail {
template <typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, std::optional<T> *out, QEventLoop *loop)
{
    out->emplace(co_await std::move(task));
    loop->quit();
}
} // namespace detail

// Runs the event loop until the task is done and hands back its value.
// Unlike QCoro::waitFor it needs no default constructor, so it takes
// Result<T> and Status.
template <typename T>
T await(QCoro::Task<T> &&task)
{
    std::optional<T> out;
    QEventLoop loop;
    auto runner = detail::awaitInto<T>(std::move(task), &out, &loop);
    if (!out.has_value())
        loop.exec();
    return std::move(*out);
}

} // namespace lumora::test
