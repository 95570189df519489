#pragma once

#include "visual_package.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace orvane::visuals {

// What a visual page says to the host through the handler "orvane_visual": one object with
// the package's "visualId" and a "type" that picks one of these.
struct BridgeReady {
    friend bool operator==(const BridgeReady&, const BridgeReady&) = default;
};
struct BridgeHeight {
    double value = 0; ///< content height in logical pixels
    friend bool operator==(const BridgeHeight&, const BridgeHeight&) = default;
};
struct BridgeScroll {
    double deltaY = 0; ///< a wheel delta in logical pixels
    friend bool operator==(const BridgeScroll&, const BridgeScroll&) = default;
};
struct BridgeEvent {
    QString name;
    QJsonObject payload;
    friend bool operator==(const BridgeEvent&, const BridgeEvent&) = default;
};
struct BridgeError {
    QString message;
    friend bool operator==(const BridgeError&, const BridgeError&) = default;
};
struct BridgeLog {
    QString level;
    QString message;
    friend bool operator==(const BridgeLog&, const BridgeLog&) = default;
};

using BridgeMessage = std::variant<BridgeReady, BridgeHeight, BridgeScroll, BridgeEvent, BridgeError, BridgeLog>;

/// A message and the visual it names.
struct AddressedBridgeMessage {
    QString visualId;
    BridgeMessage message;
    friend bool operator==(const AddressedBridgeMessage&, const AddressedBridgeMessage&) = default;
};

/// The first argument of a handler call as the page sent it. None for anything that is not an
/// object with a string "visualId", an unknown "type", or a required member missing or of the
/// wrong type. An event's payload that is not an object becomes an empty one. Never throws.
[[nodiscard]] std::optional<AddressedBridgeMessage> decodeBridgeMessage(const QJsonValue& argument);

/// The JSON handed to window.OrvaneVisualBoot, its members in the page contract's order:
/// local packages visualId, html, css, js, data, interactions, theme ({}); charts visualId,
/// kind, option, estimatedHeight. Empty for remote packages, which boot themselves.
[[nodiscard]] QByteArray bootPayload(const VisualPackage& package);

/// A reported height within the package's bounds (local packages: minHeight..maxHeight,
/// others 80..1200).
[[nodiscard]] double clampVisualHeight(const VisualPackage& package, double reported);

/// Whether the view follows a new height: changes under 2 px are ignored, so that the page and
/// the view cannot keep resizing each other.
[[nodiscard]] inline bool visualHeightChanges(double current, double next) { return qAbs(next - current) >= 2; }

} // namespace orvane::visuals
