/*
 * Presents the conversation list to a QML screen and passes its actions on to SessionsController.
 * Rows flow from the controller's `items` through SessionTileModel into SessionFilterModel, which
 * is what the view sees. Changes in the controller or in the filtered rows lead to followFilter(),
 * which compares match count, search state and view name with the last reported ones and signals
 * the differences. It also requests further pages while a filter has too few matches. Actions run
 * as detached coroutines, and their failures come back through actionFailed.
 */
#include "conversation_list_view_model.h"

#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "session_filter_model.h"
#include "session_row_text.h"
#include "session_tile_model.h"
#include "sessions/application/sessions_controller.h"

#include <QCoroTask>
#include <QPointer>

namespace orvane {

namespace {

/// Waits for a row action; when it fails, the model reports the controller's failure text.
QCoro::Task<void> reportFailure(
    QPointer<ConversationListViewModel> model, SessionsController* controller, QCoro::Task<bool> action)
{
    // No caller awaits this coroutine, so an exception of any type has to end here and counts as a
    // failed action.
    bool ok = false;
    try {
        ok = co_await action;
    } catch (...) {
        ok = false;
    }
    // The model may have been destroyed during the wait, in which case the QPointer is null.
    if (ok || !model)
        co_return;
    // Empty when the action failed without a message, such as a pin for a row that is no longer
    // listed; nothing is reported then.
    const std::optional<QString> message = controller->error.get();
    if (message && !message->isEmpty())
        Q_EMIT model->actionFailed(*message);
}

/// Runs a page load to its end; its failure is already the controller's `error`.
QCoro::Task<void> runLoad(QCoro::Task<bool> load)
{
    try {
        co_await load;
    } catch (...) {
        // Not a failure of the REST family: nothing the screen can show.
    }
}

} // namespace

// The filter model is built on *m_rows, so m_rows must be declared before m_matches: members are
// initialised in declaration order.
ConversationListViewModel::ConversationListViewModel(SessionsController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_rows(std::make_unique<SessionTileModel>(controller.items))
    , m_matches(std::make_unique<SessionFilterModel>(*m_rows))
{
    connect(m_rows.get(), &SessionListModel::countChanged, this, [this] {
        Q_EMIT countChanged();
        Q_EMIT viewChanged();
    });
    connect(&controller.loading, &ObservableBase::changed, this, [this] {
        Q_EMIT loadingChanged();
        Q_EMIT viewChanged();
        // A load sets `loading` to false as its last step, so this call sees the new rows and
        // cursor and can decide whether to search on.
        followFilter();
    });
    connect(&controller.error, &ObservableBase::changed, this, [this] {
        Q_EMIT errorChanged();
        Q_EMIT viewChanged();
        followFilter();
    });
    connect(&controller.nextCursor, &ObservableBase::changed, this, [this] {
        Q_EMIT hasMoreChanged();
        followFilter();
    });
    // These two signals share one signature and fit in a loop; the reset and layout signals differ
    // and are connected one by one.
    for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(m_matches.get(), signal, this, &ConversationListViewModel::followFilter);
    connect(m_matches.get(), &QAbstractItemModel::modelReset, this, &ConversationListViewModel::followFilter);
    connect(m_matches.get(), &QAbstractItemModel::layoutChanged, this, &ConversationListViewModel::followFilter);
    // Starting values for followFilter(), so that its first run does not report a state that was
    // there from the beginning.
    m_lastMatchCount = matchCount();
    m_lastView = view();
}

ConversationListViewModel::~ConversationListViewModel() = default;

ConversationListViewModel* ConversationListViewModel::create(QQmlEngine*, QJSEngine*)
{
    return new ConversationListViewModel(appRegistry().find<SessionsController>());
}

QAbstractItemModel* ConversationListViewModel::rows() const { return m_matches.get(); }
int ConversationListViewModel::count() const { return m_rows->count(); }
bool ConversationListViewModel::loading() const { return m_controller.loading.get(); }
QString ConversationListViewModel::error() const { return m_controller.error.get().value_or(QString()); }
bool ConversationListViewModel::hasMore() const { return m_controller.nextCursor.get().has_value(); }

QString ConversationListViewModel::view() const
{
    const QString shown = sessionListView(!error().isEmpty(), count(), loading());
    // "noMatch" replaces "list" only once the search has ended. While further pages may still
    // bring a match, the view stays "list".
    if (shown == u"list" && m_matches->filtering() && matchCount() == 0 && !searching() && !loading())
        return QStringLiteral("noMatch");
    return shown;
}

QString ConversationListViewModel::filterText() const { return m_matches->filterText(); }

void ConversationListViewModel::setFilterText(const QString& text)
{
    const QString before = m_matches->filterText();
    m_matches->setFilterText(text);
    // Compares what the model stored, not the argument, so input that leaves the stored text the
    // same emits nothing.
    if (m_matches->filterText() == before)
        return;
    Q_EMIT filterTextChanged();
    // Needed even if no row came or went: the new text may switch filtering on with the same
    // matches and thereby start a search.
    followFilter();
}

int ConversationListViewModel::matchCount() const { return m_matches->rowCount(); }

bool ConversationListViewModel::searching() const
{
    // Stops at enough matches, at the last page, or at an error. Without the error condition, a
    // failing page would be requested over and over.
    return m_matches->filtering() && matchCount() < kSessionFilterWantedMatches && hasMore() && error().isEmpty();
}

void ConversationListViewModel::followFilter()
{
    if (const int matches = matchCount(); matches != m_lastMatchCount) {
        // Stored before the signal, so a handler that leads back here finds the new value and does
        // not emit it twice.
        m_lastMatchCount = matches;
        Q_EMIT matchCountChanged();
    }
    if (const bool now = searching(); now != m_lastSearching) {
        m_lastSearching = now;
        Q_EMIT searchingChanged();
    }
    if (const QString shown = view(); shown != m_lastView) {
        m_lastView = shown;
        Q_EMIT viewChanged();
    }
    // The next page is asked for once the current step is over, not inside the change that
    // ended the last load.
    if (m_lastSearching && !loading() && !m_searchQueued) {
        // One step can bring several signals, for rows, cursor and loading; the flag lets them
        // queue a single request.
        m_searchQueued = true;
        // With `this` as context, Qt drops the queued call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] {
                m_searchQueued = false;
                // Checked again because the filter may have been cleared or another load started
                // since the call was queued.
                if (searching() && !loading())
                    loadMore();
            },
            Qt::QueuedConnection);
    }
}

// A refresh over rows already shown is not a first load.
bool ConversationListViewModel::firstLoad() const { return count() == 0 && loading(); }

void ConversationListViewModel::refresh()
{
    // Held in a named variable for the reason given in report(). Dropping the task afterwards does
    // not cancel the load.
    QCoro::Task<bool> load = m_controller.loadInitial();
    runLoad(std::move(load));
}

void ConversationListViewModel::loadMore()
{
    QCoro::Task<bool> load = m_controller.loadMore();
    runLoad(std::move(load));
}

void ConversationListViewModel::scrolled(double offset, double maxExtent)
{
    // Scroll events come in quick succession, and the loading check keeps them from asking for
    // another page while one is on its way.
    if (hasMore() && !loading() && sessionListNearEnd(offset, maxExtent))
        loadMore();
}

void ConversationListViewModel::togglePin(const QString& sessionId)
{
    // Stays empty when the id is not listed, which differs from a listed row that is unpinned;
    // only the latter can be toggled.
    std::optional<bool> pinned;
    for (const SessionSummary& row : m_controller.items.items()) {
        if (row.sessionId == sessionId)
            pinned = row.pinned;
    }
    if (!pinned)
        return;
    QCoro::Task<bool> pin = m_controller.setPinned(sessionId, !*pinned);
    report(std::move(pin));
}

bool ConversationListViewModel::rename(const QString& sessionId, const QString& text)
{
    const QString title = text.trimmed();
    // "  Trip  " is sent as "Trip", while blanks alone send nothing. A true result means the
    // request was started, not that the server accepted it.
    if (title.isEmpty())
        return false;
    QCoro::Task<bool> renaming = m_controller.rename(sessionId, title);
    report(std::move(renaming));
    return true;
}

void ConversationListViewModel::remove(const QString& sessionId)
{
    // The row stays visible until the server confirms; a refusal arrives later through
    // actionFailed.
    QCoro::Task<bool> deleting = m_controller.softDelete(sessionId);
    report(std::move(deleting));
}

void ConversationListViewModel::report(QCoro::Task<bool> action)
{
    // Named, not built in the call: GCC 12 destroys a temporary argument of a coroutine twice.
    QPointer<ConversationListViewModel> self(this);
    reportFailure(self, &m_controller, std::move(action));
}

} // namespace orvane
