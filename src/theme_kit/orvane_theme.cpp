/*
 * Gives QML the colours, fonts, text styles and layout numbers for the current mode, drawing on
 * shared constant sets and free functions. setDark flips m_dark, starts a fade if a duration is
 * set, and then signals. While a fade runs, tokens() returns m_blend, a set owned by the theme and
 * replaced at every tick; otherwise it returns the shared set of the mode. The colour scheme and
 * component colours do not fade and switch at once. The button methods take the mode as an
 * argument where they need it, so they do not follow m_dark or the fade.
 */
#include "orvane_theme.h"

#include "button_surface.h"
#include "color_rules.h"
#include "sidebar_geometry.h"
#include "text_styles.h"

#include <QFontDatabase>
#include <QQmlEngine>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// A name that does not parse is treated as Filled, so a misspelt variant in QML still gets a
// complete button look.
ButtonVariant variantOf(const QString& name)
{
    return parseButtonVariant(name).value_or(ButtonVariant::Filled);
}

// The order of `wanted` is the order of preference; `fallback` is returned unchecked when none of
// them is installed.
QString firstInstalled(const QStringList& wanted, const QString& fallback)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : wanted) {
        if (families.contains(family))
            return family;
    }
    return fallback;
}

} // namespace

OrvaneTheme::OrvaneTheme(QObject* parent)
    : QObject(parent)
{
}

OrvaneTheme::~OrvaneTheme() = default;

OrvaneTheme* OrvaneTheme::create(QQmlEngine* engine, QJSEngine*)
{
    // Parented to the engine, so the theme does not outlive it.
    return new OrvaneTheme(engine);
}

void OrvaneTheme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    // Stored before any signal goes out, because handlers read the new mode back through tokens(),
    // scheme() and components().
    m_dark = dark;
    // Runs before tokensChanged, so that tokens() already returns the first blended set when
    // bindings read it again; otherwise the target colours would flash up before the fade.
    if (m_transitionDuration > 0)
        startTransition(dark);
    Q_EMIT changed();
    Q_EMIT tokensChanged();
}

void OrvaneTheme::startTransition(bool toDark)
{
    // Start from whatever is on screen, so a change during a running fade does not jump.
    const OrvaneShellTokens* target = toDark ? &OrvaneShellTokens::darkSet() : &OrvaneShellTokens::lightSet();
    // With no fade running, the start is the opposite mode's set, since m_dark has already
    // changed. The cast is harmless because `start` is only read.
    OrvaneShellTokens* start = m_blend ? m_blend : const_cast<OrvaneShellTokens*>(toDark ? &OrvaneShellTokens::lightSet() : &OrvaneShellTokens::darkSet());
    // Interpolating a set with itself makes a private copy. The fade needs one because m_blend, a
    // possible start, is replaced and deleted below.
    auto* from = OrvaneShellTokens::interpolate(*start, *start, 0, this);
    if (m_transition)
        m_transition->stop();
    // m_transition is a QPointer, so it is null once an earlier animation has deleted itself, and
    // deleting null does nothing.
    delete m_transition;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(m_transitionDuration);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Each tick builds a new set instead of changing the old one: the token properties are
    // CONSTANT, so bindings notice new colours only when `tokens` itself is signalled. The
    // previous set goes after that signal, and through deleteLater, as QML may still be holding
    // it.
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, target](const QVariant& v) {
        OrvaneShellTokens* previous = m_blend;
        m_blend = OrvaneShellTokens::interpolate(*from, *target, v.toReal(), this);
        Q_EMIT tokensChanged();
        if (previous)
            previous->deleteLater();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, from] {
        if (m_blend)
            m_blend->deleteLater();
        // Cleared before the signal so that tokens() falls back to the shared set of the mode,
        // which is the set the fade was heading for.
        m_blend = nullptr;
        from->deleteLater();
        Q_EMIT tokensChanged();
    });
    m_transition = animation;
    // Until the first tick the screen keeps showing where the fade starts.
    OrvaneShellTokens* previous = m_blend;
    m_blend = OrvaneShellTokens::interpolate(*from, *from, 0, this);
    if (previous)
        previous->deleteLater();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OrvaneTheme::setTransitionDuration(int ms)
{
    // Negative lengths become 0, the value that makes setDark skip the fade. A fade already
    // running keeps the length it started with.
    ms = qMax(0, ms);
    if (m_transitionDuration == ms)
        return;
    m_transitionDuration = ms;
    Q_EMIT transitionDurationChanged();
}

OrvaneShellTokens* OrvaneTheme::tokens() const
{
    if (m_blend)
        return m_blend;
    // The sets are process-wide constants; QML only reads them.
    return const_cast<OrvaneShellTokens*>(m_dark ? &OrvaneShellTokens::darkSet() : &OrvaneShellTokens::lightSet());
}

OrvaneColorScheme* OrvaneTheme::scheme() const
{
    // Chosen by m_dark alone; m_blend plays no part here.
    return const_cast<OrvaneColorScheme*>(&OrvaneColorScheme::forMode(m_dark));
}

OrvaneComponentColors* OrvaneTheme::components() const
{
    return const_cast<OrvaneComponentColors*>(&OrvaneComponentColors::forMode(m_dark));
}

void OrvaneTheme::setChineseText(bool chinese)
{
    if (m_chineseText == chinese)
        return;
    m_chineseText = chinese;
    Q_EMIT fontFamilyChanged();
}

QString OrvaneTheme::fontFamily() const
{
    // A Latin face for Latin text: the CJK faces are large collections, slow to open, and
    // their Latin letters are not their best. Chinese glyphs in English text still come
    // from the system's fallback.
    static const QString latin = firstInstalled(
        { u"SF Pro Text"_s, u"Helvetica Neue"_s, u"Inter"_s, u"Noto Sans"_s, u"Noto Sans CJK SC"_s, u"DejaVu Sans"_s },
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Both families are looked up once, on the first call, and kept for the process, so fonts
    // installed later go unnoticed. `latin` has to come first because it is the fallback here.
    static const QString chinese = firstInstalled(
        { u"PingFang SC"_s, u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s, u"Microsoft YaHei"_s }, latin);
    return m_chineseText ? chinese : latin;
}

QString OrvaneTheme::monoFontFamily() const
{
    // Looked up once, which fits the property being CONSTANT.
    static const QString family = firstInstalled({ u"SF Mono"_s, u"Menlo"_s, u"Noto Sans Mono"_s, u"DejaVu Sans Mono"_s },
        QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    return family;
}

qreal OrvaneTheme::contentRailInset() const { return orvaneDesktopContentRailInset(); }
qreal OrvaneTheme::headerTextInset() const { return orvaneDesktopHeaderTextInset(); }
qreal OrvaneTheme::pageHeaderInset() const { return orvaneDesktopPageHeaderInset(); }

QColor OrvaneTheme::readableForeground(const QColor& background) const
{
    return resolveReadableForegroundColor(background);
}

QColor OrvaneTheme::mix(const QColor& color, qreal amount) const { return orvane::mix(color, amount); }

QColor OrvaneTheme::withAlpha(const QColor& color, qreal alpha) const { return orvane::withAlpha(color, alpha); }

QColor OrvaneTheme::lerpColor(const QColor& from, const QColor& to, qreal t) const
{
    return orvane::lerpColor(from, to, t);
}

QVariantMap OrvaneTheme::sidebarGeometry(qreal width) const
{
    return OrvaneSidebarGeometry::forWidth(width).toVariantMap();
}

QVariantMap OrvaneTheme::textStyle(const QString& name) const
{
    // The fallback is looked up and dereferenced on every call, even when `name` is known, so
    // bodyMedium must stay in the style table.
    return textStyleNamed(name).value_or(*textStyleNamed(u"bodyMedium")).toVariantMap();
}

QVariantMap OrvaneTheme::buttonSurface(
    const QString& variant, bool hovered, bool focused, bool pressed, bool disabled, bool dark) const
{
    // The argument picks the set, not m_dark or m_blend, so during a fade a button is given its
    // final colours straight away.
    const auto& set = dark ? OrvaneShellTokens::darkSet() : OrvaneShellTokens::lightSet();
    const ButtonSurface s = orvane::buttonSurface(variantOf(variant), { hovered, focused, pressed, disabled }, dark, set);
    // The keys are what QML reads, so renaming one breaks its users without a compile error.
    // Without a shadow the colour is reported as transparent, whatever the surface holds.
    return {
        { u"background"_s, s.background },
        { u"border"_s, s.border },
        { u"hasShadow"_s, s.hasShadow },
        { u"shadowColor"_s, s.hasShadow ? s.shadowColor : QColor(Qt::transparent) },
        { u"shadowOffsetX"_s, s.shadowOffset.x() },
        { u"shadowOffsetY"_s, s.shadowOffset.y() },
        { u"shadowBlur"_s, s.shadowBlur },
        { u"radius"_s, kButtonCornerRadius },
    };
}

QColor OrvaneTheme::buttonForeground(const QString& variant, bool disabled, bool dark) const
{
    const auto& set = dark ? OrvaneShellTokens::darkSet() : OrvaneShellTokens::lightSet();
    return orvane::buttonForeground(variantOf(variant), disabled, dark, set);
}

QColor OrvaneTheme::buttonOverlay(const QString& variant, bool pressed, bool hovered) const
{
    return orvane::buttonOverlay(variantOf(variant), pressed, hovered);
}

QVariantMap OrvaneTheme::buttonMetrics(const QString& variant) const
{
    const ButtonMetrics m = orvane::buttonMetrics(variantOf(variant));
    return {
        { u"horizontalPadding"_s, m.horizontalPadding },
        { u"verticalPadding"_s, m.verticalPadding },
        { u"minimumWidth"_s, m.minimumWidth },
        { u"minimumHeight"_s, m.minimumHeight },
    };
}

} // namespace orvane
