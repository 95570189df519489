/*
 * Turns a button's kind, interaction states and theme into plain values to paint: surface,
 * foreground, overlay wash and size limits. The functions are pure and keep no state, so a caller
 * asks again whenever a state or the theme changes. Colours come partly from the shell tokens and
 * partly from fixed ARGB values, with mix and withAlpha deriving the variations.
 */
#include "button_surface.h"

#include "color_rules.h"
#include "shell_tokens.h"

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

QColor argb(quint32 value) { return QColor::fromRgba(value); }
QColor white(qreal alpha) { return withAlpha(Qt::white, alpha); }

// The order of the tests sets the priority: disabled beats pressed, and pressed beats hover or
// focus. Disabled and pressed thin the accent's alpha, while hover moves it toward white; an
// accent channel of 100 becomes 109 in the light theme (100 + 155 * 0.06).
QColor filledBackground(ButtonStates s, bool dark, const QColor& accent)
{
    if (s.disabled)
        return withAlpha(accent, 0.48);
    if (s.pressed)
        return withAlpha(accent, 0.86);
    if (s.hovered || s.focused)
        return mix(accent, dark ? 0.10 : 0.06);
    return accent;
}

} // namespace

// Matching is exact and case-sensitive; any other name, the empty one included, gives nullopt and
// leaves the fallback to the caller.
std::optional<ButtonVariant> parseButtonVariant(QStringView name)
{
    if (name == u"filled"_s)
        return ButtonVariant::Filled;
    if (name == u"outlined"_s)
        return ButtonVariant::Outlined;
    if (name == u"text"_s)
        return ButtonVariant::Text;
    if (name == u"icon"_s)
        return ButtonVariant::Icon;
    return std::nullopt;
}

ButtonSurface buttonSurface(
    ButtonVariant variant, ButtonStates s, bool dark, const OrvaneShellTokens& tokens)
{
    // Pressed counts as active for backgrounds but not for the borders below, which react to hover
    // and focus only. Apart from the filled kind, no case reads the disabled state;
    // buttonForeground carries it for them.
    const bool active = s.hovered || s.focused || s.pressed;
    const bool hoverOrFocus = s.hovered || s.focused;
    ButtonSurface out;
    switch (variant) {
    case ButtonVariant::Filled: {
        out.background = filledBackground(s, dark, tokens.accent);
        // The lighter edge only frames the idle fill; any state (disabled too) takes the softer one.
        const bool plain = !s.disabled && !active;
        out.border = plain ? mix(tokens.accent, dark ? 0.18 : 0.12) : mix(tokens.accent, dark ? 0.14 : 0.10);
        if (!s.disabled) {
            out.hasShadow = true;
            // withAlpha replaces the alpha byte of the constant, so only its RGB part counts; the
            // shadow's opacity is 0.14, or 0.08 when pressed. Pressing also shortens the offset
            // and blur, so the button seems to sink.
            out.shadowColor = withAlpha(argb(0x1A0A1020), s.pressed ? 0.08 : 0.14);
            out.shadowOffset = QPointF(0, s.pressed ? 1 : 3);
            out.shadowBlur = s.pressed ? 4 : 8;
        }
        break;
    }
    case ButtonVariant::Outlined:
        if (dark) {
            out.background = argb(active ? 0xFF212734 : 0x181F2533);
            out.border = white(hoverOrFocus ? 0.18 : 0.12);
        } else {
            out.background = argb(active ? 0xFFF2F5F9 : 0xFFF8FAFD);
            out.border = tokens.controlBorder;
        }
        break;
    case ButtonVariant::Text: {
        const qreal alpha = s.pressed ? (dark ? 0.12 : 0.10) : hoverOrFocus ? (dark ? 0.08 : 0.06)
                                                                            : 0.0;
        // At rest the alpha is 0, so the text kind shows no box until it is hovered, focused or
        // pressed.
        out.background = withAlpha(dark ? QColor(Qt::white) : argb(0xFF243047), alpha);
        out.border = Qt::transparent;
        break;
    }
    case ButtonVariant::Icon:
        if (dark) {
            out.background = argb(active ? 0xFF222935 : 0xFF1E2430);
            out.border = white(hoverOrFocus ? 0.16 : 0.10);
        } else {
            out.background = argb(active ? 0xFFF1F4F8 : 0xFFF7F9FC);
            out.border = tokens.controlBorder;
        }
        break;
    }
    return out;
}

QColor buttonForeground(ButtonVariant variant, bool disabled, bool dark, const OrvaneShellTokens& tokens)
{
    // Tested before the kind, so all disabled buttons share one grey per theme.
    if (disabled)
        return argb(dark ? 0xFF7F8695 : 0xFF8D95A6);
    switch (variant) {
    case ButtonVariant::Filled:
        return Qt::white;
    case ButtonVariant::Text:
        return dark ? tokens.textPrimary : argb(0xFF243047);
    case ButtonVariant::Outlined:
    case ButtonVariant::Icon:
        break;
    }
    return tokens.textPrimary;
}

QColor buttonOverlay(ButtonVariant variant, bool pressed, bool hovered)
{
    if (variant == ButtonVariant::Filled)
        return pressed ? argb(0x12FFFFFF) : hovered ? argb(0x08FFFFFF)
                                                    : QColor(Qt::transparent);
    if (variant == ButtonVariant::Outlined)
        return pressed ? argb(0x08000000) : hovered ? argb(0x04FFFFFF)
                                                    : QColor(Qt::transparent);
    return pressed ? argb(0x06000000) : hovered ? argb(0x04FFFFFF)
                                                : QColor(Qt::transparent);
}

ButtonMetrics buttonMetrics(ButtonVariant variant)
{
    // The values follow the field order of ButtonMetrics: horizontal padding, vertical padding,
    // minimum width, minimum height. Only the icon kind sets a minimum width, equal to its height.
    switch (variant) {
    case ButtonVariant::Filled:
        return { 18, 12, 0, 40 };
    case ButtonVariant::Outlined:
        return { 16, 11, 0, 38 };
    case ButtonVariant::Text:
        return { 12, 10, 0, 34 };
    case ButtonVariant::Icon:
        return { 8, 8, 38, 38 };
    }
    return {};
}

} // namespace orvane
