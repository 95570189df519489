/*
 * Passes tenant-wide server events on to the registered listeners. One connection to the transport
 * receives every event; a lambda looks at the event's type, then its kind, and calls the matching
 * list in the order of registration. The connection handle is also the started flag, so start and
 * stop can alternate.
 */
#include "transport/tenant_event_dispatcher.h"

#include "transport/live_transport.h"

namespace orvane {

TenantEventDispatcher::TenantEventDispatcher(LiveTransport& transport, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
{
}

void TenantEventDispatcher::start()
{
    if (m_subscription)
        return;
    // The lists are read anew at each event. A listener must not add to the list being walked,
    // since a growing vector invalidates the loop's iterators.
    m_subscription = connect(&m_transport, &LiveTransport::eventReceived, this, [this](const ServerEvent& event) {
        if (const auto* tenant = std::get_if<TenantEvent>(&event)) {
            if (tenant->kind == u"session_changed") {
                for (const auto& listener : m_sessionChanged)
                    listener(tenant->rowId, tenant->op);
            } else if (tenant->kind == u"transcript_appended" && tenant->sessionId) {
                for (const auto& listener : m_transcriptAppended)
                    listener(*tenant->sessionId, tenant->rowId);
            }
        } else if (const auto* resolved = std::get_if<PermissionResolved>(&event)) {
            for (const auto& listener : m_permissionResolved)
                listener(resolved->sessionId, resolved->requestId, resolved->decision, resolved->source);
        }
    });
}

void TenantEventDispatcher::stop()
{
    disconnect(m_subscription);
    // An empty handle lets a later start connect again.
    m_subscription = {};
}

} // namespace orvane
