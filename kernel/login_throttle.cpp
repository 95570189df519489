/*
 * Keeps one entry per account and address pair in a hash. waitSecs only reads it, failed counts up
 * and sets when the block ends, and succeeded erases the entry. The caller supplies the clock in
 * milliseconds, so each call must use the same time base.
 */
#include "login_throttle.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Beyond this many pairs, those that are not waiting and failed long ago are forgotten.
constexpr qsizetype kMaxEntries = 10000;

} // namespace

LoginThrottle::LoginThrottle(int freeFailures, int baseSecs, int maxSecs)
    : m_freeFailures(freeFailures)
    , m_baseMs(qint64(baseSecs) * 1000)
    , m_maxMs(qint64(maxSecs) * 1000) { }

QString LoginThrottle::key(const QString& account, const QString& address) {
    return account.trimmed().toLower() + u'\n' + address;
}

qint64 LoginThrottle::waitSecs(const QString& account, const QString& address, qint64 nowMs) const {
    const auto it = m_entries.constFind(key(account, address));
    if (it == m_entries.cend() || it->blockedUntilMs <= nowMs)
        return 0;
    // Rounded up to whole seconds: with 1 ms left the caller still sees 1, not the 0 that means it
    // may try.
    return (it->blockedUntilMs - nowMs + 999) / 1000;
}

void LoginThrottle::failed(const QString& account, const QString& address, qint64 nowMs) {
    if (m_entries.size() >= kMaxEntries)
        prune(nowMs);
    Entry& entry = m_entries[key(account, address)];
    // A pair that has been quiet for the longest waiting time starts over.
    if (nowMs - entry.lastFailureMs > m_maxMs)
        entry.failures = 0;
    ++entry.failures;
    entry.lastFailureMs = nowMs;
    const int over = entry.failures - m_freeFailures;
    if (over > 0) {
        // With a base of 1 s and 3 free failures, the 4th failure waits 1 s, the 5th 2 s and the
        // 6th 4 s, until m_maxMs caps it. The shift count stops at 30 however many failures pile
        // up.
        const qint64 wait = std::min(m_maxMs, m_baseMs << std::min(over - 1, 30));
        entry.blockedUntilMs = nowMs + wait;
    }
}

void LoginThrottle::succeeded(const QString& account, const QString& address) {
    m_entries.remove(key(account, address));
}

void LoginThrottle::prune(qint64 nowMs) {
    m_entries.removeIf([&](const QHash<QString, Entry>::iterator& it) {
        return it->blockedUntilMs <= nowMs && nowMs - it->lastFailureMs > m_maxMs;
    });
}

} // namespace kernel
