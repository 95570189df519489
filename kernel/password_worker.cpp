/*
 * Sizes the thread pool and, on destruction, waits for running jobs, which still use this object.
 */
#include "password_worker.h"

namespace kernel {

PasswordWorker::PasswordWorker(int threads, int maxJobs, QObject* parent)
    : QObject(parent)
    , m_maxJobs(maxJobs) {
    m_pool.setMaxThreadCount(threads);
}

PasswordWorker::~PasswordWorker() {
    m_pool.waitForDone();
}

} // namespace kernel
