#pragma once

#include <QString>

#include <chrono>

namespace orvane {

/// The backend every request of the run goes to, and its fixed time limits.
struct KernelApiConfig {
    QString baseUrl;
    std::chrono::milliseconds requestTimeout { std::chrono::seconds(15) };
    std::chrono::milliseconds connectTimeout { std::chrono::seconds(8) };
    std::chrono::milliseconds refreshLeadTime { std::chrono::seconds(60) };
    std::chrono::milliseconds refreshRetryFloor { std::chrono::seconds(5) };

    /// The build's default server, with one trailing "/" removed.
    [[nodiscard]] static KernelApiConfig fromBuild();
    /// The same base with one trailing "/" removed (the rule fromBuild applies).
    [[nodiscard]] static KernelApiConfig withBase(const QString& url);
    /// Same durations, base URL taken as given.
    [[nodiscard]] KernelApiConfig copyWith(const QString& newBaseUrl) const;
    /// "https://…" → "wss://…", "http://…" → "ws://…", anything else unchanged.
    [[nodiscard]] QString toWebSocketBase() const;
};

} // namespace orvane
