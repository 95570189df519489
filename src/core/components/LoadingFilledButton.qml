import QtQuick
import Orvane.ThemeKit

// A filled button that shows an 18 px spinner instead of its label, and is disabled, while
// `loading`. Owners with more conditions bind `enabled: !loading && …`.
OrvaneButton {
    id: root

    property bool loading: false

    variant: "filled"
    enabled: !loading

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, 18)
        OrvaneText {
            id: label
            anchors.centerIn: parent
            visible: !root.loading
            text: root.text
            Accessible.ignored: true // the button's name
            textStyle: "labelLarge"
            color: root.foregroundColor
            elide: Text.ElideRight
        }
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            visible: root.loading
            running: root.loading
            size: 18
            strokeWidth: 2
            color: root.foregroundColor
        }
    }
}
