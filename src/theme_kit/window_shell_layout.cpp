/*
 * Derives the shell's measurements from the window's width, title, actions and safe insets, and
 * answers separately, from the slide value t, what the sidebar and header row may do at that
 * moment.
 */
#include "window_shell_layout.h"

#include <algorithm>

namespace orvane {

namespace {
constexpr qreal kHeaderBand = 82;
constexpr qreal kAppearedThreshold = 0.001;
constexpr qreal kArrivedThreshold = 0.999;
} // namespace

WindowShellLayout WindowShellLayout::compute(const WindowShellInputs& in)
{
    WindowShellLayout out;
    out.narrow = in.windowWidth < kNarrowWindowWidth;
    // A narrow window gives the sidebar 86 percent of its width, at most 280: a width of 300 gives
    // 258, a width of 500 gives 280. The geometry below is built from this result.
    out.sidebarWidth = out.narrow ? std::min(0.86 * in.windowWidth, 280.0) : kDockedSidebarWidth;
    out.geometry = OrvaneSidebarGeometry::forWidth(out.sidebarWidth);
    out.hasActions = in.hasLeadingActions || in.hasTrailingActions;
    out.hasTitle = !in.title.trimmed().isEmpty();
    out.headerBandHeight = (out.hasActions || out.hasTitle) ? kHeaderBand : 0;
    out.frameRadius = out.narrow ? 0 : 16;
    out.bodyInsets = out.narrow ? QMarginsF(0, out.headerBandHeight, 0, 0)
                                : QMarginsF(18, 12 + out.headerBandHeight, 18, 18);
    out.sidebarPadding = out.narrow
        ? QMarginsF(8, in.topSafeInset + 8, 0, in.bottomSafeInset + 8)
        : QMarginsF(18, out.geometry.topInset, 0, 8);
    out.headerLeftInset = in.hasLeadingActions ? out.geometry.contentRailInset : 0;
    return out;
}

bool sidebarPanelBuilt(bool hasSidebar, qreal t) { return hasSidebar && t > kAppearedThreshold; }

bool sidebarAcceptsInput(qreal t) { return t >= kArrivedThreshold; }

bool dismissRegionActive(bool hasSidebar, bool hasDismissCallback, qreal t)
{
    return hasSidebar && hasDismissCallback && t > kAppearedThreshold;
}

bool headerRowVisible(const WindowShellLayout& layout, bool hasSidebar, qreal t)
{
    // A title alone reserves the header band in compute() but does not show this row.
    if (!layout.hasActions)
        return false;
    return !(layout.narrow && hasSidebar && t > kAppearedThreshold);
}

} // namespace orvane
