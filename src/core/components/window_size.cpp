/*
 * Answers width and height questions for QML by delegating to the shared layout functions.
 */
#include "window_size.h"

#include "core/layout/window_size_class.h"

namespace orvane {

QString WindowSize::sizeClass(double width) const
{
    return windowSizeClassName(windowSizeClassFor(width));
}

bool WindowSize::isCompact(double width) const
{
    return windowSizeClassFor(width) == WindowSizeClass::Compact;
}

bool WindowSize::isMedium(double width) const
{
    return windowSizeClassFor(width) == WindowSizeClass::Medium;
}

bool WindowSize::isExpanded(double width) const
{
    return windowSizeClassFor(width) == WindowSizeClass::Expanded;
}

bool WindowSize::isAtLeastExpanded(double width) const
{
    // The enum runs from narrow to wide, so 840 and 1300 both pass.
    return windowSizeClassFor(width) >= WindowSizeClass::Expanded;
}

bool WindowSize::isShortHeight(double height) const
{
    // Without the namespace qualifier this would call itself forever.
    return orvane::isShortHeight(height);
}

} // namespace orvane
