#pragma once

#include <QHash>
#include <QString>

namespace kernel {

// Failed sign-ins counted per account and client address. After a few free failures each
// further one doubles a waiting time during which that pair is refused without checking the
// password. Keyed by the pair, so that guessing from one address cannot lock the account's owner
// out from another.
class LoginThrottle {
public:
    LoginThrottle(int freeFailures, int baseSecs, int maxSecs);

    // Seconds the pair must still wait; 0 when it may try.
    [[nodiscard]] qint64 waitSecs(const QString& account, const QString& address, qint64 nowMs) const;
    void failed(const QString& account, const QString& address, qint64 nowMs);
    void succeeded(const QString& account, const QString& address);

private:
    struct Entry {
        int failures = 0;
        qint64 lastFailureMs = 0;
        qint64 blockedUntilMs = 0;
    };
    static QString key(const QString& account, const QString& address);
    void prune(qint64 nowMs);

    int m_freeFailures;
    qint64 m_baseMs;
    qint64 m_maxMs;
    QHash<QString, Entry> m_entries;
};

} // namespace kernel
