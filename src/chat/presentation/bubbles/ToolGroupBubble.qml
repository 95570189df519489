import QtQuick

// Consecutive tool chips of a streaming turn.
Item {
    /// List of ChatMessageView.
    property var messages: []
    property bool initiallyExpanded: true
    implicitHeight: 24
}
