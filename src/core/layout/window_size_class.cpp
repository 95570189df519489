/*
 * Maps a width to one of four classes, a class to its name, and a height to a short-window flag.
 */
#include "core/layout/window_size_class.h"

using namespace Qt::StringLiterals;

namespace orvane {

WindowSizeClass windowSizeClassFor(double width)
{
    // Upper bounds are exclusive: 599.5 is compact, 600 medium, 1200 large.
    if (width < 600)
        return WindowSizeClass::Compact;
    if (width < 840)
        return WindowSizeClass::Medium;
    if (width < 1200)
        return WindowSizeClass::Expanded;
    return WindowSizeClass::Large;
}

QString windowSizeClassName(WindowSizeClass sizeClass)
{
    switch (sizeClass) {
    case WindowSizeClass::Compact:
        return u"compact"_s;
    case WindowSizeClass::Medium:
        return u"medium"_s;
    case WindowSizeClass::Expanded:
        return u"expanded"_s;
    case WindowSizeClass::Large:
        return u"large"_s;
    }
    // Reached only by a value outside the enum.
    return u"compact"_s;
}

bool isShortHeight(double height)
{
    return height < 600;
}

} // namespace orvane
