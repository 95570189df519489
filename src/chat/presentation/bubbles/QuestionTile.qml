import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// One question: its caption and text, then choice chips or a text field.
Column {
    id: tile

    required property var question
    required property int index
    required property QuestionForm form

    readonly property var options: question.options || []
    readonly property string questionText: question.question || ""
    readonly property var chosen: form.selections[questionText] || []

    spacing: 0

    OrvaneText {
        visible: (tile.question.header || "").length > 0
        width: parent.width
        text: tile.question.header || ""
        textStyle: "labelMedium"
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
    }
    OrvaneText {
        width: parent.width
        bottomPadding: 8
        text: tile.questionText
        textStyle: "titleSmall"
        wrapMode: Text.Wrap
    }
    Flow {
        visible: tile.options.length > 0
        width: parent.width
        spacing: 8
        Repeater {
            model: tile.options
            OrvaneChip {
                id: chip
                required property var modelData
                required property int index
                readonly property string label: (Bubbles.textRevision >= 0 ? tile.form.optionLabel(modelData) : "")
                objectName: "q-chip-" + tile.index + "-" + index
                text: label
                tooltip: modelData.description || ""
                checkable: false
                selected: tile.chosen.indexOf(label) >= 0
                Accessible.role: tile.question.multiSelect ? Accessible.CheckBox : Accessible.RadioButton
                Accessible.name: label
                Accessible.checked: selected
                onClicked: tile.form.toggle(tile.index, label)
                // A chosen chip stands out clearly from the others, in the accent.
                background: Rectangle {
                    radius: 6
                    color: chip.selected ? OrvaneTheme.tokens.accentSoft : OrvaneTheme.components.chipBackground
                    border.width: chip.selected ? 1.5 : 1
                    border.color: chip.selected ? OrvaneTheme.tokens.accent
                                : chip.visualFocus ? OrvaneTheme.components.inputBorderFocused : OrvaneTheme.components.chipBorder
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: OrvaneTheme.tokens.textPrimary
                        opacity: chip.down ? 0.08 : chip.hovered ? 0.04 : 0
                    }
                }
            }
        }
    }
    OrvaneTextField {
        id: field
        visible: tile.options.length === 0
        objectName: "q-text-" + tile.questionText
        width: parent.width
        placeholderText: qsTr("Type your answer")
        Accessible.role: Accessible.EditableText
        Accessible.name: placeholderText
        onTextEdited: tile.form.setFreeAnswer(tile.index, text)
        EnterKey.type: Qt.EnterKeyDone
    }
}
