/*
 * Keeps one status map per server name and signals after each applied report.
 */
#include "realtime/mcp_status_controller.h"

namespace orvane {

using namespace Qt::StringLiterals;

void McpStatusController::apply(const McpStatusEvent& event)
{
    QVariantMap status { { u"name"_s, event.server }, { u"status"_s, event.status } };
    if (event.error)
        status.insert(u"error"_s, *event.error);

    for (QVariantMap& existing : m_statuses) {
        if (existing.value(u"name"_s).toString() == event.server) {
            // The whole map is replaced, so an earlier "error" disappears when the new report has
            // none.
            existing = std::move(status);
            Q_EMIT statusesChanged();
            return;
        }
    }
    m_statuses.append(std::move(status));
    Q_EMIT statusesChanged();
}

} // namespace orvane
