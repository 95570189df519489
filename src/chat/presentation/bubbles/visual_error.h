#pragma once

#include "chat/domain/chat_message.h"
#include "richtext/visuals/visual_package.h"

#include <QString>

#include <optional>

namespace orvane::bubbles {

/// Why an interactive visual is shown as an error card instead.
enum class VisualErrorReason {
    schemaInvalid,
    unsupportedKind,
    runtimeMismatch,
    forbiddenOrigin,
    runtimeError,
    bridgeTimeout
};

/// A refused package is shown with the reason of the same name.
[[nodiscard]] VisualErrorReason mapRejection(visuals::VisualPackageRejection rejection);

/// The error card's title ("Graphic format unrecognised", …).
[[nodiscard]] QString visualErrorTitle(VisualErrorReason reason);

/// "VisualErrorReason.runtimeError", the reason as "Copy details" writes it.
[[nodiscard]] QString visualErrorReasonName(VisualErrorReason reason);

/// What "Copy details" puts on the clipboard: "reason=" + name + " details=" + details.
[[nodiscard]] QString visualErrorDetails(VisualErrorReason reason, const QString& details);

/// The visual package a message stands for: the package JSON it carries (the inside of a
/// "visualpackage" fence in it, else all of it), else a well-formed fence in its text.
struct BubbleVisual {
    QString packageJson; ///< the text that was parsed
    std::optional<VisualErrorReason> error; ///< set when the package was refused
};

/// None when the message is an ordinary bubble: no package, or a fence in the text that does
/// not parse (the Markdown view shows that one). A refused package a tool returned is an error.
[[nodiscard]] std::optional<BubbleVisual> bubbleVisualOf(const ChatMessage& message);

} // namespace orvane::bubbles
