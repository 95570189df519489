#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>

namespace kernel {

// Runs password hashing off the event loop: a PBKDF2 hash takes long enough that doing it inline
// would stall every other client. At most `maxJobs` run or wait at a time; beyond that the caller
// answers "busy" at once instead of queueing without bound.
class PasswordWorker : public QObject {
    Q_OBJECT

public:
    PasswordWorker(int threads, int maxJobs, QObject* parent = nullptr);
    ~PasswordWorker() override;

    // Runs `work` on a worker thread, then `done` with its result on this object's thread unless
    // `context` is gone by then. False (and nothing runs) when the job limit is reached.
    template <class T>
    [[nodiscard]] bool run(
        std::function<T()> work, QObject* context, std::function<void(const T&)> done) {
        if (m_jobs >= m_maxJobs)
            return false;
        ++m_jobs;
        QPointer<QObject> guard(context);
        m_pool.start([this, work = std::move(work), guard, done = std::move(done)] {
            T result = work();
            QMetaObject::invokeMethod(
                this,
                [this, guard, done, result] {
                    --m_jobs;
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
        });
        return true;
    }

private:
    QThreadPool m_pool;
    int m_maxJobs;
    int m_jobs = 0;
};

} // namespace kernel
