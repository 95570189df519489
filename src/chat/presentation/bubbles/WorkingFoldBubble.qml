import QtQuick

// A finished turn's reasoning, verification and tool calls, folded.
Item {
    /// List of ChatMessageView.
    property var messages: []
    implicitHeight: 24
}
