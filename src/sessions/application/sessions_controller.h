#pragma once

#include "core/observable/observable.h"
#include "sessions/domain/session_summary.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <optional>

namespace orvane {

class AppLocalizations;
class SessionsApi;
struct TenantEvent;

/// The texts of the current language, or null before there is one (English is used then).
using LocalizationsProvider = std::function<const AppLocalizations*()>;

/// Holds the conversation list: pages through it, pins optimistically, renames and deletes,
/// and follows the conversation changes that tenant events report. Failures never clear the
/// list; they set `error` to the text a screen shows.
class SessionsController : public QObject {
    Q_OBJECT
public:
    explicit SessionsController(
        SessionsApi& api, LocalizationsProvider localizations = {}, QObject* parent = nullptr);
    ~SessionsController() override;

    /// Rows in display order. Every change is announced as the rows it inserts, removes, moves
    /// or changes (never as a reset), so a list view keeps its place; see SessionListModel.
    ObservableList<SessionSummary> items;
    ObservableValue<std::optional<QString>> nextCursor;
    ObservableValue<bool> loading { false };
    /// The failure text the list screen shows.
    ObservableValue<std::optional<QString>> error;

    /// The first page (also the pull-to-refresh action). True when it was loaded.
    QCoro::Task<bool> loadInitial();
    /// The next page, when there is one and nothing is loading.
    QCoro::Task<bool> loadMore();
    /// Shown at once; put back when the server refuses.
    QCoro::Task<bool> setPinned(QString sessionId, bool pinned);
    QCoro::Task<bool> rename(QString sessionId, QString title);
    QCoro::Task<bool> softDelete(QString sessionId);

    /// A "session_changed" change of the row `rowId` (the session id): "INSERT", "UPDATE" or "DELETE".
    QCoro::Task<void> applyTenantEvent(QString op, QString rowId);
    /// What the tenant event dispatcher hands over; only "session_changed" events concern the list.
    QCoro::Task<void> applyTenantEvent(TenantEvent event);

    /// The failure of the last operation that failed, for callers that need its kind (the
    /// command-line client's exit status); null when none has failed yet.
    [[nodiscard]] std::exception_ptr lastFailure() const { return m_lastFailure; }

    /// Pinned rows first, then by last activity, newest first (timestamp texts compared as text).
    [[nodiscard]] static QList<SessionSummary> sorted(QList<SessionSummary> rows);

Q_SIGNALS:
    /// A conversation is gone: deleted here, or reported deleted by the server.
    void sessionDeleted(const QString& sessionId);

private:
    class LoadScope;
    /// Sets `error` from a failure of the REST family (`fixedText` when given, else the
    /// failure's own text) and logs `event`; any other failure is rethrown.
    void fail(std::exception_ptr failure, const QString& event, const QString& fixedText = {});
    [[nodiscard]] qsizetype indexOf(const QString& sessionId) const;
    void removeAll(const QString& sessionId);
    /// Puts the rows back in display order after the row at `index` changed its pin.
    void resort(qsizetype index);
    [[nodiscard]] const AppLocalizations& texts() const;

    SessionsApi& m_api;
    LocalizationsProvider m_localizations;
    std::exception_ptr m_lastFailure;
    /// Counts first-page loads: a page that arrives after a newer first-page load started is
    /// stale and dropped, so an older answer never replaces a newer list.
    quint64 m_generation = 0;
    int m_loadsRunning = 0;
};

} // namespace orvane
