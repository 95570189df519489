#pragma once

#include <QColor>

namespace orvane {

/// Text colour for a background: near-white on dark, near-black on light. The background's
/// alpha is ignored, so a translucent tint is judged by its hue alone.
[[nodiscard]] QColor resolveReadableForegroundColor(const QColor& background);

/// `color` moved toward opaque white by `amount` (clamped to 0..1), alpha included.
[[nodiscard]] QColor mix(const QColor& color, qreal amount);

/// Per-channel linear interpolation (alpha included), each channel kept within 0..255 so
/// an overshooting curve never wraps.
[[nodiscard]] QColor lerpColor(const QColor& from, const QColor& to, qreal t);

/// The same colour with its alpha replaced by `alpha` (0..1).
[[nodiscard]] QColor withAlpha(const QColor& color, qreal alpha);

} // namespace orvane
