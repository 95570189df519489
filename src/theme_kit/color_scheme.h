/*
 * Defines the theme's fixed colours as two lists and generates from them the QML-readable classes
 * that hold them. The lists are the single source: one expansion declares the properties, and
 * another, in the matching source file, assigns the values, so name, light and dark must stay in
 * that order. Values are written as 0xAARRGGBB; the light shadow 0x1A1C2440, for example, has
 * alpha 26 of 255, about 10 %. Code reaches a filled set through forMode.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Colour-scheme roles: name, light, dark. Roles without a fixed value follow the tokens
// (onSurface = textPrimary, onSurfaceVariant = textSecondary) or sit between the fixed ones.
#define ORVANE_SCHEME_ROLES(X)                         \
    X(primary, 0xFF3D4258, 0xFF6A7290)                 \
    X(onPrimary, 0xFFFFFFFF, 0xFFFFFFFF)               \
    X(primaryContainer, 0xFFDDE0EA, 0xFF272B3A)        \
    X(onPrimaryContainer, 0xFF191D29, 0xFFF3F6FC)      \
    X(secondary, 0xFF454A60, 0xFF8A8FA5)               \
    X(onSecondary, 0xFFFFFFFF, 0xFF191D29)             \
    X(secondaryContainer, 0xFFE6E6EE, 0xFF2A2D3C)      \
    X(onSecondaryContainer, 0xFF191D29, 0xFFF3F6FC)    \
    X(tertiary, 0xFF5A4A55, 0xFF7A7484)                \
    X(onTertiary, 0xFFFFFFFF, 0xFF191D29)              \
    X(tertiaryContainer, 0xFFE8E2EA, 0xFF2C2832)       \
    X(onTertiaryContainer, 0xFF191D29, 0xFFF3F6FC)     \
    X(error, 0xFFB93843, 0xFFE7A2A0)                   \
    X(onError, 0xFFFFFFFF, 0xFF261014)                 \
    X(errorContainer, 0xFFF5D7D9, 0xFF45242A)          \
    X(onErrorContainer, 0xFF6B1D26, 0xFFF5DADB)        \
    X(surface, 0xFFF1F2F7, 0xFF0A0D15)                 \
    X(onSurface, 0xFF191D29, 0xFFF3F6FC)               \
    X(surfaceVariant, 0xFFE2E3ED, 0xFF1E2331)          \
    X(onSurfaceVariant, 0xFF646D7E, 0xFFB4BBCC)        \
    X(surfaceContainerHighest, 0xFFF5F4F9, 0xFF141826) \
    X(inverseSurface, 0xFF2E3140, 0xFFE3E5EE)          \
    X(onInverseSurface, 0xFFF1F2F7, 0xFF191D29)        \
    X(outline, 0xFFCDD4E2, 0xFF2D3444)                 \
    X(outlineVariant, 0xFFE2E3ED, 0xFF1E2331)          \
    X(shadow, 0x1A1C2440, 0xE0000000)                  \
    X(scrim, 0x55131829, 0xC0050710)

// Colours of the component looks (cards, inputs, menus, dialogs, notices, …): name, light, dark.
#define ORVANE_COMPONENT_COLORS(X)                \
    X(scaffoldBackground, 0xFFF1F2F7, 0xFF0F1218) \
    X(canvasColor, 0xFFF5F7FC, 0xF5252B38)        \
    X(divider, 0xFFE6EBF5, 0x332B3448)            \
    X(icon, 0xFF656D7F, 0xFF9AA5BA)               \
    X(cardFill, 0xB0EEF1F7, 0x951D2230)           \
    X(cardShadow, 0x0E1B2440, 0x22000000)         \
    X(cardBorder, 0x66FFFFFF, 0x22FFFFFF)         \
    X(drawerBackground, 0xBEE8EBF3, 0xB3171B27)   \
    X(drawerIndicator, 0xFFE4E0ED, 0xFF2C3144)    \
    X(railSelectedIcon, 0xFF555DB8, 0xFF9AA3FF)   \
    X(inputFill, 0xE7EEF1F6, 0xD91D2230)          \
    X(inputBorder, 0x80FFFFFF, 0x28FFFFFF)        \
    X(inputBorderEnabled, 0x90FFFFFF, 0x33FFFFFF) \
    X(inputBorderFocused, 0xFF454A60, 0xFF8A8FA5) \
    X(inputHint, 0xEB646D7E, 0xD1B4BBCC)          \
    X(chipBackground, 0xE6E9EDF4, 0xCC1D2230)     \
    X(chipSelected, 0xEEE7E1F0, 0xD9303650)       \
    X(chipBorder, 0x78FFFFFF, 0x33FFFFFF)         \
    X(checkboxSelected, 0xFF3D4258, 0xFF3D4258)   \
    X(checkboxFill, 0xFFEEF1F6, 0xFF1F2432)       \
    X(checkboxBorder, 0xFFAAB7D3, 0xFF586175)     \
    X(noticeBackground, 0xFF202333, 0xFF1B2130)   \
    X(noticeText, 0xFFFFFFFF, 0xFFFFFFFF)         \
    X(menuBackground, 0xFFF5F7FC, 0xF5252B38)     \
    X(menuBorder, 0xCCFFFFFF, 0x42FFFFFF)         \
    X(menuShadow, 0x24131B29, 0x7A03050A)         \
    X(dialogBackground, 0xDCEAEFF6, 0xDC171B27)   \
    X(disabledForeground, 0xFF8D95A6, 0xFF7F8695)

namespace orvane {

// Declares one colour as a public field plus a property that reads it directly. CONSTANT means
// there is no change signal, so QML bindings would not notice a field being rewritten; a switch
// between light and dark has to hand out the other object instead. The light and dark arguments
// are ignored here. The macro ends in a private section, which is why the classes open a public
// one again after the list.
#define ORVANE_COLOR_FIELD(name, light, dark)    \
    Q_PROPERTY(QColor name MEMBER name CONSTANT) \
public:                                          \
    QColor name;                                 \
                                                 \
private:

/// Colour-scheme roles of the light or dark theme (primary, onPrimary, error, surface, …).
class OrvaneColorScheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read the current scheme from OrvaneTheme.scheme")
    ORVANE_SCHEME_ROLES(ORVANE_COLOR_FIELD)
public:
    // Leaves the roles as invalid colours; only the sets returned by forMode have been filled.
    explicit OrvaneColorScheme(QObject* parent = nullptr);
    // Returns the shared set for the mode. The caller must not delete it, and repeated calls with
    // the same mode give the same object, so its address can be compared.
    static const OrvaneColorScheme& forMode(bool dark);
};

/// Colours of the component looks (cards, inputs, chips, menus, dialogs, notices).
class OrvaneComponentColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read the current colours from OrvaneTheme.components")
    ORVANE_COMPONENT_COLORS(ORVANE_COLOR_FIELD)
public:
    // As with the scheme, a directly constructed object holds no usable colours.
    explicit OrvaneComponentColors(QObject* parent = nullptr);
    // Same sharing as OrvaneColorScheme::forMode: one lasting instance per mode, owned by the
    // function itself.
    static const OrvaneComponentColors& forMode(bool dark);
};

#undef ORVANE_COLOR_FIELD

} // namespace orvane
