#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>

namespace kernel {

class LiveConnection;
struct KernelOptions;

// Simulates linking a tenant's agent to WeChat: a QR code, then "scanning", "awaiting_owner",
// and "ready" with the channel's config (or "expired" / "error", per --wechat-outcome).
class WechatSimulator : public QObject
{
    Q_OBJECT

public:
    WechatSimulator(const KernelOptions &options, QObject *parent = nullptr);

    void connectInit(LiveConnection *connection);
    void configUpdate(LiveConnection *connection, const QJsonObject &event);

private:
    const KernelOptions &m_options;
    QHash<QString, QString> m_botByTenant; // linked channels, per tenant
};

} // namespace kernel
