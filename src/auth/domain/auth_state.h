#pragma once

#include "auth/domain/identity.h"

#include <QString>

#include <optional>
#include <variant>

namespace orvane {

/// Before the stored session has been examined.
struct AuthUnknown {
    bool operator==(const AuthUnknown&) const = default;
};

/// A usable session.
struct SignedIn {
    Identity identity;
    QString accessToken;
    bool operator==(const SignedIn&) const = default;
};

/// A refresh is running; the previous identity and token remain usable.
struct Refreshing {
    SignedIn previous;
    bool operator==(const Refreshing&) const = default;
};

/// No session; the reason, when present, is why the session ended.
struct SignedOut {
    std::optional<QString> reason;
    bool operator==(const SignedOut&) const = default;
};

using AuthState = std::variant<AuthUnknown, SignedIn, Refreshing, SignedOut>;

/// The usable session of a state: SignedIn itself, or the one a refresh is renewing.
[[nodiscard]] inline const SignedIn* currentSession(const AuthState& state)
{
    if (const auto* signedIn = std::get_if<SignedIn>(&state))
        return signedIn;
    if (const auto* refreshing = std::get_if<Refreshing>(&state))
        return &refreshing->previous;
    return nullptr;
}

[[nodiscard]] inline std::optional<QString> currentToken(const AuthState& state)
{
    const SignedIn* session = currentSession(state);
    return session ? std::optional<QString>(session->accessToken) : std::nullopt;
}

[[nodiscard]] inline std::optional<Identity> currentIdentity(const AuthState& state)
{
    const SignedIn* session = currentSession(state);
    return session ? std::optional<Identity>(session->identity) : std::nullopt;
}

/// The session could be renewed; here is the new access token.
struct RefreshOk {
    QString accessToken;
    bool operator==(const RefreshOk&) const = default;
};

/// The session cannot be renewed: "no_refresh_token", "boot_identity_fetch_failed" or
/// "http_" + status.
struct RefreshAuthRejected {
    QString reason;
    bool operator==(const RefreshAuthRejected&) const = default;
};

/// A failure that may pass; the session is kept.
struct RefreshTransientError {
    bool operator==(const RefreshTransientError&) const = default;
};

using RefreshOutcome = std::variant<RefreshOk, RefreshAuthRejected, RefreshTransientError>;

} // namespace orvane
