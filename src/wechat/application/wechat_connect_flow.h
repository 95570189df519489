#pragma once

#include "core/observable/observable.h"
#include "l10n/app_localizations.h"
#include "realtime/server_event.h"

#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

class LiveTransport;

/// Linking the tenant's agent to WeChat, over the live connection: ask for a QR code, follow
/// the server's statuses until the channel is ready, and switch it off again. One flow lives
/// as long as the screen that shows it, so each visit starts disconnected.
class WechatConnectFlow : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        Disconnected,
        Scanning,
        Ready
    };

    /// The most a QR code holds: 2,331 bytes at version 40 with medium error correction.
    static constexpr qsizetype maxQrBytes = 2331;

    explicit WechatConnectFlow(LiveTransport& transport, LocalizationsProvider texts = {}, QObject* parent = nullptr);

    ObservableValue<Phase> phase { Phase::Disconnected };
    /// The text to draw as the QR code, from the last code the server sent.
    ObservableValue<std::optional<QString>> qrContent;
    ObservableValue<std::optional<QString>> botId;
    /// A connect request waits for its first answer.
    ObservableValue<bool> connecting { false };
    /// The message of the disconnected card.
    ObservableValue<std::optional<QString>> errorText;

    /// Asks the server for a QR code. Ignored while a request waits. Without an open
    /// connection nothing waits: the disconnected card says the connection could not start.
    void requestConnect();
    /// Switches the channel off and shows the disconnected card at once. Without an open
    /// connection nothing changes and `noticeRequested` says so.
    void disconnectChannel();
    /// Applies one server event; events of other features change nothing.
    void apply(const ServerEvent& event);

Q_SIGNALS:
    void noticeRequested(const QString& message);

private:
    void fail(const QString& message);
    [[nodiscard]] QString startFailureText() const;
    [[nodiscard]] const AppLocalizations& texts() const;

    LiveTransport& m_transport;
    LocalizationsProvider m_texts;
};

} // namespace orvane
