#pragma once

#include <QVariantMap>

namespace orvane {

/// Measurements of the sidebar's brand header, scaled from the sidebar's width.
struct OrvaneSidebarGeometry {
    qreal markSize = 0;
    qreal brandFontSize = 0;
    qreal headerHeight = 0;
    qreal leadingInset = 0;
    qreal markTitleGap = 0;
    qreal contentRailInset = 0;
    qreal topInset = 0;

    [[nodiscard]] static OrvaneSidebarGeometry forWidth(qreal width);
    /// The same values keyed by field name, for QML.
    [[nodiscard]] QVariantMap toVariantMap() const;
};

/// Width of the docked sidebar on a wide window; the desktop insets derive from it.
inline constexpr qreal kDockedSidebarWidth = 220;

/// Left inset of page content, in line with the sidebar's content rail.
[[nodiscard]] qreal orvaneDesktopContentRailInset();
/// Left inset of header text: the rail, one toolbar action (32) and the gap after it (12).
[[nodiscard]] qreal orvaneDesktopHeaderTextInset();
/// Left inset of a page's own heading, a little before the header text.
[[nodiscard]] qreal orvaneDesktopPageHeaderInset();

} // namespace orvane
