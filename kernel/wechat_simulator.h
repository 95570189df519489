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
    const KernelOptions& m_options;
    QHash<QString, QString> m_botByTenant; // linked channels, per tenant
};

} // namespace kernel
