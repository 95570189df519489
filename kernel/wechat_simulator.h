#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <functional>

namespace kernel {

class LiveConnection;
struct KernelOptions;

// Simulates linking a tenant's agent to WeChat: a QR code, then "scanning", "awaiting_owner",
// and "ready" with the channel's config (or "expired" / "error", per --wechat-outcome).
class WechatSimulator : public QObject {
    Q_OBJECT

public:
    WechatSimulator(const KernelOptions& options, QObject* parent = nullptr);

    void connectInit(LiveConnection* connection);
    // Called when a link becomes ready, to open the channel's conversation.
    std::function<void(LiveConnection*)> onLinked;
    void configUpdate(LiveConnection* connection, const QJsonObject& event);

private:
    struct Link {
        QString botId;
        QString ownerId; // the identity that linked it
    };
    // Its owner or a tenant administrator; anyone else gets an error event.
    [[nodiscard]] bool mayManage(LiveConnection* connection, const Link& link) const;

    const KernelOptions& m_options;
    QHash<QString, Link> m_linkByTenant; // the tenant's agent is what is linked
};

} // namespace kernel
