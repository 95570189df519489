#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The 22 token names in their fixed order; one list drives the fields, the properties and lerp.
#define ORVANE_SHELL_TOKENS(X) \
    X(canvasStart)             \
    X(canvasEnd)               \
    X(glassFill)               \
    X(glassHighlight)          \
    X(hairline)                \
    X(windowStart)             \
    X(windowEnd)               \
    X(sidebarStart)            \
    X(sidebarEnd)              \
    X(pillStart)               \
    X(pillEnd)                 \
    X(textPrimary)             \
    X(textSecondary)           \
    X(insetSurface)            \
    X(accent)                  \
    X(accentSoft)              \
    X(controlFill)             \
    X(controlBorder)           \
    X(success)                 \
    X(danger)                  \
    X(warning)                 \
    X(textTertiary)

namespace orvane {

/// The 22 named colours every screen reads (light and dark sets); screens never hard-code them.
class OrvaneShellTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read the current set from OrvaneTheme.tokens")
#define ORVANE_TOKEN(name)                       \
    Q_PROPERTY(QColor name MEMBER name CONSTANT) \
public:                                          \
    QColor name;                                 \
                                                 \
private:
    ORVANE_SHELL_TOKENS(ORVANE_TOKEN)
#undef ORVANE_TOKEN
public:
    explicit OrvaneShellTokens(QObject* parent = nullptr);

    /// The two constant sets.
    static const OrvaneShellTokens& lightSet();
    static const OrvaneShellTokens& darkSet();

    /// Every field interpolated per channel between this set (t = 0) and `other` (t = 1). An
    /// object that is not a token set yields this set itself. A new set is owned by the caller
    /// (QML: by the engine).
    Q_INVOKABLE QObject* lerp(QObject* other, qreal t) const;

    /// Same as lerp, for C++ callers that hold two sets.
    [[nodiscard]] static OrvaneShellTokens* interpolate(const OrvaneShellTokens& from,
        const OrvaneShellTokens& to, qreal t, QObject* parent = nullptr);
};

} // namespace orvane
