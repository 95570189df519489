#pragma once

#include <QStringView>
#include <QVariantMap>
#include <optional>

namespace orvane {

/// One named text style. `lineHeight` is a multiple of the size.
struct TextStyle {
    qreal pixelSize = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    qreal lineHeight = 1.42;

    /// pixelSize, weight, letterSpacing, lineHeight, for QML.
    [[nodiscard]] QVariantMap toVariantMap() const;
};

/// The theme's style of that name (displayLarge … labelSmall); nothing for an unknown name.
[[nodiscard]] std::optional<TextStyle> textStyleNamed(QStringView name);

} // namespace orvane
