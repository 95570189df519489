#pragma once

#include "sessions/domain/session_summary.h"
#include "transport/live_transport.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

/// The chat page's header title: "New conversation" without a conversation, the WeChat
/// channel's name, the title, the first prompt cut to 40 characters, or "Orvane".
[[nodiscard]] QString resolveSessionTitle(
    const std::optional<QString>& activeSessionId, const QList<SessionSummary>& summaries);

/// Whether the composer holds something to send: trimmed text or an image.
[[nodiscard]] bool composerHasSendableContent(const QString& text, bool hasImage);

/// What the connectivity banner shows for the transport's state and last error.
struct ConnectivityBanner {
    enum class Kind {
        None,
        Progress,
        Error
    };
    Kind kind = Kind::None;
    QString text;
    bool retry = false;

    friend bool operator==(const ConnectivityBanner&, const ConnectivityBanner&) = default;
};

[[nodiscard]] ConnectivityBanner connectivityBanner(LiveState state, const std::optional<QString>& lastError);

} // namespace orvane
