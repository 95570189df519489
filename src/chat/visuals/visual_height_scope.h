#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// What an ancestor of interactive visuals (the chat list) does when one of them changes its
/// height: an attached object, `VisualHeightChangeScope.onVisualHeightChanged: …`, on any item
/// above the visuals. The chat page keeps the conversation pinned to its newest message with it.
class VisualHeightChangeScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(VisualHeightChangeScope)
public:
    using QObject::QObject;

    static VisualHeightChangeScope* qmlAttachedProperties(QObject* object) { return new VisualHeightChangeScope(object); }

    /// The nearest scope above `item` (parents first), or none.
    [[nodiscard]] static VisualHeightChangeScope* maybeOf(const QQuickItem* item);

Q_SIGNALS:
    void visualHeightChanged();
};

} // namespace orvane
