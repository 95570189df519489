import QtQuick

// Asks whether a tool may run. Cannot be dismissed without a decision.
Item {
    property string toolName
    /// The tool's input, a map.
    property var input: ({})
    property string agentId
    /// Set by the page when sending the decision failed: the dialog stays and says so.
    property string errorText
    /// decision: "allow", "deny", …; persistAs: a text or null.
    signal decided(string decision, var persistAs)
}
