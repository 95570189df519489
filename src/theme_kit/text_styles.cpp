/*
 * Keeps the theme's text styles in a compile-time table, finds one by name and turns it into a map
 * for QML. An unknown name gives an empty optional, leaving the fallback to the caller.
 */
#include "text_styles.h"

#include <QString>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

struct NamedStyle {
    // A view that owns no text; the table fills it from string literals, which last as long as the
    // program.
    QStringView name;
    TextStyle style;
};

// Ten styles are the shell's own; headlineLarge, headlineMedium, titleSmall, labelMedium and
// labelSmall keep the platform's usual sizes.
constexpr std::array kStyles {
    NamedStyle { u"displayLarge", { 40, 600, -1.0, 1.04 } },
    NamedStyle { u"displayMedium", { 32, 600, -0.6, 1.06 } },
    NamedStyle { u"displaySmall", { 24, 600, -0.4, 1.10 } },
    NamedStyle { u"headlineLarge", { 32, 400, 0, 1.25 } },
    NamedStyle { u"headlineMedium", { 28, 400, 0, 1.29 } },
    NamedStyle { u"headlineSmall", { 20, 600, -0.2, 1.14 } },
    NamedStyle { u"titleLarge", { 17, 600, 0, 1.18 } },
    NamedStyle { u"titleMedium", { 15, 600, 0, 1.22 } },
    NamedStyle { u"titleSmall", { 14, 500, 0.1, 1.43 } },
    NamedStyle { u"bodyLarge", { 15, 400, 0, 1.42 } },
    NamedStyle { u"bodyMedium", { 14, 400, 0, 1.42 } },
    NamedStyle { u"bodySmall", { 11, 400, 0, 1.30 } },
    NamedStyle { u"labelLarge", { 12, 600, 0, 1.20 } },
    NamedStyle { u"labelMedium", { 12, 500, 0.5, 1.33 } },
    NamedStyle { u"labelSmall", { 11, 500, 0.5, 1.45 } },
};

} // namespace

std::optional<TextStyle> textStyleNamed(QStringView name)
{
    // A linear scan with an exact, case-sensitive match, so "bodymedium" finds nothing. If a name
    // were listed twice, the first entry would win.
    for (const auto& entry : kStyles) {
        if (entry.name == name)
            return entry.style;
    }
    return std::nullopt;
}

QVariantMap TextStyle::toVariantMap() const
{
    // lineHeight goes out as a factor, not pixels: bodyMedium's 1.42 at size 14 means about 19.9
    // pixels.
    return {
        { u"pixelSize"_s, pixelSize },
        { u"weight"_s, weight },
        { u"letterSpacing"_s, letterSpacing },
        { u"lineHeight"_s, lineHeight },
    };
}

} // namespace orvane
