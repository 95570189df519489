/*
 * Walks up an item's parents to the closest attached height scope.
 */
#include "visual_height_scope.h"

#include <QtQml/qqml.h>

namespace orvane {

VisualHeightChangeScope* VisualHeightChangeScope::maybeOf(const QQuickItem* item)
{
    for (QQuickItem* above = item ? item->parentItem() : nullptr; above; above = above->parentItem()) {
        // With false the lookup creates nothing; otherwise the first parent would always match.
        if (auto* scope = qobject_cast<VisualHeightChangeScope*>(
                qmlAttachedPropertiesObject<VisualHeightChangeScope>(above, false)))
            return scope;
    }
    return nullptr;
}

} // namespace orvane
