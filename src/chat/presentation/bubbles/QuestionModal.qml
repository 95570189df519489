import QtQuick

// The agent's questions. Cannot be dismissed without Submit or Skip.
Item {
    /// List of question maps as the request carries them.
    property var questions: []
    property string errorText
    /// answers: a map of question → answer text.
    signal submitted(var answers)
    signal skipped()
}
