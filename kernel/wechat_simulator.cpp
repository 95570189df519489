/*
 * Plays the server's side of linking a tenant over one live connection and remembers who linked
 * it. connectInit answers at once with a code, then timers send the progress events, and a "ready"
 * outcome stores a Link under the tenant's id. configUpdate reads that same table to drop the link
 * or report its config, after mayManage has compared the caller with the stored owner. The table
 * lives in memory alone, so links last no longer than the simulator.
 */
#include "wechat_simulator.h"

#include "kernel_options.h"
#include "live_connection.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

QJsonObject status(bool connected, const QString& state) {
    return QJsonObject { { u"type"_s, u"wechat_connection_status"_s },
        { u"connected"_s, connected }, { u"status"_s, state } };
}

} // namespace

WechatSimulator::WechatSimulator(const KernelOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options) { }

void WechatSimulator::connectInit(LiveConnection* connection) {
    const QString tenantId = connection->principal()->identity.tenantId;
    const QString code = QUuid::createUuid().toString(QUuid::Id128);
    connection->send(QJsonObject {
        { u"type"_s, u"wechat_qrcode_ready"_s },
        { u"qrcode"_s, code },
        { u"qrcodeImgContent"_s, u"https://wechat.orvane.test/link?code=%1"_s.arg(code) },
    });

    // Steps are paced like a person scanning; with --stream-rate 0 (tests) they come quickly.
    const int stepMs = m_options.streamRate > 0 ? 1500 : 50;
    const QString outcome = m_options.wechatOutcome;
    QPointer<LiveConnection> target(connection);
    // The action runs only if the connection still exists and is open when the timer fires: the
    // QPointer turns null once the connection is destroyed, and `this` as context cancels the call
    // if the simulator goes first.
    auto later = [this, target](int ms, std::function<void(LiveConnection*)> action) {
        QTimer::singleShot(ms, this, [target, action = std::move(action)] {
            if (target && target->isOpen())
                action(target);
        });
    };
    // The delays count from this call, not from one another: with 1500 ms steps the events come
    // after 1.5, 3 and 4.5 seconds.
    later(stepMs, [](LiveConnection* c) { c->send(status(false, u"scanning"_s)); });
    later(2 * stepMs, [](LiveConnection* c) { c->send(status(false, u"awaiting_owner"_s)); });
    const QString ownerId = connection->principal()->identity.id;
    later(3 * stepMs, [this, outcome, tenantId, ownerId](LiveConnection* c) {
        if (outcome != u"ready"_s) {
            c->send(status(false, outcome));
            return;
        }
        const QString botId = u"bot-"_s + QUuid::createUuid().toString(QUuid::Id128).left(10);
        // Stored before "ready" is sent, so a config update sent in response finds the link.
        m_linkByTenant.insert(tenantId, Link { botId, ownerId });
        c->send(status(true, u"ready"_s));
        if (onLinked)
            onLinked(c);
        c->send(QJsonObject { { u"type"_s, u"wechat_config"_s }, { u"botId"_s, botId },
            { u"allowlist"_s, QString() }, { u"enabled"_s, true },
            { u"ownerFromUserId"_s, u"wxid_demo_owner"_s } });
    });
}

void WechatSimulator::configUpdate(LiveConnection* connection, const QJsonObject& event) {
    const QJsonValue enabled = event.value(u"enabled"_s);
    const QJsonValue botId = event.value(u"botId"_s);
    // `enabled` is required, while `botId` may be absent or null; the reply takes its id from the
    // stored link.
    if (!enabled.isBool() || (!botId.isUndefined() && !botId.isNull() && !botId.isString())) {
        connection->sendError(
            u"invalid_event"_s, u"\"enabled\" must be a boolean and \"botId\" a string"_s);
        return;
    }
    const QString tenantId = connection->principal()->identity.tenantId;
    const auto link = m_linkByTenant.constFind(tenantId);
    if (link != m_linkByTenant.cend() && !mayManage(connection, *link)) {
        connection->sendError(u"forbidden"_s,
            u"Only the member who linked WeChat or a tenant administrator can manage the link"_s);
        return;
    }
    // Disabling also works with no link stored: remove then does nothing and the client still gets
    // "disconnected".
    if (!enabled.toBool()) {
        m_linkByTenant.remove(tenantId);
        connection->send(status(false, u"disconnected"_s));
        return;
    }
    // Enabling cannot create a link; only a completed connectInit does.
    if (link == m_linkByTenant.cend()) {
        connection->send(status(false, u"error"_s));
        return;
    }
    connection->send(QJsonObject { { u"type"_s, u"wechat_config"_s }, { u"botId"_s, link->botId },
        { u"allowlist"_s, QString() }, { u"enabled"_s, true },
        { u"ownerFromUserId"_s, u"wxid_demo_owner"_s } });
}

bool WechatSimulator::mayManage(LiveConnection* connection, const Link& link) const {
    const Principal& who = *connection->principal();
    return who.identity.id == link.ownerId || who.isAdmin();
}

} // namespace kernel
