import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Chat.Bubbles

// The agent's questions. Cannot be dismissed without Submit or Skip: no close button, the veil
// ignores clicks and Escape does nothing.
FocusScope {
    id: root

    /// List of question maps as the request carries them.
    property var questions: []
    /// Set by the page when sending the answers failed: the dialog stays and says so.
    property string errorText
    /// answers: a map of question → answer text.
    signal submitted(var answers)
    signal skipped()

    /// The answers being given; a new list of questions starts them afresh.
    readonly property QuestionForm form: QuestionForm {
        questions: root.questions
    }

    anchors.fill: parent
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: event => event.accepted = true
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("A few questions")

    GlassModalScaffold {
        id: scaffold
        maxHeight: 600
        spacing: 0

        OrvaneText {
            text: qsTr("A few questions")
            textStyle: "titleLarge"
        }
        Item { width: 1; height: 12 }
        Column {
            width: parent.width
            spacing: 16
            Repeater {
                model: root.questions
                QuestionTile {
                    required property var modelData
                    width: parent.width
                    question: modelData
                    form: root.form
                }
            }
        }
        Item { width: 1; height: 12; visible: root.errorText.length > 0 }
        OrvaneText {
            objectName: "question-error"
            visible: root.errorText.length > 0
            width: parent.width
            text: root.errorText
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.danger
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        Item {
            width: parent.width
            height: buttons.implicitHeight
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8
                OrvaneButton {
                    objectName: "question-skip"
                    variant: "text"
                    text: qsTr("Skip")
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    onClicked: root.skipped()
                }
                OrvaneButton {
                    objectName: "question-submit"
                    variant: "filled"
                    text: qsTr("Submit")
                    enabled: root.form.complete
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    onClicked: root.submitted(root.form.answers())
                }
            }
        }
    }
}
