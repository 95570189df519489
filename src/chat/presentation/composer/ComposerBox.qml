import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Privacy
import Orvane.Chat.Composer

// The input area at the bottom of the chat page: the message field with its keys, send and
// stop, an image attachment (picked or dropped), the edit banner, dictation and the slash
// command menu. It holds no conversation state: the page decides what a send does.
Item {
    id: composer
    objectName: "composer"

    /// The composer's text (two-way).
    property alias text: field.text
    property bool streaming: false
    /// A message is being edited: the edit banner shows with `editPreview`.
    property bool editing: false
    property string editPreview
    /// The image to send with the next message: null or { mime, dataBase64, fileName }.
    property var pendingImage: null
    /// A file drag hovers over the composer.
    readonly property bool dragging: dropArea.containsDrag
    /// The slash-command menu offers commands and takes the menu keys.
    readonly property bool slashMenuOpen: slash.menuOpen
    /// The interface language, for command names and dictation.
    readonly property string languageCode: OrvaneTheme.chineseText ? "zh" : "en"
    /// For tests: the pieces behind the composer.
    readonly property alias textField: field
    readonly property alias slashController: slash
    readonly property alias imageConverter: converter
    readonly property alias micButton: mic
    /// null until the menu is first wanted.
    readonly property var slashMenu: slashMenuLoader.item
    /// null until the first pick: a file dialog is costly to make with every page.
    readonly property var imageDialog: imageDialogLoader.item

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

    /// Hands the pending image (or null) to the page and lets go of it.
    function send() {
        const image = composer.pendingImage
        composer.sendRequested(image)
        if (image)
            composer.pendingImage = null
    }
    /// Replaces the selection (or inserts at the caret) and puts the caret after `value`.
    function replaceSelection(value) {
        const start = Math.min(field.selectionStart, field.selectionEnd)
        const end = Math.max(field.selectionStart, field.selectionEnd)
        field.remove(start, end)
        field.insert(start, value)
        field.cursorPosition = start + value.length
    }
    /// Converts dropped or picked files (URLs, in order); the first image becomes pending.
    function attachFiles(urls) {
        converter.convert(urls)
    }
    /// The attach button: photo consent first, then the image dialog.
    function pickImage() {
        PrivacyModel.ensurePermissionConsent("photos", function (granted) {
            if (granted === true) {
                imageDialogLoader.active = true
                imageDialogLoader.item.open()
            }
        }, composer)
    }

    implicitWidth: 560
    implicitHeight: box.implicitHeight

    ImageAttachmentConverter {
        id: converter
        onConverted: attachment => {
            composer.pendingImage = attachment
            field.forceActiveFocus()
        }
    }

    SlashAutocompleteController {
        id: slash
        textField: field
        languageCode: composer.languageCode
        // Made the first time it is wanted, then kept.
        onMenuOpenChanged: if (menuOpen) slashMenuLoader.active = true
    }

    Loader {
        id: imageDialogLoader
        active: false
        sourceComponent: Component {
            FileDialog {
                title: qsTr("Attach image")
                fileMode: FileDialog.OpenFile
                nameFilters: [qsTr("Images (%1)").arg(
                    "*.png *.jpg *.jpeg *.gif *.webp *.bmp *.tif *.tiff *.PNG *.JPG *.JPEG *.GIF *.WEBP *.BMP *.TIF *.TIFF")]
                onAccepted: composer.attachFiles([selectedFile])
            }
        }
    }

    OrvaneGradientBox {
        id: box
        anchors.fill: parent
        implicitHeight: column.implicitHeight + 12 + 10
        radius: 14
        color: OrvaneTheme.tokens.glassFill
        borderColor: composer.dragging || field.activeFocus ? OrvaneTheme.scheme.primary : OrvaneTheme.tokens.hairline
        borderWidth: composer.dragging ? 1.8 : field.activeFocus ? 1.6 : 1.2
        Behavior on borderWidth { NumberAnimation { duration: 120 } }
        Behavior on borderColor { ColorAnimation { duration: 120 } }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.topMargin: 12
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            spacing: 0

            EditBanner {
                objectName: "composer-edit-banner"
                Layout.fillWidth: true
                shown: composer.editing
                preview: composer.editPreview
                onCancelRequested: composer.cancelEditRequested()
            }

            AttachmentChip {
                objectName: "composer-attachment"
                Layout.bottomMargin: 8
                visible: composer.pendingImage !== null
                fileName: composer.pendingImage ? composer.pendingImage.fileName : ""
                onRemoveRequested: composer.pendingImage = null
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                MicButton {
                    id: mic
                    Layout.alignment: Qt.AlignBottom
                    textField: field
                    languageCode: composer.languageCode
                    onNoticeRequested: text => composer.noticeRequested(text)
                }

                ComposerSquareButton {
                    objectName: "composer-attach"
                    Layout.alignment: Qt.AlignBottom
                    iconName: "image"
                    tooltip: qsTr("Attach image")
                    enabled: !composer.streaming
                    iconColor: enabled ? OrvaneTheme.tokens.textSecondary
                        : OrvaneTheme.withAlpha(OrvaneTheme.tokens.textSecondary, 0.4)
                    onClicked: composer.pickImage()
                }

                FontMetrics {
                    id: lineMetrics
                    font: field.font
                }

                ScrollView {
                    id: scroller
                    Accessible.name: field.placeholderText
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    readonly property real lineHeight: Math.ceil(lineMetrics.lineSpacing)
                    readonly property real chrome: field.topPadding + field.bottomPadding
                    Layout.preferredHeight: Math.max(2 * lineHeight + chrome,
                        Math.min(6 * lineHeight + chrome, field.implicitHeight))
                    contentWidth: availableWidth
                    // The theme's scroll bars, which screen readers can name.
                    ScrollBar.vertical: OrvaneScrollBar { policy: ScrollBar.AsNeeded }
                    ScrollBar.horizontal: OrvaneScrollBar { policy: ScrollBar.AlwaysOff }

                    TextArea {
                        id: field
                        objectName: "composer-field"
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        placeholderText: qsTr("Message Orvane")
                        placeholderTextColor: OrvaneTheme.withAlpha(OrvaneTheme.scheme.onSurface, 0.45)
                        color: OrvaneTheme.tokens.textPrimary
                        selectionColor: OrvaneTheme.withAlpha(OrvaneTheme.scheme.primary, 0.35)
                        selectedTextColor: OrvaneTheme.tokens.textPrimary
                        font.family: OrvaneTheme.fontFamily
                        font.pixelSize: OrvaneTheme.textStyle("bodyLarge").pixelSize
                        leftPadding: 4
                        rightPadding: 4
                        topPadding: 11
                        bottomPadding: 11
                        background: null
                        cursorDelegate: Rectangle {
                            width: 2
                            color: OrvaneTheme.scheme.primary
                            visible: field.activeFocus && field.cursorVisible
                        }
                        Accessible.role: Accessible.EditableText
                        Accessible.name: placeholderText

                        Keys.onPressed: event => {
                            const action = ComposerKeys.action(event.key, event.modifiers, event.isAutoRepeat,
                                slash.menuOpen, field.preeditText.length > 0, field.length === 0,
                                composer.streaming, composer.editing)
                            switch (action) {
                            case ComposerKeys.MenuDown:
                                slash.moveSelectionDown()
                                break
                            case ComposerKeys.MenuUp:
                                slash.moveSelectionUp()
                                break
                            case ComposerKeys.MenuInsert:
                                slash.insertSelected()
                                break
                            case ComposerKeys.MenuDismiss:
                                slash.dismiss()
                                break
                            case ComposerKeys.Send:
                                composer.send()
                                break
                            case ComposerKeys.NewLine:
                                composer.replaceSelection("\n")
                                break
                            case ComposerKeys.EditLast:
                                composer.editLastRequested()
                                break
                            case ComposerKeys.CancelEdit:
                                composer.cancelEditRequested()
                                break
                            default:
                                return
                            }
                            event.accepted = true
                        }
                    }
                }

                ComposerSquareButton {
                    objectName: composer.streaming ? "composer-stop" : "composer-send"
                    Layout.alignment: Qt.AlignBottom
                    iconName: composer.streaming ? "stop" : "arrow_upward"
                    tooltip: composer.streaming ? qsTr("Cancel") : qsTr("Send")
                    iconColor: OrvaneTheme.tokens.textSecondary
                    onClicked: composer.streaming ? composer.cancelRequested() : composer.send()
                }
            }
        }
    }

    Loader {
        id: slashMenuLoader
        active: false
        sourceComponent: Component {
            SlashCommandMenu {
                // The visible part of the field: a long text scrolls the field itself out of view.
                anchorItem: scroller
                items: slash.items
                selectedIndex: slash.selectedIndex
                wanted: slash.menuOpen
                onPicked: index => {
                    slash.select(index)
                    slash.insertSelected()
                    field.forceActiveFocus()
                }
            }
        }
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (drop.hasUrls)
                composer.attachFiles(drop.urls)
            drop.accept(Qt.CopyAction)
        }
    }
}
