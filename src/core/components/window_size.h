#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// Width classes for QML: "compact" below 600, "medium" below 840, "expanded" below 1200,
/// "large" from 1200. Screens pass the width they care about (the window's, or their own).
class WindowSize : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] QString sizeClass(double width) const;
    Q_INVOKABLE [[nodiscard]] bool isCompact(double width) const;
    Q_INVOKABLE [[nodiscard]] bool isMedium(double width) const;
    Q_INVOKABLE [[nodiscard]] bool isExpanded(double width) const;
    /// "expanded" or "large".
    Q_INVOKABLE [[nodiscard]] bool isAtLeastExpanded(double width) const;
    /// Below 600 high.
    Q_INVOKABLE [[nodiscard]] bool isShortHeight(double height) const;
};

} // namespace orvane
