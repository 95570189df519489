/*
 * Drives the linking of a WeChat channel as a small state machine held in observable values. User
 * requests only send events; the answers come back through apply as a QR code, a status or a
 * configuration and move the phase. Failures share one path back to Disconnected, with a text to
 * show.
 */
#include "wechat/application/wechat_connect_flow.h"

#include "core/logging/orvane_logger.h"
#include "realtime/client_event.h"
#include "transport/live_transport.h"

namespace orvane {

namespace {
// The same context is repeated as a literal in each QT_TRANSLATE_NOOP, where the extraction tool
// needs it; the two must stay equal or translations are not found.
const char* const kContext = "WeChat";
} // namespace

WechatConnectFlow::WechatConnectFlow(LiveTransport& transport, LocalizationsProvider texts, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_texts(std::move(texts))
{
    // Connected for this object's whole life, so server events change the state even when nothing
    // was requested here.
    connect(&transport, &LiveTransport::eventReceived, this, &WechatConnectFlow::apply);
}

const AppLocalizations& WechatConnectFlow::texts() const
{
    // The provider is asked for each text rather than once, so a changed language applies from the
    // next message.
    return AppLocalizations::orEnglish(m_texts ? m_texts() : nullptr);
}

QString WechatConnectFlow::startFailureText() const
{
    return texts().text(kContext, QT_TRANSLATE_NOOP("WeChat", "Couldn't start the connection. Tap to try again."));
}

void WechatConnectFlow::fail(const QString& message)
{
    connecting.set(false);
    qrContent.set(std::nullopt);
    errorText.set(message);
    // Set last, so code reacting to the phase finds the message in place and the old code gone.
    phase.set(Phase::Disconnected);
}

void WechatConnectFlow::requestConnect()
{
    // A second tap is ignored until an answer, a failure or a disconnect clears the flag.
    if (connecting.get())
        return;
    connecting.set(true);
    errorText.set(std::nullopt);
    try {
        const ClientEvent init = WechatConnectInitEvent {};
        m_transport.send(init);
    } catch (const TransportNotConnected&) {
        OrvaneLogger::root().warn(QStringLiteral("wechat.connect_not_connected"));
        // Clears the flag set above; otherwise later taps would be ignored.
        fail(startFailureText());
    }
}

void WechatConnectFlow::disconnectChannel()
{
    try {
        WechatConfigUpdateEvent update;
        update.botId = botId.get();
        update.enabled = false;
        const ClientEvent event = update;
        m_transport.send(event);
    } catch (const TransportNotConnected&) {
        OrvaneLogger::root().warn(QStringLiteral("wechat.disconnect_not_connected"));
        // Nothing was sent, so the phase stays as it was and the user gets a notice instead of an
        // error state.
        Q_EMIT noticeRequested(texts().text(kContext, QT_TRANSLATE_NOOP("WeChat", "Couldn't reach the server. Try again.")));
        return;
    }
    connecting.set(false);
    phase.set(Phase::Disconnected);
}

void WechatConnectFlow::apply(const ServerEvent& event)
{
    if (const auto* ready = std::get_if<WechatQrcodeReadyEvent>(&event)) {
        // An empty code or one no QR code can hold would show a blank square: the link
        // cannot start.
        const qsizetype bytes = ready->qrcodeImgContent.toUtf8().size();
        // Measured in UTF-8 bytes, not characters: "é" is one QChar but counts as two.
        if (bytes == 0 || bytes > maxQrBytes) {
            OrvaneLogger::root().warn(QStringLiteral("wechat.qr_unusable"), { { QStringLiteral("bytes"), qint64(bytes) } });
            fail(startFailureText());
            return;
        }
        // Stored before the phase changes, so a view entering Scanning already has a code to draw.
        qrContent.set(ready->qrcodeImgContent);
        connecting.set(false);
        errorText.set(std::nullopt);
        phase.set(Phase::Scanning);
        return;
    }
    if (const auto* status = std::get_if<WechatConnectionStatusEvent>(&event)) {
        const QString& value = status->status;
        // Both statuses leave qrContent alone, so the code already shown stays.
        if (value == u"scanning" || value == u"awaiting_owner") {
            connecting.set(false);
            errorText.set(std::nullopt);
            phase.set(Phase::Scanning);
        } else if (value == u"ready") {
            connecting.set(false);
            errorText.set(std::nullopt);
            phase.set(Phase::Ready);
        } else if (value == u"expired") {
            fail(texts().text(kContext, QT_TRANSLATE_NOOP("WeChat", "Session expired - re-scan to reconnect.")));
        } else if (value == u"error") {
            fail(startFailureText());
        }
        // A status not matched above changes nothing.
        return;
    }
    if (const auto* config = std::get_if<WechatConfigEvent>(&event)) {
        // Set before Ready, because disconnectChannel sends this id back to name the bot to
        // disable.
        botId.set(config->botId);
        connecting.set(false);
        phase.set(Phase::Ready);
    }
}

} // namespace orvane
