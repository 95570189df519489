import QtQuick
import QtQuick.Controls

// The input area at the bottom of the chat page.
Item {
    id: composer
    /// The composer's text (two-way).
    property alias text: field.text
    property bool streaming: false
    /// A message is being edited: the edit banner shows with `editPreview`.
    property bool editing: false
    property string editPreview
    /// Send was asked for; attachment is null or { mime, dataBase64, fileName }.
    signal sendRequested(var attachment)
    signal cancelRequested()
    signal cancelEditRequested()
    /// Up in an empty composer: edit the last user message.
    signal editLastRequested()
    /// A transient notice for the bottom of the window (dictation readiness, …).
    signal noticeRequested(string text)

    /// Puts `value` into the field with the caret at its end.
    function setTextAndCaretEnd(value) {
        field.text = value
        field.cursorPosition = field.length
    }
    function focusInput() {
        field.forceActiveFocus()
    }

    implicitHeight: field.implicitHeight
    TextArea {
        id: field
        anchors.fill: parent
    }
}
