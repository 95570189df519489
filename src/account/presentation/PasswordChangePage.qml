import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Account

// Changing the password: the current one and the new one twice. A change signs the user out
// on every device, this one included.
AccountPageFrame {
    id: page
    objectName: "passwordChangePage"
    title: qsTr("Change password")
    maxWidth: 480
    spacing: 14

    property bool newRevealed: false

    Component.onCompleted: PasswordChange.reset()
    // Nothing typed stays behind once the page is gone.
    Component.onDestruction: {
        currentField.clear()
        newField.clear()
        confirmField.clear()
    }

    // A change signs this device out, which closes the page; what follows is wired to the window.
    function submit() {
        const window = page.Window.window
        const notice = qsTr("Password updated. Please sign in again.")
        if (!PasswordChange.submit(currentField.text, newField.text, confirmField.text))
            return
        const done = function(ok) {
            PasswordChange.finished.disconnect(done)
            if (!ok)
                return
            if (page && page.StackView.view)
                page.back()
            if (window && window.showNotice)
                window.showNotice(notice)
        }
        PasswordChange.finished.connect(done)
    }

    OrvaneText {
        width: parent.width
        text: qsTr("Changing your password signs you out of every device. You'll need to sign in again everywhere.")
        font.pixelSize: 13
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
    }
    PasswordField {
        id: currentField
        width: parent.width
        fieldKey: "password-current"
        toggleKey: "password-current-toggle"
        label: qsTr("Current password")
        Accessible.name: qsTr("Current password")
        onAccepted: newField.forceActiveFocus()
    }
    PasswordField {
        id: newField
        width: parent.width
        fieldKey: "password-new"
        toggleKey: "password-new-toggle"
        label: qsTr("New password")
        Accessible.name: qsTr("New password")
        sharedReveal: true
        revealed: page.newRevealed
        onRevealToggled: page.newRevealed = !page.newRevealed
        onAccepted: confirmField.forceActiveFocus()
    }
    PasswordField {
        id: confirmField
        width: parent.width
        fieldKey: "password-confirm"
        toggleKey: "password-confirm-toggle"
        label: qsTr("Confirm new password")
        Accessible.name: qsTr("Confirm new password")
        sharedReveal: true
        revealed: page.newRevealed
        onRevealToggled: page.newRevealed = !page.newRevealed
        onAccepted: page.submit()
    }
    ErrorDisplayBox {
        objectName: "password-error"
        width: parent.width
        boxHeight: 20
        text: PasswordChange.error
    }
    LoadingFilledButton {
        objectName: "password-submit"
        text: qsTr("Change password")
        loading: PasswordChange.busy
        onClicked: page.submit()
    }
}
