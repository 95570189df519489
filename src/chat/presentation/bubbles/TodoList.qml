import QtQuick

// The agent's to-do list.
Item {
    /// List of { content, status, activeForm } maps.
    property var todos: []
}
