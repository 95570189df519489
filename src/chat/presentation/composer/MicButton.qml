import QtQuick
import Orvane.ThemeKit
import Orvane.Privacy
import Orvane.Chat.Composer

// Dictation: a tap starts listening (after the microphone consent), the next tap stops it and
// puts the transcript at the caret of `textField`.
ComposerSquareButton {
    id: mic
    objectName: "composer-mic"

    /// The field the transcript goes into (a TextArea).
    required property var textField
    /// The interface language ("zh" or "en"); the recogniser listens in its locale.
    property alias languageCode: dictation.languageCode
    readonly property bool listening: dictation.listening
    readonly property bool busy: dictation.busy
    /// For tests: the controller behind the button.
    readonly property alias dictation: dictation

    /// A readiness notice for the user.
    signal noticeRequested(string text)

    tooltip: qsTr("Click to talk")
    iconSource: dictation.listening ? "qrc:/Orvane/Chat/Composer/icons/mic_filled.svg"
        : "qrc:/Orvane/ThemeKit/icons/mic.svg"
    iconColor: dictation.listening ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.textSecondary
    borderColor: dictation.listening ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.hairline

    function toggle() {
        if (dictation.listening) {
            dictation.stop()
            return
        }
        if (!dictation.beginStart())
            return
        // A refused consent ends the start without a word; the sheet has said enough.
        PrivacyModel.ensurePermissionConsent("mic", function (granted) {
            dictation.continueStart(granted === true)
        }, mic)
    }

    onClicked: toggle()

    DictationController {
        id: dictation
        onNoticeRequested: text => mic.noticeRequested(text)
        onTranscriptReady: text => {
            const field = mic.textField
            const start = Math.min(field.selectionStart, field.selectionEnd)
            const end = Math.max(field.selectionStart, field.selectionEnd)
            field.remove(start, end)
            field.insert(start, text)
            field.cursorPosition = start + text.length
        }
    }
}
