import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit
import Orvane.Chat.Composer

ApplicationWindow {
    width: 760
    height: 960
    visible: true
    color: OrvaneTheme.tokens.canvasStart

    Component.onCompleted: {
        OrvaneTheme.dark = previewDark
        OrvaneTheme.chineseText = previewChinese
    }

    Column {
        x: 24
        y: 16
        width: 680
        spacing: 14

        Text { text: "idle"; color: OrvaneTheme.tokens.textSecondary }
        ComposerBox { width: parent.width }

        Text { text: "streaming (field focused)"; color: OrvaneTheme.tokens.textSecondary }
        ComposerBox {
            id: streamingBox
            width: parent.width
            streaming: true
            text: "A follow-up while the answer streams"
            Component.onCompleted: focusInput()
        }

        Text { text: "editing"; color: OrvaneTheme.tokens.textSecondary }
        ComposerBox {
            width: parent.width
            editing: true
            editPreview: "  What moved the CSI 300 today? Please include the sector breakdown and the top five movers by fund flow.  "
            text: "What moved the CSI 300 today?"
        }

        Text { text: "attachment"; color: OrvaneTheme.tokens.textSecondary }
        ComposerBox {
            width: parent.width
            pendingImage: ({ mime: "image/jpeg", dataBase64: "", fileName: "market-close-screenshot-2026-12-15.png" })
            text: "Line one\nLine two\nLine three\nLine four\nLine five\nLine six\nLine seven"
        }

        Item { width: 1; height: 70 }
        Text { text: "slash menu"; color: OrvaneTheme.tokens.textSecondary }
        ComposerBox {
            id: slashBox
            width: parent.width
            Timer {
                interval: 300
                running: true
                onTriggered: {
                    slashBox.focusInput()
                    slashBox.setTextAndCaretEnd("/he")
                }
            }
        }
    }
}
