import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Markdown

// One message of the conversation.
Item {
    id: bubble
    /// A ChatMessageView.
    property var message
    /// Consecutive calls of the same tool this bubble stands for.
    property int count: 1
    /// Start state of a reasoning or verification fold.
    property bool expandedHint: false
    /// Edit was pressed on a user message.
    signal editRequested(string messageId)

    implicitHeight: text.implicitHeight
    MarkdownView {
        id: text
        width: bubble.width
        markdown: bubble.message ? bubble.message.text : ""
        streaming: bubble.message ? bubble.message.streaming : false
    }
}
