#pragma once

#include <QColor>
#include <QPointF>
#include <QStringView>
#include <optional>

namespace orvane {

class OrvaneShellTokens;

/// The four button kinds; all share one painted surface with per-kind state rules.
enum class ButtonVariant {
    Filled,
    Outlined,
    Text,
    Icon
};

[[nodiscard]] std::optional<ButtonVariant> parseButtonVariant(QStringView name);

/// Interaction states a button hands to its surface.
struct ButtonStates {
    bool hovered = false;
    bool focused = false;
    bool pressed = false;
    bool disabled = false;
};

/// What the surface paints behind a button's content: a rounded box with a 1-pixel border and,
/// for enabled filled buttons, one shadow.
struct ButtonSurface {
    QColor background;
    QColor border;
    bool hasShadow = false;
    QColor shadowColor;
    QPointF shadowOffset;
    qreal shadowBlur = 0;
};

/// Size rules of a button kind.
struct ButtonMetrics {
    qreal horizontalPadding = 0;
    qreal verticalPadding = 0;
    qreal minimumWidth = 0;
    qreal minimumHeight = 0;
};

inline constexpr qreal kButtonCornerRadius = 5;

[[nodiscard]] ButtonSurface buttonSurface(
    ButtonVariant variant, ButtonStates states, bool dark, const OrvaneShellTokens& tokens);

/// Label and icon colour of a button.
[[nodiscard]] QColor buttonForeground(
    ButtonVariant variant, bool disabled, bool dark, const OrvaneShellTokens& tokens);

/// Translucent wash over the surface; pressed wins over hovered.
[[nodiscard]] QColor buttonOverlay(ButtonVariant variant, bool pressed, bool hovered);

[[nodiscard]] ButtonMetrics buttonMetrics(ButtonVariant variant);

} // namespace orvane
