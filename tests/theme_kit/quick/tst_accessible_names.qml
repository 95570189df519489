import QtQuick
import QtTest
import Orvane.ThemeKit

// What a screen reader is told about the kit's controls when a screen sets nothing itself:
// fields by their label or hint, buttons by their text or tool tip, texts by what they show.
Item {
    id: window
    width: 600
    height: 600

    Column {
        OrvaneTextField { id: labelled; label: "Account"; placeholderText: "name@example.com" }
        OrvaneTextField { id: hinted; placeholderText: "Search conversations" }
        OrvaneTextField { id: secret; label: "Password"; echoMode: TextInput.Password; errorText: "Too short" }
        OrvaneButton { id: textButton; text: "Login" }
        OrvaneButton { id: iconButton; variant: "icon"; iconName: "visibility"; tooltip: "Show password" }
        OrvaneButton { id: tippedButton; text: "Share"; tooltip: "Share this conversation" }
        OrvaneToolbarIconAction { id: toolbarAction; iconName: "menu"; tooltip: "Show navigation" }
        OrvaneText { id: bodyText; text: "Continue to your workbench." }
        OrvaneText { id: emptyText; text: "" }
        OrvaneText { id: headline; text: "Conversations"; textStyle: "headlineSmall" }
        OrvaneSwitch { id: labelledSwitch; text: "Microphone" }
        OrvaneComboBox { id: combo; model: ["Light", "Dark"] }
        OrvaneContentPageFrame { id: frame; title: "Account"; width: 100; height: 40 }
    }

    TestCase {
        name: "AccessibleNames"
        when: windowShown

        function test_controlsAreNamedByWhatTheyShow_data() {
            return [
                { tag: "field by its label", item: labelled, role: Accessible.EditableText, name: "Account" },
                { tag: "field without a label by its hint", item: hinted, role: Accessible.EditableText, name: "Search conversations" },
                { tag: "button by its text", item: textButton, role: Accessible.Button, name: "Login" },
                { tag: "icon button by its tool tip", item: iconButton, role: Accessible.Button, name: "Show password" },
                { tag: "button with both by its text", item: tippedButton, role: Accessible.Button, name: "Share" },
                { tag: "toolbar action by its tool tip", item: toolbarAction, role: Accessible.Button, name: "Show navigation" },
                { tag: "text", item: bodyText, role: Accessible.StaticText, name: "Continue to your workbench." },
                { tag: "headline as a heading", item: headline, role: Accessible.Heading, name: "Conversations" },
                { tag: "switch by its text", item: labelledSwitch, role: Accessible.CheckBox, name: "Microphone" },
                { tag: "drop-down by its choice", item: combo, role: Accessible.ComboBox, name: "Light" },
                { tag: "page frame by its title", item: frame, role: Accessible.Pane, name: "Account" },
            ]
        }

        function test_controlsAreNamedByWhatTheyShow(data) {
            compare(data.item.Accessible.role, data.role)
            compare(data.item.Accessible.name, data.name)
        }

        function test_emptyTextIsLeftOut() {
            verify(emptyText.Accessible.ignored)
            verify(!bodyText.Accessible.ignored)
            emptyText.text = "Wrong password"
            verify(!emptyText.Accessible.ignored)
            emptyText.text = ""
        }

        function test_namesFollowTheirTexts() {
            textButton.text = "Signing in..."
            compare(textButton.Accessible.name, "Signing in...")
            headline.text = "Account"
            compare(headline.Accessible.name, "Account")
            textButton.text = "Login"
        }

        function test_fieldTellsItsError() {
            compare(secret.Accessible.description, "Too short")
            compare(labelled.Accessible.description, "")
            compare(tippedButton.Accessible.description, "Share this conversation")
        }

        // A field's label is its name, so it stays out of the tree, except beside a password
        // field, which Qt leaves without a name for screen readers.
        function test_labelIsReadOnlyWhereTheNameIsNot() {
            verify(findChild(labelled, "textFieldLabel").Accessible.ignored)
            verify(!findChild(secret, "textFieldLabel").Accessible.ignored)
            compare(findChild(secret, "textFieldLabel").Accessible.name, "Password")
        }
    }
}
