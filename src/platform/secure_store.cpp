/*
 * Runs each keychain operation as a job on the coroutine's own frame and turns its result into a
 * value or an exception. read(), write() and remove() set up their job, await runJob() and only
 * then look at the error. The memory store gives the same answers from a hash, without any job.
 */
#include "platform/secure_store.h"

#include "core/async/shared_task.h"

#include <qt6keychain/keychain.h>

namespace orvane {

namespace {

/// Runs a keychain job to its end. The connection is made before the start so that an
/// immediate finish is never missed.
QCoro::Task<void> runJob(QKeychain::Job& job)
{
    CompletionSignal finished;
    // Covers a job that finishes inside start(): its signal has already passed by then, and
    // awaiting it would never end.
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &finished, [&] {
        done = true;
        Q_EMIT finished.done();
    });
    // The job is a local of the calling coroutine, which still reads its error and data
    // afterwards, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    if (!done)
        co_await qCoro(&finished, &CompletionSignal::done);
}

SecureStoreException failure(const QKeychain::Job& job)
{
    return SecureStoreException(
        QStringLiteral("keychain error %1: %2").arg(int(job.error())).arg(job.errorString()).toStdString());
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    co_await runJob(job);
    // Tested before the general check, since qtkeychain reports a missing entry as an error too.
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw failure(job);
    co_return job.textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    co_await runJob(job);
    if (job.error() != QKeychain::NoError)
        throw failure(job);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    co_await runJob(job);
    // Removing an absent key counts as success, as it does in the memory store.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw failure(job);
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    const auto it = m_values.constFind(key);
    // A stored empty text still comes back as a value; only an absent key gives nothing.
    co_return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

} // namespace orvane
