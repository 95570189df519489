#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace orvane::test {

namespace detail {
template <typename T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> capture(QCoro::Task<T> task)
{
    try {
        co_return std::pair<std::optional<T>, std::exception_ptr> { co_await std::move(task), nullptr };
    } catch (...) {
        co_return std::pair<std::optional<T>, std::exception_ptr> { std::nullopt, std::current_exception() };
    }
}

// A task's promise keeps exceptions of its own, so an exception_ptr result travels boxed.
struct Failure {
    std::exception_ptr error;
};

inline QCoro::Task<Failure> captureVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Failure { std::current_exception() };
    }
    co_return Failure {};
}
} // namespace detail

/// Runs a task to its end in a nested event loop; its value, or the exception it threw.
/// (QCoro::waitFor never returns when the task throws.)
template <typename T>
std::pair<std::optional<T>, std::exception_ptr> run(QCoro::Task<T> task)
{
    return QCoro::waitFor(detail::capture(std::move(task)));
}

inline std::exception_ptr runVoid(QCoro::Task<void> task)
{
    return QCoro::waitFor(detail::captureVoid(std::move(task))).error;
}

/// Runs a task to its end and returns its value; rethrows its failure.
template <typename T>
T await(QCoro::Task<T> task)
{
    auto [value, failure] = run(std::move(task));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

inline void awaitVoid(QCoro::Task<void> task)
{
    if (auto failure = runVoid(std::move(task)))
        std::rethrow_exception(failure);
}

} // namespace orvane::test
