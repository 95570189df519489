import QtQuick

// One conversation, read and continued.
Item {
    objectName: "chatPage"
    /// The conversation to open; empty for a new one.
    property string sessionId
    signal back()
}
