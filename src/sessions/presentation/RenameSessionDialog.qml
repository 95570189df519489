import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Asks for a conversation's new title: a field holding the current title, Cancel and Save.
// Save (or Enter) reports the text as typed; the caller trims it and ignores a blank one.
OrvaneDialog {
    id: dialog

    property string sessionId
    readonly property alias field: titleField

    signal saved(string sessionId, string text)

    /// Opens for `sessionId` with `title` (empty when it has none) in the focused field.
    function openFor(sessionId, title) {
        dialog.sessionId = sessionId
        titleField.text = title
        open()
    }
    function save() {
        const text = titleField.text
        close()
        saved(sessionId, text)
    }

    objectName: "renameSessionDialog"
    title: qsTr("Rename conversation")
    width: Math.min(420, Math.max(280, (parent ? parent.width : 420) - 48))
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: {
        titleField.forceActiveFocus()
        titleField.selectAll()
    }

    contentItem: OrvaneTextField {
        id: titleField
        objectName: "renameSessionField"
        Accessible.role: Accessible.EditableText
        Accessible.name: dialog.title
        onAccepted: dialog.save()
    }

    actions: [
        OrvaneButton {
            objectName: "renameSessionCancel"
            variant: "text"
            text: qsTr("Cancel")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: dialog.close()
        },
        OrvaneButton {
            objectName: "renameSessionSave"
            variant: "filled"
            text: qsTr("Save")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: dialog.save()
        }
    ]
}
