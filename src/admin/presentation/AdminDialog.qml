import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Admin

// The frame of the administration dialogs: content `contentWidth` wide, "Cancel" (disabled
// while busy) and a busy-aware confirm button. `run()` starts the dialog's request and
// returns its number (0: nothing was sent); the dialog closes when that request succeeds and
// stays open for another try when it fails (the page's error bar says why).
OrvaneDialog {
    id: dialog

    property real fieldWidth: 360
    property string confirmLabel
    property bool canConfirm: true
    property var run: null
    property bool busy: false
    property int request: 0
    default property alias fields: column.data

    parent: Overlay.overlay
    focus: true
    closePolicy: busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    function confirm() {
        if (busy || !canConfirm || !run)
            return
        const sent = run()
        if (!sent)
            return
        request = sent
        busy = true
    }

    Connections {
        target: Admin
        function onFinished(number, ok) {
            if (number !== dialog.request || !dialog.visible)
                return
            dialog.busy = false
            dialog.request = 0
            if (ok)
                dialog.close()
        }
    }

    contentItem: Column {
        id: column
        width: dialog.fieldWidth
        spacing: 12
    }

    actions: [
        OrvaneButton {
            objectName: "admin-dialog-cancel"
            variant: "text"
            text: qsTr("Cancel")
            enabled: !dialog.busy
            onClicked: dialog.close()
        },
        LoadingFilledButton {
            objectName: "admin-dialog-confirm"
            text: dialog.confirmLabel
            loading: dialog.busy
            enabled: !dialog.busy && dialog.canConfirm
            onClicked: dialog.confirm()
        }
    ]
}
