#pragma once

#include "realtime/server_event.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

namespace orvane {

/// The latest status of every MCP server, one map per server in order of first report:
/// "name", "status" and, only when the last report carried one, "error". Global, not per
/// conversation.
class McpStatusController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] const QList<QVariantMap>& statuses() const { return m_statuses; }

    /// Records one report, replacing the earlier map of the same server in place.
    void apply(const McpStatusEvent& event);

Q_SIGNALS:
    void statusesChanged();

private:
    QList<QVariantMap> m_statuses;
};

} // namespace orvane
