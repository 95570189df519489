import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// A modal question with a cancel and a confirm action. `finished` reports true (confirm),
// false (cancel) or undefined (dismissed in any other way, e.g. Escape), exactly once.
OrvaneDialog {
    id: root

    property string message
    property string confirmLabel
    property string cancelLabel
    /// Confirm as a tonal button in the theme's error-container colours.
    property bool isDestructive: false

    /// true, false, or undefined until a button is pressed.
    property var outcome: undefined
    readonly property Item cancelButton: cancelAction
    readonly property Item confirmButton: isDestructive ? destructiveConfirm : plainConfirm
    signal finished(var outcome)

    objectName: "confirm-dialog"
    width: Math.min(420, Math.max(280, (parent ? parent.width : 420) - 48))
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: OrvaneText {
        text: root.message
        textStyle: "bodyMedium"
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
    }

    actions: [
        OrvaneButton {
            id: cancelAction
            objectName: "confirm-dialog-cancel"
            variant: "text"
            text: root.cancelLabel
            onClicked: root.finish(false)
        },
        OrvaneButton {
            id: plainConfirm
            objectName: "confirm-dialog-confirm"
            visible: !root.isDestructive
            variant: "text"
            text: root.confirmLabel
            onClicked: root.finish(true)
        },
        OrvaneButton {
            id: destructiveConfirm
            objectName: "confirm-dialog-confirm-destructive"
            visible: root.isDestructive
            variant: "filled"
            text: root.confirmLabel
            onClicked: root.finish(true)
            contentItem: OrvaneText {
                text: destructiveConfirm.text
                Accessible.ignored: true // the button's name
                textStyle: "labelLarge"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: OrvaneTheme.scheme.onErrorContainer
            }
            background: OrvaneGradientBox {
                implicitHeight: 36
                radius: 8
                // The label colour laid over the container as a state layer.
                color: OrvaneTheme.lerpColor(OrvaneTheme.scheme.errorContainer, OrvaneTheme.scheme.onErrorContainer,
                                             destructiveConfirm.down ? 0.12 : destructiveConfirm.hovered ? 0.08 : 0)
            }
        }
    ]

    function finish(value) {
        outcome = value
        close()
    }

    onClosed: finished(outcome)
}
