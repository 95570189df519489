/*
 * Keeps the conversation list in step with the server, from user actions and from tenant events
 * alike. Operations are coroutines that wait for SessionsApi and then edit `items`, so the list
 * may have changed across any wait and rows are looked up again by id afterwards. Page loads also
 * compare m_generation before and after the wait to drop outdated answers. Exceptions are captured
 * first and handled after the catch block, mostly through fail(), which records them and sets
 * `error`.
 */
#include "sessions/application/sessions_controller.h"

#include "core/kernel_api/kernel_api_error.h"
#include "core/logging/orvane_logger.h"
#include "l10n/app_localizations.h"
#include "realtime/server_event.h"
#include "sessions/application/session_rows.h"
#include "sessions/data/sessions_api.h"

#include <QSet>

#include <algorithm>

namespace orvane {

namespace {
const char* const kContext = "Sessions";

OrvaneLogger& log() { return OrvaneLogger::root(); }

// The status field is an invalid QVariant when the failure carries no status code.
LogFields failureFields(const KernelApiException& e)
{
    return { { QStringLiteral("code"), e.code() }, { QStringLiteral("status"), e.statusCode() ? QVariant(*e.statusCode()) : QVariant() } };
}
} // namespace

/// Keeps `loading` true while any page request runs, and clears it on every way out.
class SessionsController::LoadScope {
public:
    explicit LoadScope(SessionsController& owner)
        : m_owner(owner)
    {
        // A count, not a flag, because a refresh may start while a further page is still loading:
        // the count goes 1, 2, 1, 0 and `loading` turns false only at the last step.
        ++m_owner.m_loadsRunning;
        m_owner.loading.set(true);
    }
    ~LoadScope()
    {
        // Runs as the coroutine's locals are destroyed, after the rows and cursor were set, so an
        // observer that sees `loading` turn false finds the finished list.
        --m_owner.m_loadsRunning;
        m_owner.loading.set(m_owner.m_loadsRunning > 0);
    }
    // A copy would count down a second time for a single count up.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    SessionsController& m_owner;
};

SessionsController::SessionsController(SessionsApi& api, LocalizationsProvider localizations, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_localizations(std::move(localizations))
{
}

SessionsController::~SessionsController() = default;

const AppLocalizations& SessionsController::texts() const
{
    // A missing provider and a provider that returns null both end in the English texts.
    return AppLocalizations::orEnglish(m_localizations ? m_localizations() : nullptr);
}

QList<SessionSummary> SessionsController::sorted(QList<SessionSummary> rows)
{
    // Stable, so rows with the same pin state and the same time keep their present order and do
    // not swap places on a later sort.
    std::stable_sort(rows.begin(), rows.end(), [](const SessionSummary& a, const SessionSummary& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.lastSeenAt > b.lastSeenAt;
    });
    return rows;
}

qsizetype SessionsController::indexOf(const QString& sessionId) const
{
    const auto& rows = items.items();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].sessionId == sessionId)
            return i;
    }
    return -1;
}

void SessionsController::removeAll(const QString& sessionId)
{
    // Goes from the end, since a removal shifts the rows behind it and a forward walk would skip
    // one.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items.items()[i].sessionId == sessionId)
            items.removeAt(i);
    }
    // Emitted even when no row matched, so listeners also hear about conversations that were not
    // loaded into the list.
    Q_EMIT sessionDeleted(sessionId);
}

void SessionsController::resort(qsizetype index)
{
    // The row that changed moves itself to its place, so a view shows that row moving; other
    // rows move only when the list was out of order.
    const QList<SessionSummary> target = sorted(items.items());
    // Read before the move below, after which `index` may refer to another row.
    const QString id = items.items()[index].sessionId;
    for (qsizetype to = 0; to < target.size(); ++to) {
        if (target[to].sessionId == id) {
            items.move(index, to);
            break;
        }
    }
    // Finds nothing to do when the single move above already produced the target order.
    updateSessionRows(items, target);
}

void SessionsController::fail(std::exception_ptr failure, const QString& event, const QString& fixedText)
{
    // Stored before the rethrow, so lastFailure() also covers exceptions that the handler below
    // does not catch and that leave through the caller's task.
    m_lastFailure = failure;
    try {
        std::rethrow_exception(failure);
    } catch (const KernelApiException& e) {
        log().warn(event, failureFields(e));
        error.set(fixedText.isEmpty() ? humanizeKernelError(e, &texts()) : fixedText);
    }
}

QCoro::Task<bool> SessionsController::loadInitial()
{
    // Taken before the first wait. If one refresh gets 1 and a second gets 2, the first finds 1 !=
    // 2 when its answer arrives and leaves the list alone.
    const quint64 generation = ++m_generation;
    LoadScope scope(*this);
    error.set(std::nullopt);
    const std::optional<QString> noCursor;
    std::optional<SessionListPage> page;
    std::exception_ptr failure;
    try {
        page = co_await m_api.list(noCursor);
    } catch (...) {
        // Kept for later so that the generation check comes first: an outdated failure then sets
        // neither `error` nor lastFailure().
        failure = std::current_exception();
    }
    if (generation != m_generation)
        co_return false; // a newer first-page load owns the list now
    if (failure) {
        fail(failure, QStringLiteral("sessions.load_failed"));
        co_return false;
    }
    // Rows still listed keep their place in a view; only what differs is inserted, moved,
    // changed or removed.
    updateSessionRows(items, page->items);
    // The list now holds just this first page, rows of later pages having been removed, so the
    // cursor has to go back with it.
    nextCursor.set(page->nextCursor);
    co_return true;
}

QCoro::Task<bool> SessionsController::loadMore()
{
    // Must come before LoadScope, which sets `loading` itself. Returning false here is not a
    // failure, and `error` is left as it was.
    if (!nextCursor.get() || loading.get())
        co_return false;
    // Read but not raised: a further page extends the current list, and only a first-page load
    // makes other loads outdated.
    const quint64 generation = m_generation;
    const std::optional<QString> cursor = nextCursor.get();
    LoadScope scope(*this);
    std::optional<SessionListPage> page;
    std::exception_ptr failure;
    try {
        page = co_await m_api.list(cursor);
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_generation)
        co_return false; // the list was reloaded from its first page meanwhile
    if (failure) {
        fail(failure, QStringLiteral("sessions.load_more_failed"));
        co_return false;
    }
    // A row that moved between pages on the server (new activity) is listed once.
    QSet<QString> known;
    // With A, B and C listed, a page of C, D and D appends a single D.
    for (const auto& row : items.items())
        known.insert(row.sessionId);
    QList<SessionSummary> fresh;
    for (auto& row : page->items) {
        if (!known.contains(row.sessionId)) {
            // Has to precede the move on the next line, which may leave row.sessionId empty.
            known.insert(row.sessionId);
            fresh.append(std::move(row));
        }
    }
    items.append(std::move(fresh));
    nextCursor.set(page->nextCursor);
    co_return true;
}

// The strings are taken by value because the coroutine still needs them after its first wait, when
// the caller's own may be gone.
QCoro::Task<bool> SessionsController::setPinned(QString sessionId, bool pinned)
{
    error.set(std::nullopt);
    const qsizetype index = indexOf(sessionId);
    if (index < 0)
        co_return false;
    // Kept whole so that a refused request can put the row back.
    const SessionSummary previous = items.items()[index];
    items.replace(index, previous.withPinned(pinned));
    resort(index);

    std::exception_ptr failure;
    try {
        co_await m_api.setPinned(sessionId, pinned);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return true;
    // Rows may have moved or gone during the request, so the earlier index no longer counts. A row
    // that is gone is not brought back.
    const qsizetype now = indexOf(sessionId);
    if (now >= 0) {
        items.replace(now, previous);
        resort(now);
    }
    // Comes after the row is restored, because fail() rethrows exceptions outside the
    // KernelApiException family and would skip the restore.
    fail(failure, QStringLiteral("sessions.pin_failed"));
    co_return false;
}

QCoro::Task<bool> SessionsController::rename(QString sessionId, QString title)
{
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await m_api.rename(sessionId, title);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        fail(failure, QStringLiteral("sessions.rename_failed"),
            texts().text(kContext, QT_TRANSLATE_NOOP("Sessions", "Couldn't rename the conversation. Please try again.")));
        co_return false;
    }
    // The title changes only after the server accepted it. If the row left the list meanwhile, the
    // rename still counts as done.
    const qsizetype index = indexOf(sessionId);
    if (index >= 0)
        items.replace(index, items.items()[index].withTitle(title));
    co_return true;
}

QCoro::Task<bool> SessionsController::softDelete(QString sessionId)
{
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await m_api.softDelete(sessionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        fail(failure, QStringLiteral("sessions.delete_failed"),
            texts().text(kContext, QT_TRANSLATE_NOOP("Sessions", "Couldn't delete the conversation. Please try again.")));
        co_return false;
    }
    // Waits for the server's consent, unlike a pin. A DELETE event that follows for the same id
    // emits sessionDeleted again.
    removeAll(sessionId);
    co_return true;
}

QCoro::Task<void> SessionsController::applyTenantEvent(QString op, QString rowId)
{
    if (op == u"INSERT") {
        // The event carries just an id, so the first page is fetched again to learn the row's
        // contents and place.
        co_await loadInitial();
    } else if (op == u"DELETE") {
        removeAll(rowId);
    } else if (op == u"UPDATE") {
        std::optional<SessionDetail> detail;
        std::exception_ptr failure;
        try {
            detail = co_await m_api.get(rowId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const ClientErrorException& e) {
                // The row vanished between the event and the fetch, so this is treated as a
                // deletion. The handler must stand before the one for KernelApiException, its base
                // class, which would otherwise catch the 404.
                if (e.statusCode() == 404)
                    removeAll(rowId);
                else
                    log().info(QStringLiteral("sessions.update_fetch_failed"), failureFields(e));
            } catch (const KernelApiException& e) {
                // The row stays as it was; the next change or reload brings it up to date.
                log().info(QStringLiteral("sessions.update_fetch_failed"), failureFields(e));
            }
            co_return;
        }
        // Looked up after the fetch. An updated conversation that is not listed leads to a
        // first-page load instead of an insert at a guessed place.
        const qsizetype index = indexOf(rowId);
        if (index >= 0)
            items.replace(index, detail->toSummary());
        else
            co_await loadInitial();
    }
}

QCoro::Task<void> SessionsController::applyTenantEvent(TenantEvent event)
{
    if (event.kind == u"session_changed")
        co_await applyTenantEvent(event.op, event.rowId);
}

} // namespace orvane
