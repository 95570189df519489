#pragma once
// What the app-window benchmarks share: finding an item of the real window by its object name,
// and waiting for a condition while the event loop runs.

#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QQuickItem>

#include <chrono>
#include <functional>

namespace orvane::bench {

/// The first item named `name` in `root`'s tree (depth first), or null.
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

/// Call it with a named condition, never a lambda written in the call: GCC 12 destroys a
/// temporary made in a coroutine call's arguments twice, and a condition that captures a
/// string lives on the heap (both benchmarks' exits aborted on the corrupted heap).
inline QCoro::Task<bool> waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    using namespace std::chrono_literals;
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count())
            co_return false;
        co_await QCoro::sleepFor(5ms);
    }
    co_return true;
}

} // namespace orvane::bench
