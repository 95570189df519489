#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// The 22 named colours every screen reads (light and dark sets); screens never hard-code them.
class OrvaneShellTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read the current set from OrvaneTheme.tokens")
#define ORVANE_TOKEN(name)                                                                          \
    Q_PROPERTY(QColor name MEMBER name CONSTANT)                                                   \
public:                                                                                            \
    QColor name;                                                                                   \
                                                                                                   \
private:
    ORVANE_TOKEN(canvasStart)
    ORVANE_TOKEN(canvasEnd)
    ORVANE_TOKEN(glassFill)
    ORVANE_TOKEN(glassHighlight)
    ORVANE_TOKEN(hairline)
    ORVANE_TOKEN(windowStart)
    ORVANE_TOKEN(windowEnd)
    ORVANE_TOKEN(sidebarStart)
    ORVANE_TOKEN(sidebarEnd)
    ORVANE_TOKEN(pillStart)
    ORVANE_TOKEN(pillEnd)
    ORVANE_TOKEN(textPrimary)
    ORVANE_TOKEN(textSecondary)
    ORVANE_TOKEN(insetSurface)
    ORVANE_TOKEN(accent)
    ORVANE_TOKEN(accentSoft)
    ORVANE_TOKEN(controlFill)
    ORVANE_TOKEN(controlBorder)
    ORVANE_TOKEN(success)
    ORVANE_TOKEN(danger)
    ORVANE_TOKEN(warning)
    ORVANE_TOKEN(textTertiary)
#undef ORVANE_TOKEN
public:
    explicit OrvaneShellTokens(QObject* parent = nullptr);

    /// The two constant sets.
    static const OrvaneShellTokens& lightSet();
    static const OrvaneShellTokens& darkSet();
};

} // namespace orvane
