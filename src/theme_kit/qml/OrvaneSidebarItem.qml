import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A navigation row of the sidebar: icon and label; the selected row sits on a soft gradient.
AbstractButton {
    id: control

    /// Icon name.
    property string iconName: ""
    /// Row text (same as `text`).
    property string label: text
    property bool selected: false

    /// Emitted on a tap (same as clicked).
    signal tapped()
    onClicked: tapped()

    readonly property color _foreground: selected ? OrvaneTheme.tokens.textPrimary
                                         : OrvaneTheme.dark ? OrvaneTheme.withAlpha(OrvaneTheme.tokens.textSecondary, 0.92)
                                         : OrvaneTheme.tokens.textSecondary

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: label

    contentItem: Row {
        spacing: 10

        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 18
            color: control._foreground
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            width: control.availableWidth - (control.iconName.length > 0 ? 28 : 0)
            text: control.label
            Accessible.ignored: true // the row's name
            textStyle: "titleSmall"
            font.weight: control.selected ? 700 : 600
            color: control._foreground
            elide: Text.ElideRight
        }
    }

    background: Item {
        OrvaneGradientBox {
            anchors.fill: parent
            visible: control.selected
            radius: 10
            colors: OrvaneTheme.dark
                    ? ["#D42A3040", "#C5232937", OrvaneTheme.withAlpha(OrvaneTheme.scheme.primaryContainer, 0.32)]
                    : [Qt.rgba(1, 1, 1, 0.84), OrvaneTheme.withAlpha(OrvaneTheme.tokens.insetSurface, 0.76),
                       OrvaneTheme.withAlpha(OrvaneTheme.scheme.primaryContainer, 0.58)]
            borderWidth: 1
            borderColor: Qt.rgba(1, 1, 1, OrvaneTheme.dark ? 0.08 : 0.58)
        }
        // Small ink: a wash while pressed, a hint on hover.
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 10
            color: OrvaneTheme.tokens.textPrimary
            opacity: control.down ? 0.08 : (control.hovered && !control.selected ? 0.04 : 0)
            Behavior on opacity { NumberAnimation { duration: 90 } }
        }
    }
}
