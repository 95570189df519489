import QtQuick
import Orvane.ThemeKit

// A password field that starts hidden, with an eye button to show it. `accepted` is the
// submit action; the field's objectName is `fieldKey`, the eye button's `toggleKey`.
OrvaneTextField {
    id: root

    property string fieldKey
    property string toggleKey
    property bool revealed: false

    objectName: fieldKey
    echoMode: revealed ? TextInput.Normal : TextInput.Password
    passwordCharacter: "•"
    // No prediction or learning while the characters are hidden.
    inputMethodHints: revealed ? Qt.ImhNone
                               : (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)

    trailing: Component {
        OrvaneButton {
            objectName: root.toggleKey
            variant: "icon"
            iconName: root.revealed ? "visibility_off" : "visibility"
            focusPolicy: Qt.NoFocus
            // These two tooltips exist in English only.
            toolTipText: root.revealed ? "Hide password" : "Show password"
            onClicked: root.revealed = !root.revealed
        }
    }
}
