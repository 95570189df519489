/*
 * Builds the light and dark colour sets and blends between any two sets. Each constant set is made
 * on first use and shared from then on; a blend is always a new object. C++ callers use
 * interpolate and may pass a parent, while QML goes through lerp, which also settles who owns the
 * result.
 */
#include "shell_tokens.h"

#include "color_rules.h"

#include <QQmlEngine>

namespace orvane {

namespace {

// fromRgba keeps the alpha byte, which QColor's QRgb constructor drops; 0x1CF4F7FF stays at alpha
// 28 of 255.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

OrvaneShellTokens* makeSet(bool dark)
{
    // ORVANE_SHELL_TOKENS does not drive this list: a token added there needs a line here too, or
    // its colour stays invalid.
    auto* t = new OrvaneShellTokens;
    auto pick = [dark](quint32 light, quint32 darkValue) { return argb(dark ? darkValue : light); };
    t->canvasStart = pick(0xFFF1F0F6, 0xFF0A0D15);
    t->canvasEnd = pick(0xFFE3E8F1, 0xFF080B12);
    t->glassFill = pick(0xB0EEF1F7, 0x99141827);
    t->glassHighlight = pick(0xC0E8EDF6, 0xB81B2030);
    t->hairline = pick(0x55FFFFFF, 0x1CF4F7FF);
    t->windowStart = pick(0xB8FFFFFF, 0xF00A0D15);
    t->windowEnd = pick(0xB0EEF1F7, 0xEE0C1018);
    t->sidebarStart = pick(0xFFFAFBFD, 0xFF171C25);
    t->sidebarEnd = pick(0xF0E6EAF3, 0xFF111620);
    t->pillStart = pick(0xC8FFFFFF, 0xCC30384D);
    t->pillEnd = pick(0xF5E6EAF3, 0xCC202737);
    t->textPrimary = pick(0xFF191D29, 0xFFF3F6FC);
    t->textSecondary = pick(0xFF646D7E, 0xFFB4BBCC);
    t->insetSurface = pick(0xFFE6EAF3, 0xFF181D2B);
    t->accent = pick(0xFF556177, 0xFF3C445A);
    t->accentSoft = pick(0xFFE1DDED, 0xFF232838);
    t->controlFill = pick(0xFFF3F5F9, 0xFF222833);
    t->controlBorder = pick(0xFFD8DFEA, 0x1AFFFFFF);
    t->success = pick(0xFF16A34A, 0xFF4ADE80);
    t->danger = pick(0xFFDC2626, 0xFFFCA5A5);
    t->warning = pick(0xFFD97706, 0xFFFBBF24);
    t->textTertiary = pick(0xFF667085, 0xFF7B8598);
    return t;
}

} // namespace

OrvaneShellTokens::OrvaneShellTokens(QObject* parent)
    : QObject(parent)
{
}

const OrvaneShellTokens& OrvaneShellTokens::lightSet()
{
    // Never deleted, so references and pointers handed out stay valid until the process ends.
    static const OrvaneShellTokens* set = makeSet(false);
    return *set;
}

const OrvaneShellTokens& OrvaneShellTokens::darkSet()
{
    static const OrvaneShellTokens* set = makeSet(true);
    return *set;
}

OrvaneShellTokens* OrvaneShellTokens::interpolate(
    const OrvaneShellTokens& from, const OrvaneShellTokens& to, qreal t, QObject* parent)
{
    auto* out = new OrvaneShellTokens(parent);
#define ORVANE_LERP(name) out->name = lerpColor(from.name, to.name, t);
    ORVANE_SHELL_TOKENS(ORVANE_LERP)
#undef ORVANE_LERP
    return out;
}

QObject* OrvaneShellTokens::lerp(QObject* other, qreal t) const
{
    auto* self = const_cast<OrvaneShellTokens*>(this);
    const auto* to = qobject_cast<const OrvaneShellTokens*>(other);
    // Also taken when `other` is null.
    if (!to) {
        // Handing ourselves to QML must not make the engine the owner of a shared set.
        QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
        return self;
    }
    // Created without a parent, so that the JavaScript engine can collect it.
    auto* out = interpolate(*this, *to, t);
    QQmlEngine::setObjectOwnership(out, QQmlEngine::JavaScriptOwnership);
    return out;
}

} // namespace orvane
