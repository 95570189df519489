import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Chat.Bubbles

// Asks whether a tool may run. Cannot be dismissed without a decision: no close button, the
// veil ignores clicks and Escape does nothing. "Always allow" is confirmed first.
FocusScope {
    id: root

    property string toolName
    /// The tool's input, a map.
    property var input: ({})
    property string agentId
    /// Set by the page when sending the decision failed: the dialog stays and says so.
    property string errorText
    /// decision: "allow" or "deny"; persistAs: "once", "session" or "always".
    signal decided(string decision, var persistAs)

    readonly property var choices: (Bubbles.textRevision >= 0 ? Bubbles.approvalChoices() : [])
    /// The confirmation of "Always allow", while it is open.
    readonly property alias confirmation: confirm

    anchors.fill: parent
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: event => event.accepted = true
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Tool approval")

    function choose(choice) {
        if (choice.needsConfirmation) {
            confirm.outcome = undefined
            confirm.open()
            return
        }
        root.decided(choice.decision, choice.persistAs)
    }

    GlassModalScaffold {
        spacing: 0

        Row {
            spacing: 8
            OrvaneTintedImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                source: "qrc:/Orvane/Chat/Bubbles/icons/shield.svg"
                color: OrvaneTheme.tokens.warning
            }
            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Tool approval")
                textStyle: "titleMedium"
            }
        }
        Item { width: 1; height: 16 }
        OrvaneText {
            objectName: "approval-tool-name"
            width: parent.width
            text: root.toolName
            textStyle: "headlineSmall"
            wrapMode: Text.WrapAnywhere
        }
        Item { width: 1; height: 4; visible: root.agentId.length > 0 }
        OrvaneText {
            objectName: "approval-agent"
            visible: root.agentId.length > 0
            width: parent.width
            text: qsTr("Sub-agent: %1").arg(root.agentId)
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 12 }
        Rectangle {
            width: parent.width
            height: Math.min(inputText.implicitHeight, inputText.font.pixelSize * 1.4 * 8) + 20 + 2
            radius: 8
            color: OrvaneTheme.tokens.insetSurface
            border.width: 1
            border.color: OrvaneTheme.tokens.hairline
            Flickable {
                id: inputFlick
                anchors.fill: parent
                anchors.margins: 11
                contentWidth: width
                contentHeight: inputText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: OrvaneScrollBar {}
                TextEdit {
                    id: inputText
                    objectName: "approval-input"
                    width: inputFlick.width
                    text: (Bubbles.textRevision >= 0 ? Bubbles.approvalInputText(root.input) : "")
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    textFormat: TextEdit.PlainText
                    color: OrvaneTheme.tokens.textPrimary
                    selectionColor: OrvaneTheme.tokens.accentSoft
                    font.family: "monospace"
                    font.pixelSize: 12
                    Accessible.role: Accessible.EditableText
                    Accessible.readOnly: true
                    Accessible.name: text
                }
            }
        }
        Item { width: 1; height: 20 }
        OrvaneText {
            text: qsTr("Allow this tool?")
            textStyle: "bodyMedium"
        }
        Item { width: 1; height: 12 }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: root.choices
                Loader {
                    required property var modelData
                    sourceComponent: modelData.style === "tonal" ? tonalButton : plainButton
                }
            }
        }
        Item { width: 1; height: 12; visible: root.errorText.length > 0 }
        OrvaneText {
            objectName: "approval-error"
            visible: root.errorText.length > 0
            width: parent.width
            text: root.errorText
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.danger
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: plainButton
        OrvaneButton {
            readonly property var choice: parent.modelData
            objectName: "approval-" + choice.id
            text: choice.label
            variant: choice.style === "filled" ? "filled" : "outlined"
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: root.choose(choice)
        }
    }
    // A filled button in the accent's soft tone.
    Component {
        id: tonalButton
        OrvaneButton {
            id: tonal
            readonly property var choice: parent.modelData
            objectName: "approval-" + choice.id
            text: choice.label
            variant: "outlined"
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: root.choose(choice)
            background: Rectangle {
                implicitHeight: 36
                radius: 8
                color: OrvaneTheme.lerpColor(OrvaneTheme.tokens.accentSoft, OrvaneTheme.tokens.textPrimary,
                                             tonal.down ? 0.12 : tonal.hovered ? 0.06 : 0)
            }
        }
    }

    ConfirmDialog {
        id: confirm
        objectName: "approval-always-confirm"
        title: qsTr("Always allow this tool?")
        message: qsTr("A rule will be saved so %1 runs without prompting in this tenant.").arg(root.toolName)
        cancelLabel: qsTr("Cancel")
        confirmLabel: qsTr("Always allow")
        onFinished: outcome => {
            if (outcome === true)
                root.decided("allow", "always")
            root.forceActiveFocus()
        }
    }
}
