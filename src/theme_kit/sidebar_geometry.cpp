/*
 * Works out the sidebar's brand-header measurements from its width, clamping each scaled value to
 * a range, and derives the desktop page insets from the docked width. The order in forWidth
 * matters, as later values use earlier ones.
 */
#include "sidebar_geometry.h"

#include <QString>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace orvane {

OrvaneSidebarGeometry OrvaneSidebarGeometry::forWidth(qreal width)
{
    OrvaneSidebarGeometry g;
    // At width 220, 0.12 gives 26.4, raised to 28; at 250 it gives 30.
    g.markSize = qBound<qreal>(28, 0.12 * width, 32);
    g.brandFontSize = qBound<qreal>(18, 0.078 * width, 21);
    g.headerHeight = qBound<qreal>(30, g.markSize + 2, 36);
    // A mark of 28 gives 5, raised to 8; the gap below then gives 38 - 8 - 28 = 2, also raised to
    // 8.
    g.leadingInset = qBound<qreal>(8, (18 - g.markSize) / 2 + 10, 14);
    g.markTitleGap = qBound<qreal>(8, 38 - g.leadingInset - g.markSize, 16);
    g.contentRailInset = 21;
    g.topInset = 84;
    return g;
}

QVariantMap OrvaneSidebarGeometry::toVariantMap() const
{
    return {
        { u"markSize"_s, markSize },
        { u"brandFontSize"_s, brandFontSize },
        { u"headerHeight"_s, headerHeight },
        { u"leadingInset"_s, leadingInset },
        { u"markTitleGap"_s, markTitleGap },
        { u"contentRailInset"_s, contentRailInset },
        { u"topInset"_s, topInset },
    };
}

qreal orvaneDesktopContentRailInset()
{
    return OrvaneSidebarGeometry::forWidth(kDockedSidebarWidth).contentRailInset;
}

qreal orvaneDesktopHeaderTextInset()
{
    return OrvaneSidebarGeometry::forWidth(kDockedSidebarWidth).contentRailInset + 32 + 12;
}

qreal orvaneDesktopPageHeaderInset()
{
    // 65 - 16 = 49, well inside the bounds.
    return qBound<qreal>(0, orvaneDesktopHeaderTextInset() - 16, 160);
}

} // namespace orvane
