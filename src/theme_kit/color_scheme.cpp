/*
 * Fills the light and dark colour sets from the role lists in the header and hands out one shared
 * instance of each.
 */
#include "color_scheme.h"

namespace orvane {

namespace {

template <typename T> T* makeScheme(bool dark)
{
    auto* s = new T;
// Turns one list entry into one assignment, so a role added to the list is filled here without
// further edits.
#define ORVANE_SET(name, light, darkValue) s->name = QColor::fromRgba(dark ? darkValue : light);
    if constexpr (std::is_same_v<T, OrvaneColorScheme>) {
        ORVANE_SCHEME_ROLES(ORVANE_SET)
    } else {
        ORVANE_COMPONENT_COLORS(ORVANE_SET)
    }
#undef ORVANE_SET
    return s;
}

} // namespace

OrvaneColorScheme::OrvaneColorScheme(QObject* parent)
    : QObject(parent)
{
}

const OrvaneColorScheme& OrvaneColorScheme::forMode(bool dark)
{
    // Built on the first call and never deleted, so returned references stay valid until the
    // process ends.
    static const OrvaneColorScheme* light = makeScheme<OrvaneColorScheme>(false);
    static const OrvaneColorScheme* darkSet = makeScheme<OrvaneColorScheme>(true);
    return dark ? *darkSet : *light;
}

OrvaneComponentColors::OrvaneComponentColors(QObject* parent)
    : QObject(parent)
{
}

const OrvaneComponentColors& OrvaneComponentColors::forMode(bool dark)
{
    static const OrvaneComponentColors* light = makeScheme<OrvaneComponentColors>(false);
    static const OrvaneComponentColors* darkSet = makeScheme<OrvaneComponentColors>(true);
    return dark ? *darkSet : *light;
}

} // namespace orvane
