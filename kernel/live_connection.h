#pragma once

#include "auth_service.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <optional>

namespace kernel {

struct KernelOptions;

// One WebSocket client: its socket, the identity it authenticated as, and the conversations whose
// live events it follows.
class LiveConnection : public QObject {
    Q_OBJECT

public:
    LiveConnection(
        std::unique_ptr<QWebSocket> socket, const KernelOptions& options, QObject* parent = nullptr);
    ~LiveConnection() override;

    void send(const QJsonObject& event);
    void sendText(const QString& text);
    void sendError(
        const QString& code, const QString& message, const QString& sessionId = QString());
    // Sends "invalid_token" and closes: the client refreshes and connects again.
    void rejectToken(const QString& message);
    void close();

    void setPrincipal(const Principal& principal);
    [[nodiscard]] const std::optional<Principal>& principal() const { return m_principal; }
    [[nodiscard]] QSet<QString>& followed() { return m_followed; }
    [[nodiscard]] bool isOpen() const { return m_socket && m_open; }

Q_SIGNALS:
    void textReceived(const QString& text);
    void binaryReceived();
    void closed();

private:
    void setIncomingLimit(quint64 bytes);

    std::unique_ptr<QWebSocket> m_socket;
    const KernelOptions& m_options;
    std::optional<Principal> m_principal;
    QSet<QString> m_followed;
    QTimer m_expiry;
    QTimer m_authDeadline;
    bool m_open = true;
};

} // namespace kernel
