import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Orvane.ThemeKit
import Orvane.Chat.Composer

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: composerComponent
        ComposerBox {
            x: 20
            y: 360
            width: 640
        }
    }

    SignalSpy { id: sends; signalName: "sendRequested" }
    SignalSpy { id: cancels; signalName: "cancelRequested" }
    SignalSpy { id: cancelEdits; signalName: "cancelEditRequested" }
    SignalSpy { id: editLasts; signalName: "editLastRequested" }
    SignalSpy { id: notices; signalName: "noticeRequested" }

    TestCase {
        id: test
        name: "ComposerBox"
        when: windowShown

        property var composer: null
        property var field: null

        function init() {
            Fixture.useChinese(false)
            OrvaneTheme.chineseText = false
            Fixture.setPermission("mic", "")
            Fixture.setPermission("photos", "")
            composer = createTemporaryObject(composerComponent, root)
            field = composer.textField
            for (const spy of [sends, cancels, cancelEdits, editLasts, notices]) {
                spy.target = composer
                spy.clear()
            }
            composer.focusInput()
            tryVerify(() => field.activeFocus)
        }
        function cleanup() {
            Fixture.useChinese(false)
            OrvaneTheme.chineseText = false
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_enterSends_data() {
            return [
                { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
                { tag: "numpad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier },
            ]
        }
        function test_enterSends(data) {
            type("hi")
            keyClick(data.key, data.modifiers)
            compare(sends.count, 1)
            compare(sends.signalArguments[0][0], null)
            // Whether the text goes is the page's decision; the key itself adds no line break.
            compare(composer.text, "hi")
        }

        function test_shiftEnterReplacesTheSelection_data() {
            return [
                { tag: "return", key: Qt.Key_Return, modifiers: Qt.ShiftModifier },
                { tag: "numpad enter", key: Qt.Key_Enter, modifiers: Qt.ShiftModifier | Qt.KeypadModifier },
            ]
        }
        function test_shiftEnterReplacesTheSelection(data) {
            composer.setTextAndCaretEnd("hello world")
            field.select(2, 8)
            keyClick(data.key, data.modifiers)
            compare(composer.text, "he\nrld")
            compare(field.cursorPosition, 3)
            compare(sends.count, 0)

            // Without a selection the line break goes in at the caret.
            field.cursorPosition = 1
            keyClick(data.key, data.modifiers)
            compare(composer.text, "h\ne\nrld")
            compare(field.cursorPosition, 2)
        }

        function test_enterWhileAnInputMethodComposesDoesNotSend_data() {
            return [
                { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
                { tag: "numpad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier },
            ]
        }
        function test_enterWhileAnInputMethodComposesDoesNotSend(data) {
            Fixture.compose(field, "nihao")
            compare(field.preeditText, "nihao")
            keyClick(data.key, data.modifiers)
            compare(sends.count, 0)

            // Once the candidate is committed, Enter sends again.
            Fixture.commit(field, "你好")
            compare(field.preeditText, "")
            verify(composer.text.indexOf("你好") >= 0)
            keyClick(data.key, data.modifiers)
            compare(sends.count, 1)
        }

        function test_upInAnEmptyComposerEditsTheLastMessage() {
            keyClick(Qt.Key_Up)
            compare(editLasts.count, 1)

            composer.streaming = true
            keyClick(Qt.Key_Up)
            compare(editLasts.count, 1)
            composer.streaming = false

            type("x")
            keyClick(Qt.Key_Up)
            compare(editLasts.count, 1)
        }

        function test_escapeCancelsAnEdit() {
            composer.editing = true
            keyClick(Qt.Key_Escape)
            compare(cancelEdits.count, 1)

            // With the slash menu open, Escape only closes the menu.
            type("/")
            verify(composer.slashMenuOpen)
            keyClick(Qt.Key_Escape)
            verify(!composer.slashMenuOpen)
            compare(cancelEdits.count, 1)
        }

        function test_slashMenuKeys_data() {
            return [
                { tag: "english, enter", chinese: false, key: Qt.Key_Return, expected: "/heatmap " },
                { tag: "english, numpad enter", chinese: false, key: Qt.Key_Enter, expected: "/heatmap " },
                { tag: "english, tab", chinese: false, key: Qt.Key_Tab, expected: "/heatmap " },
                { tag: "chinese, enter", chinese: true, key: Qt.Key_Return, expected: "/大盘热力图 " },
            ]
        }
        function test_slashMenuKeys(data) {
            OrvaneTheme.chineseText = data.chinese
            type("/")
            verify(composer.slashMenuOpen)
            type("he")
            verify(composer.slashMenuOpen)
            compare(composer.slashController.items[0].name, data.chinese ? "大盘热力图" : "heatmap")
            keyClick(Qt.Key_Down)
            compare(composer.slashController.selectedIndex, 0) // one command: wraps round
            keyClick(Qt.Key_Up)
            compare(composer.slashController.selectedIndex, 0)
            keyClick(data.key)
            compare(composer.text, data.expected)
            compare(field.cursorPosition, data.expected.length)
            verify(!composer.slashMenuOpen)
            compare(sends.count, 0)

            // Once the menu is closed, Enter sends the inserted text as an ordinary message.
            keyClick(Qt.Key_Return)
            compare(sends.count, 1)
        }

        function test_slashMenuFollowsTyping() {
            type("/")
            verify(composer.slashMenuOpen)
            compare(composer.slashController.items.length, 1)
            type("x")
            verify(!composer.slashMenuOpen)
            keyClick(Qt.Key_Backspace)
            verify(composer.slashMenuOpen)
            type(" ")
            verify(!composer.slashMenuOpen)
            composer.setTextAndCaretEnd("")
            type("a/")
            verify(!composer.slashMenuOpen)
        }

        function test_slashMenuShowsAboveTheField() {
            type("/")
            const menu = composer.slashMenu
            verify(menu)
            tryCompare(menu, "opened", true)
            const menuBottom = menu.contentItem.mapToItem(menu.anchorItem, 0, menu.contentItem.height + menu.bottomPadding).y
            fuzzyCompare(menuBottom, -8, 1)
            // A tap on a row inserts it.
            const row = findChild(menu.contentItem, "composer-slash-item-heatmap")
            verify(row)
            mouseClick(row)
            compare(composer.text, "/heatmap ")
            verify(!composer.slashMenuOpen)
        }

        function test_sendingAnImageClearsTheChip() {
            const image = { mime: "image/jpeg", dataBase64: "AAAA", fileName: "cat.jpg" }
            composer.pendingImage = image
            const chip = findChild(composer, "composer-attachment")
            verify(chip.visible)
            // The image alone is sendable; the composer does not judge.
            mouseClick(findChild(composer, "composer-send"))
            compare(sends.count, 1)
            compare(sends.signalArguments[0][0].fileName, "cat.jpg")
            compare(composer.pendingImage, null)
            verify(!chip.visible)
        }

        function test_theChipRemovesTheImage() {
            composer.pendingImage = { mime: "image/jpeg", dataBase64: "AAAA", fileName: "cat.jpg" }
            // The chip has just appeared: let the layout place it before clicking.
            waitForRendering(composer)
            mouseClick(findChild(composer, "composer-attachment-remove"))
            compare(composer.pendingImage, null)
        }

        function test_stopWhileStreaming() {
            composer.streaming = true
            const stop = findChild(composer, "composer-stop")
            verify(stop)
            compare(stop.Accessible.name, "Cancel")
            mouseClick(stop)
            compare(cancels.count, 1)
            compare(sends.count, 0)
            verify(!findChild(composer, "composer-attach").enabled)
            // The field stays editable while an answer streams.
            type("ok")
            compare(composer.text, "ok")
        }

        function test_droppedFiles_data() {
            return [
                { tag: "folder, then .PNG", files: [["folder", "shots.png"], ["image", "Shot.PNG", 640, 480]],
                  name: "Shot.PNG", width: 640 },
                { tag: "4000 px wide", files: [["image", "wide.jpg", 4000, 1000]], name: "wide.jpg", width: 1280 },
                { tag: "1280 px wide", files: [["image", "exact.png", 1280, 720]], name: "exact.png", width: 1280 },
                { tag: "false image, then a real one", files: [["text", "fake.png"], ["image", "real.bmp", 50, 40]],
                  name: "real.bmp", width: 50 },
                { tag: "other extensions only", files: [["text", "notes.txt"], ["text", "page.html"]], name: "" },
                { tag: "only a false image", files: [["text", "fake.jpeg"]], name: "" },
            ]
        }
        function test_droppedFiles(data) {
            const urls = data.files.map(f => f[0] === "folder" ? Fixture.makeFolder(f[1])
                : f[0] === "image" ? Fixture.writeImage(f[1], f[2], f[3])
                : Fixture.writeText(f[1], "no picture in here"))
            composer.attachFiles(urls)
            if (data.name === "") {
                tryCompare(composer.imageConverter, "busy", false)
                compare(composer.pendingImage, null)
                verify(!findChild(composer, "composer-attachment").visible)
                return
            }
            tryVerify(() => composer.pendingImage !== null, 10000)
            compare(composer.pendingImage.mime, "image/jpeg")
            compare(composer.pendingImage.fileName, data.name)
            compare(Fixture.jpegWidth(composer.pendingImage.dataBase64), data.width)
            verify(findChild(composer, "composer-attachment").visible)
            verify(field.activeFocus)
        }

        function test_attachAsksForThePhotoConsent() {
            Fixture.setPermission("photos", "denied")
            mouseClick(findChild(composer, "composer-attach"))
            wait(50)
            // Refused: the dialog is neither shown nor made.
            verify(composer.imageDialog === null || !composer.imageDialog.visible)
        }

        function test_micWithoutASpeechEngine_data() {
            return [
                { tag: "english", chinese: false, text: "Speech recognition isn't available on this device." },
                { tag: "chinese", chinese: true, text: "此设备不支持语音识别。" },
            ]
        }
        function test_micWithoutASpeechEngine(data) {
            Fixture.useChinese(data.chinese)
            OrvaneTheme.chineseText = data.chinese
            Fixture.setPermission("mic", "granted")
            const mic = findChild(composer, "composer-mic")
            compare(mic.Accessible.name, data.chinese ? "点击说话" : "Click to talk")
            mouseClick(mic)
            tryCompare(notices, "count", 1)
            compare(notices.signalArguments[0][0], data.text)
            tryCompare(mic, "busy", false)
            verify(!mic.listening)
        }

        function test_micWithRefusedConsentSaysNothing() {
            Fixture.setPermission("mic", "denied")
            const mic = findChild(composer, "composer-mic")
            mouseClick(mic)
            wait(100)
            compare(notices.count, 0)
            verify(!mic.busy)
            verify(!mic.listening)
        }

        function test_aTranscriptReplacesTheSelection() {
            composer.setTextAndCaretEnd("hello world")
            field.select(6, 11)
            const mic = findChild(composer, "composer-mic")
            mic.dictation.transcriptReady("there")
            compare(composer.text, "hello there")
            compare(field.cursorPosition, 11)
            // No selection: it goes in at the caret, with no separator added.
            field.cursorPosition = 5
            mic.dictation.transcriptReady("你好")
            compare(composer.text, "hello你好 there")
            compare(field.cursorPosition, 7)
        }

        function test_editBanner() {
            composer.editing = true
            composer.editPreview = "  the old question  "
            const cancel = findChild(composer, "composer-edit-cancel")
            verify(cancel)
            tryVerify(() => findChild(composer, "composer-edit-banner").settled)
            verify(cancel.visible)
            compare(cancel.Accessible.name, "Cancel")
            waitForRendering(composer)
            mouseClick(cancel)
            compare(cancelEdits.count, 1)
        }

        function test_everyControlHasARoleAndAName() {
            composer.editing = true
            composer.pendingImage = { mime: "image/jpeg", dataBase64: "AAAA", fileName: "cat.jpg" }
            const names = ["composer-mic", "composer-attach", "composer-send", "composer-field",
                           "composer-edit-cancel", "composer-attachment-remove"]
            for (const name of names) {
                const control = findChild(composer, name)
                verify(control, name)
                verify(control.Accessible.name.length > 0, name)
                verify(control.Accessible.role !== Accessible.NoRole, name)
            }
            compare(field.Accessible.name, "Message Orvane")
            compare(field.Accessible.role, Accessible.EditableText)
        }
    }
}
