#pragma once

#include <QMarginsF>
#include <QString>

#include "sidebar_geometry.h"

namespace orvane {

/// What the desktop window shell is given, apart from the views themselves.
struct WindowShellInputs {
    qreal windowWidth = 0;
    QString title;
    bool hasLeadingActions = false;
    bool hasTrailingActions = false;
    bool hasSidebar = false;
    bool hasDismissCallback = false;
    qreal topSafeInset = 0;
    qreal bottomSafeInset = 0;
};

/// The shell's measurements, all derived from its inputs.
struct WindowShellLayout {
    bool narrow = false;
    qreal sidebarWidth = 0;
    OrvaneSidebarGeometry geometry;
    bool hasTitle = false;
    bool hasActions = false;
    qreal headerBandHeight = 0;
    qreal frameRadius = 0;
    /// Body inset inside the frame, header band included.
    QMarginsF bodyInsets;
    /// Padding around the sidebar content inside the sliding panel.
    QMarginsF sidebarPadding;
    /// Offset of the header row from the left edge.
    qreal headerLeftInset = 0;

    [[nodiscard]] static WindowShellLayout compute(const WindowShellInputs& in);
};

/// Windows narrower than this get the edge-to-edge frame and the wide sliding sidebar.
inline constexpr qreal kNarrowWindowWidth = 600;
inline constexpr qreal kSidebarSlideMs = 220;
inline constexpr qreal kHeaderRowTop = 42;

/// The sidebar panel exists only once it has started to slide in.
[[nodiscard]] bool sidebarPanelBuilt(bool hasSidebar, qreal t);
/// Taps reach the sidebar only once it has fully arrived.
[[nodiscard]] bool sidebarAcceptsInput(qreal t);
/// Tapping outside dismisses only a sidebar that is there and has somewhere to report to.
[[nodiscard]] bool dismissRegionActive(bool hasSidebar, bool hasDismissCallback, qreal t);
/// A narrow window gives the whole width to a showing sidebar, so the header row steps aside.
[[nodiscard]] bool headerRowVisible(const WindowShellLayout& layout, bool hasSidebar, qreal t);

} // namespace orvane
