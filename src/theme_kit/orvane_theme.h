#pragma once

#include "color_scheme.h"
#include "shell_tokens.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QVariantAnimation;

namespace orvane {

/// The theme in effect for the whole window. The root view sets `dark` from the theme mode;
/// screens read `tokens`, `scheme` and `components` (never hard-coded colours) and the text
/// styles and layout rules below.
class OrvaneTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Dark mode; set by the root view.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    /// The 22 shell colours of the mode (interpolated while a mode change animates).
    Q_PROPERTY(orvane::OrvaneShellTokens* tokens READ tokens NOTIFY tokensChanged)
    /// Colour-scheme roles of the mode.
    Q_PROPERTY(orvane::OrvaneColorScheme* scheme READ scheme NOTIFY changed)
    /// Colours of the component looks (cards, inputs, menus, dialogs, notices) of the mode.
    Q_PROPERTY(orvane::OrvaneComponentColors* components READ components NOTIFY changed)
    /// Length of the token cross-fade on a mode change, in ms; 0 switches at once.
    Q_PROPERTY(int transitionDuration READ transitionDuration WRITE setTransitionDuration NOTIFY
            transitionDurationChanged)
    /// Chinese is the interface language; set by the root view.
    Q_PROPERTY(bool chineseText READ chineseText WRITE setChineseText NOTIFY fontFamilyChanged)
    /// The sans-serif family every text style uses: a Latin face first, or a Simplified
    /// Chinese face when the interface is in Chinese (other scripts fall back by glyph).
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY fontFamilyChanged)
    /// Monospaced family for code.
    Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)
    /// Left inset of page content (21).
    Q_PROPERTY(qreal contentRailInset READ contentRailInset CONSTANT)
    /// Left inset of header text (65).
    Q_PROPERTY(qreal headerTextInset READ headerTextInset CONSTANT)
    /// Left inset of a page's own heading (49).
    Q_PROPERTY(qreal pageHeaderInset READ pageHeaderInset CONSTANT)
public:
    explicit OrvaneTheme(QObject* parent = nullptr);
    ~OrvaneTheme() override;

    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);
    [[nodiscard]] OrvaneShellTokens* tokens() const;
    [[nodiscard]] OrvaneColorScheme* scheme() const;
    [[nodiscard]] OrvaneComponentColors* components() const;
    [[nodiscard]] int transitionDuration() const { return m_transitionDuration; }
    void setTransitionDuration(int ms);
    [[nodiscard]] bool chineseText() const { return m_chineseText; }
    void setChineseText(bool chinese);
    [[nodiscard]] QString fontFamily() const;
    [[nodiscard]] QString monoFontFamily() const;
    [[nodiscard]] qreal contentRailInset() const;
    [[nodiscard]] qreal headerTextInset() const;
    [[nodiscard]] qreal pageHeaderInset() const;

    /// Text colour for a background (its alpha ignored).
    Q_INVOKABLE QColor readableForeground(const QColor& background) const;
    /// `color` moved toward opaque white by `amount` (0..1).
    Q_INVOKABLE QColor mix(const QColor& color, qreal amount) const;
    /// `color` with its alpha replaced by `alpha` (0..1).
    Q_INVOKABLE QColor withAlpha(const QColor& color, qreal alpha) const;
    /// Per-channel interpolation between two colours.
    Q_INVOKABLE QColor lerpColor(const QColor& from, const QColor& to, qreal t) const;
    /// Brand-header measurements for a sidebar of `width`: markSize, brandFontSize,
    /// headerHeight, leadingInset, markTitleGap, contentRailInset, topInset.
    Q_INVOKABLE QVariantMap sidebarGeometry(qreal width) const;
    /// A named text style: pixelSize, weight, letterSpacing, lineHeight (a multiple of the
    /// size). Unknown names fall back to bodyMedium.
    Q_INVOKABLE QVariantMap textStyle(const QString& name) const;
    /// The painted surface of a button: background, border, hasShadow, shadowColor,
    /// shadowOffsetX, shadowOffsetY, shadowBlur, radius. `dark` is passed so bindings follow it.
    Q_INVOKABLE QVariantMap buttonSurface(const QString& variant, bool hovered, bool focused,
        bool pressed, bool disabled, bool dark) const;
    /// Label and icon colour of a button kind.
    Q_INVOKABLE QColor buttonForeground(const QString& variant, bool disabled, bool dark) const;
    /// Wash over a button's surface (pressed before hovered).
    Q_INVOKABLE QColor buttonOverlay(const QString& variant, bool pressed, bool hovered) const;
    /// horizontalPadding, verticalPadding, minimumWidth, minimumHeight of a button kind.
    Q_INVOKABLE QVariantMap buttonMetrics(const QString& variant) const;

    static OrvaneTheme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

Q_SIGNALS:
    void changed();
    void tokensChanged();
    void transitionDurationChanged();
    void fontFamilyChanged();

private:
    void startTransition(bool toDark);

    bool m_dark = true;
    bool m_chineseText = false;
    int m_transitionDuration = 0;
    QPointer<QVariantAnimation> m_transition;
    OrvaneShellTokens* m_blend = nullptr; // the interpolated set while a transition runs
};

} // namespace orvane
