#include "conversation_list_view_model.h"

#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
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
    bool ok = false;
    try {
        ok = co_await action;
    } catch (...) {
        ok = false;
    }
    if (ok || !model)
        co_return;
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

ConversationListViewModel::ConversationListViewModel(SessionsController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_rows(std::make_unique<SessionTileModel>(controller.items))
{
    connect(m_rows.get(), &SessionListModel::countChanged, this, [this] {
        Q_EMIT countChanged();
        Q_EMIT viewChanged();
    });
    connect(&controller.loading, &ObservableBase::changed, this, [this] {
        Q_EMIT loadingChanged();
        Q_EMIT viewChanged();
    });
    connect(&controller.error, &ObservableBase::changed, this, [this] {
        Q_EMIT errorChanged();
        Q_EMIT viewChanged();
    });
    connect(&controller.nextCursor, &ObservableBase::changed, this, &ConversationListViewModel::hasMoreChanged);
}

ConversationListViewModel::~ConversationListViewModel() = default;

ConversationListViewModel* ConversationListViewModel::create(QQmlEngine*, QJSEngine*)
{
    return new ConversationListViewModel(appRegistry().find<SessionsController>());
}

QAbstractItemModel* ConversationListViewModel::rows() const { return m_rows.get(); }
int ConversationListViewModel::count() const { return m_rows->count(); }
bool ConversationListViewModel::loading() const { return m_controller.loading.get(); }
QString ConversationListViewModel::error() const { return m_controller.error.get().value_or(QString()); }
bool ConversationListViewModel::hasMore() const { return m_controller.nextCursor.get().has_value(); }

QString ConversationListViewModel::view() const
{
    return sessionListView(!error().isEmpty(), count(), loading());
}

bool ConversationListViewModel::firstLoad() const { return count() == 0 && loading(); }

void ConversationListViewModel::refresh()
{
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
    if (hasMore() && !loading() && sessionListNearEnd(offset, maxExtent))
        loadMore();
}

void ConversationListViewModel::togglePin(const QString& sessionId)
{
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
    if (title.isEmpty())
        return false;
    QCoro::Task<bool> renaming = m_controller.rename(sessionId, title);
    report(std::move(renaming));
    return true;
}

void ConversationListViewModel::remove(const QString& sessionId)
{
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
