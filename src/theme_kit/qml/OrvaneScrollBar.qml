import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Thin overlay scroll bar in the secondary text colour.
ScrollBar {
    id: control

    padding: 2
    Accessible.role: Accessible.ScrollBar
    Accessible.name: orientation === Qt.Horizontal ? qsTr("Horizontal scroll bar") : qsTr("Vertical scroll bar")
    minimumSize: 0.08
    contentItem: OrvaneGradientBox {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: OrvaneTheme.tokens.textSecondary
        opacity: control.policy === ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
                 ? (control.pressed ? 0.55 : 0.35) : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
