#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

namespace orvane {

/// The secure store could not be used (no keychain service, locked, denied, …).
class SecureStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Secrets kept by the platform's keychain. Never falls back to a file in clear text.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    /// The stored secret, or nothing when there is none; throws SecureStoreException.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

/// The system keychain (Secret Service on Linux, Keychain on macOS) through qtkeychain.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Orvane"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

/// Secrets held in memory only, for tests and runs that must not touch the keychain.
class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QHash<QString, QString> m_values;
};

} // namespace orvane
