#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// Display formatting for QML.
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// An ISO-8601 date-time as local "yyyy-MM-dd HH:mm"; any other text unchanged.
    Q_INVOKABLE [[nodiscard]] QString timestamp(const QString& text) const;
};

} // namespace orvane
