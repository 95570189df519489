#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>

namespace orvane {

class CompletionSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

/// One running operation whose result any number of callers can await; each gets the same
/// value (or the same exception). QCoro tasks can be awaited once, this can be awaited by many.
template <typename T>
class SharedTask {
public:
    SharedTask() = default;

    [[nodiscard]] static SharedTask start(QCoro::Task<T> task)
    {
        SharedTask shared;
        shared.m_state = std::make_shared<State>();
        drive(shared.m_state, std::move(task));
        return shared;
    }

    [[nodiscard]] bool isValid() const { return m_state != nullptr; }
    [[nodiscard]] bool isFinished() const { return m_state && m_state->finished; }
    [[nodiscard]] bool sameAs(const SharedTask& other) const { return m_state == other.m_state; }

    [[nodiscard]] QCoro::Task<T> wait() const { return waitOn(m_state); }

    /// Runs `callback` once the operation has finished (at once if it has).
    template <typename Callback>
    void onFinished(QObject* context, Callback callback) const
    {
        if (m_state->finished) {
            callback();
            return;
        }
        QObject::connect(&m_state->signal, &CompletionSignal::done, context, std::move(callback),
            Qt::SingleShotConnection);
    }

private:
    struct State {
        CompletionSignal signal;
        std::optional<T> value;
        std::exception_ptr error;
        bool finished = false;
    };

    static QCoro::Task<void> drive(std::shared_ptr<State> state, QCoro::Task<T> task)
    {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        Q_EMIT state->signal.done();
    }

    static QCoro::Task<T> waitOn(std::shared_ptr<State> state)
    {
        if (!state->finished)
            co_await qCoro(&state->signal, &CompletionSignal::done);
        if (state->error)
            std::rethrow_exception(state->error);
        // Every waiter gets its own copy: the promise moves from whatever it is handed.
        T result = *state->value;
        co_return result;
    }

    std::shared_ptr<State> m_state;
};

} // namespace orvane
