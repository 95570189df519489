import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Markdown
import Orvane.Chat.Visuals

// One answer's Markdown, drawn natively. Width comes from the parent; height is implicit.
// The blocks come from MarkdownBlockModel: prose runs are one selectable text each, code,
// tables and display formulas are blocks of their own that scroll sideways when wide.
Item {
    id: view

    /// The Markdown source as far as it has arrived.
    property string markdown
    /// Instead of `markdown`, a value whose `text` property is the source (a message view), read
    /// without passing the text through script; null to show `markdown`.
    property var textSource: null
    /// Whether more text may still arrive (the parser then re-reads only the growing block).
    property bool streaming: false
    /// Colour of body text.
    property color textColor: OrvaneTheme.tokens.textPrimary
    /// Body text size in pixels; headings, code and formulas scale from it.
    property real fontPixelSize: 14
    /// Delegates created so far (rows arrive in batches for long answers).
    readonly property int blockCount: blockModel.count
    /// Whether blocks are still waiting to be created.
    readonly property bool loading: blockModel.pending

    /// Puts the whole message on the clipboard: the Markdown as plain text and an HTML form.
    function copyMessage() {
        MarkdownClipboard.copyMessage(blockModel.markdown)
    }

    implicitHeight: blockColumn.implicitHeight

    MarkdownBlockModel {
        id: blockModel
        markdown: view.markdown
        textSource: view.textSource
    }

    Column {
        id: blockColumn
        width: view.width
        spacing: 6

        Repeater {
            model: blockModel
            delegate: Loader {
                id: row

                required property string kind
                required property var blocks
                required property string code
                required property string language

                // No width of its own: a Loader with a width reads its item's implicit width,
                // and a wrapping TextEdit asked for that lays its whole document out twice
                // (unwrapped, then wrapped) on every change, which makes filling a long
                // answer quadratic. The item takes the column's width; the Loader follows it.
                objectName: "markdownBlock_" + kind
                sourceComponent: kind === "code" ? codeComponent
                               : kind === "table" ? tableComponent
                               : kind === "math" ? mathComponent
                               : kind === "visual" ? visualComponent : proseComponent

                Component {
                    id: proseComponent
                    MarkdownProse {
                        width: blockColumn.width
                        blocks: row.blocks
                        textColor: view.textColor
                        fontPixelSize: view.fontPixelSize
                    }
                }
                Component {
                    id: tableComponent
                    MarkdownTable {
                        width: blockColumn.width
                        blocks: row.blocks
                        textColor: view.textColor
                        fontPixelSize: view.fontPixelSize
                    }
                }
                Component {
                    id: mathComponent
                    MarkdownDisplayMath {
                        width: blockColumn.width
                        blocks: row.blocks
                        textColor: view.textColor
                        fontPixelSize: view.fontPixelSize
                    }
                }
                Component {
                    id: visualComponent
                    InteractiveVisualInline {
                        width: row.width
                        source: row.code
                        language: row.language
                    }
                }
                Component {
                    id: codeComponent
                    MarkdownCodeBlock {
                        width: blockColumn.width
                        code: row.code
                        language: row.language
                        fontPixelSize: view.fontPixelSize
                    }
                }
            }
        }
    }
}
