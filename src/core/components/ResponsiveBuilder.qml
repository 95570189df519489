import QtQuick
import Orvane.Components

// Lays out by the width it is given, not the window's: a narrow pane of a wide window is
// "compact". Children read `sizeClass` from here; a `builder` component is loaded to fill it
// and gets `sizeClass` when it declares such a property.
Item {
    id: root

    /// "compact", "medium", "expanded" or "large", from this item's own width.
    readonly property string sizeClass: WindowSize.sizeClass(width)
    /// Optional: loaded to fill this item.
    property Component builder

    implicitWidth: loader.item ? loader.item.implicitWidth : childrenRect.width
    implicitHeight: loader.item ? loader.item.implicitHeight : childrenRect.height

    Loader {
        id: loader
        anchors.fill: parent
        active: root.builder !== null
        sourceComponent: root.builder
        onLoaded: {
            if (item.hasOwnProperty("sizeClass"))
                item.sizeClass = Qt.binding(() => root.sizeClass)
        }
    }
}
