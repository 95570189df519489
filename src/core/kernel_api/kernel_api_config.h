#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace orvane {

/// The backend every request of the run goes to, and its fixed time limits.
struct KernelApiConfig {
    QString baseUrl;
    std::chrono::milliseconds requestTimeout { std::chrono::seconds(15) };
    std::chrono::milliseconds connectTimeout { std::chrono::seconds(8) };
    std::chrono::milliseconds refreshLeadTime { std::chrono::seconds(60) };
    std::chrono::milliseconds refreshRetryFloor { std::chrono::seconds(5) };
    /// The largest REST answer body read; a larger one fails the request.
    qint64 maxReplyBytes = 8 * 1024 * 1024;
    /// The largest WebSocket frame and message taken; a larger one closes the socket.
    qint64 maxMessageBytes = 16 * 1024 * 1024;

    /// The build's default server, with one trailing "/" removed.
    [[nodiscard]] static KernelApiConfig fromBuild();
    /// The same base with one trailing "/" removed (the rule fromBuild applies).
    [[nodiscard]] static KernelApiConfig withBase(const QString& url);
    /// Same durations, base URL taken as given.
    [[nodiscard]] KernelApiConfig copyWith(const QString& newBaseUrl) const;
    /// "https://…" → "wss://…", "http://…" → "ws://…", anything else unchanged.
    [[nodiscard]] QString toWebSocketBase() const;
    /// Whether passwords and conversations would cross the network in clear to this server:
    /// an http address whose host is not this machine (localhost, 127.0.0.0/8, ::1).
    [[nodiscard]] static bool isUnencryptedRemote(const QString& url);
};

} // namespace orvane
