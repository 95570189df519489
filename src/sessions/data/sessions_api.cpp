/*
 * Turns conversation operations into single HTTP requests: KernelApiEndpoints supplies the path,
 * the shared client sends it, and fromJson() reads any record that comes back. Nothing is caught
 * or retried here, so client and parsing failures reach whoever awaits the task.
 */
#include "sessions/data/sessions_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QJsonObject>

namespace orvane {

SessionsApi::SessionsApi(KernelApiHttpClient& client)
    : m_client(client)
{
}

QCoro::Task<SessionListPage> SessionsApi::list(std::optional<QString> cursor)
{
    // The path is a local, so it lives in the coroutine frame until the request has ended.
    const QString path = KernelApiEndpoints::sessionsList(cursor.value_or(QString()));
    const QJsonObject body = co_await m_client.getJson(path);
    co_return SessionListPage::fromJson(body);
}

QCoro::Task<SessionDetail> SessionsApi::get(QString sessionId)
{
    const QString path = KernelApiEndpoints::sessionById(sessionId);
    const QJsonObject body = co_await m_client.getJson(path);
    co_return SessionDetail::fromJson(body);
}

QCoro::Task<void> SessionsApi::rename(QString sessionId, QString title)
{
    const QString path = KernelApiEndpoints::sessionById(sessionId);
    // Carries just the member to change; setPinned() patches the same path with a different
    // member.
    QJsonObject body;
    body.insert(u"title", title);
    co_await m_client.patchJson(path, body);
}

QCoro::Task<void> SessionsApi::setPinned(QString sessionId, bool pinned)
{
    const QString path = KernelApiEndpoints::sessionById(sessionId);
    QJsonObject body;
    body.insert(u"pinned", pinned);
    co_await m_client.patchJson(path, body);
}

QCoro::Task<void> SessionsApi::softDelete(QString sessionId)
{
    const QString path = KernelApiEndpoints::sessionById(sessionId);
    co_await m_client.deletePath(path);
}

} // namespace orvane
