#pragma once

#include <QString>

namespace orvane {

/// Width classes for responsive layout, ordered from narrow to wide.
enum class WindowSizeClass {
    Compact,
    Medium,
    Expanded,
    Large
};

/// compact below 600 logical pixels, medium below 840, expanded below 1200, large from 1200.
[[nodiscard]] WindowSizeClass windowSizeClassFor(double width);
/// "compact", "medium", "expanded" or "large".
[[nodiscard]] QString windowSizeClassName(WindowSizeClass sizeClass);
/// Short windows (below 600 logical pixels high) trade vertical spacing for content.
[[nodiscard]] bool isShortHeight(double height);

} // namespace orvane
