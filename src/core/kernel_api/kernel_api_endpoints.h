#pragma once

#include <QString>

namespace orvane {

/// Every REST path of the backend. Identifiers are percent-encoded as one path segment (an
/// empty one or one of only "." or ".." throws ClientErrorException); query values are
/// percent-encoded and appear in the order listed.
namespace KernelApiEndpoints {
inline const QString authLogin = QStringLiteral("/v1/auth/login");
inline const QString authSignup = QStringLiteral("/v1/auth/signup");
inline const QString authRefresh = QStringLiteral("/v1/auth/refresh");
inline const QString authLogout = QStringLiteral("/v1/auth/logout");
inline const QString authMe = QStringLiteral("/v1/auth/me");
inline const QString me = QStringLiteral("/v1/me");
inline const QString mePassword = QStringLiteral("/v1/me/password");
inline const QString meUsage = QStringLiteral("/v1/me/usage");
inline const QString adminIdentities = QStringLiteral("/v1/admin/identities");
/// Requests under this prefix are never repeated after a token refresh.
inline const QString authPrefix = QStringLiteral("/v1/auth/");

enum class TranscriptDirection {
    After,
    Before
};

[[nodiscard]] QString sessionsList(const QString& cursor = {});
[[nodiscard]] QString sessionById(const QString& sessionId);
[[nodiscard]] QString sessionTranscript(
    const QString& sessionId, const QString& cursor = {}, TranscriptDirection direction = TranscriptDirection::After);
[[nodiscard]] QString adminIdentityById(const QString& identityId);
[[nodiscard]] QString adminIdentityPassword(const QString& identityId);
[[nodiscard]] QString adminIdentityRole(const QString& identityId);
} // namespace KernelApiEndpoints

} // namespace orvane
