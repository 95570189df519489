import QtQuick
import Orvane.ThemeKit
import Orvane.Components

// A hidden password field whose eye button says what it does in the interface language. With
// `sharedReveal` the button only asks (`revealToggled`): the owner shows or hides several
// fields at once.
PasswordTextField {
    id: root

    property bool sharedReveal: false
    signal revealToggled()

    trailing: Component {
        OrvaneButton {
            objectName: root.toggleKey
            variant: "icon"
            iconName: root.revealed ? "visibility_off" : "visibility"
            focusPolicy: Qt.NoFocus
            toolTipText: root.revealed ? qsTr("Hide password") : qsTr("Show password")
            onClicked: {
                if (root.sharedReveal)
                    root.revealToggled()
                else
                    root.revealed = !root.revealed
            }
        }
    }
}
