import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// A simple dialog of options: the current one shows a check mark before its label. Choosing
// an option emits `chosen(value)` and closes; dismissing changes nothing.
OrvaneDialog {
    id: dialog

    /// [{ value, label }] in display order.
    property var options: []
    property string current
    signal chosen(string value)

    width: 300
    padding: 8
    topPadding: 4
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: Column {
        Repeater {
            model: dialog.options
            delegate: Item {
                id: option
                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === dialog.current
                objectName: "choice-" + modelData.value
                width: parent.width
                implicitHeight: 44
                activeFocusOnTab: true
                focus: selected
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: pick()
                Keys.onReturnPressed: pick()
                Keys.onSpacePressed: pick()

                function pick() {
                    dialog.chosen(option.modelData.value)
                    dialog.close()
                }

                OrvaneGradientBox {
                    anchors.fill: parent
                    radius: 8
                    color: OrvaneTheme.tokens.textPrimary
                    opacity: area.containsMouse || option.activeFocus ? 0.06 : 0
                }
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Item {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        OrvaneIcon {
                            anchors.fill: parent
                            visible: option.selected
                            name: "check"
                            size: 16
                            // The accent is a fill; as a mark it fades into the dark dialog.
                            color: OrvaneTheme.tokens.textPrimary
                        }
                    }
                    OrvaneText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.modelData.label
                        textStyle: "bodyLarge"
                        Accessible.ignored: true // the option's name
                    }
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: option.pick()
                }
            }
        }
    }
}
