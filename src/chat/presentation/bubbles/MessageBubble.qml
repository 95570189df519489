import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Markdown
import Orvane.Chat.Bubbles
import Orvane.Chat.Visuals

// One message of the conversation: the reasoning or verification fold, a visual package, the
// user's box, or the unboxed text of assistant, system and tool messages.
Item {
    id: bubble
    /// A ChatMessageView.
    property var message
    /// Consecutive calls of the same tool this bubble stands for.
    property int count: 1
    /// Start state of a reasoning or verification fold.
    property bool expandedHint: false
    /// Whether a user message offers Edit.
    property bool editable: true
    /// Edit was pressed on a user message.
    signal editRequested(string messageId)

    readonly property string role: message ? message.role : ""
    readonly property bool isFold: role === "thinking" || role === "verify"
    readonly property var visual: message && !isFold ? Bubbles.bubbleVisual(message) : ({ kind: "none" })
    /// The user's choice for a fold (null until the user taps its header).
    property var foldChoice: null
    readonly property bool foldOpen: Bubbles.foldOpen(foldChoice, message ? message.streaming : false, expandedHint)

    implicitHeight: form.item ? form.item.implicitHeight : 0

    Loader {
        id: form
        width: bubble.width
        sourceComponent: !bubble.message ? null
                       : bubble.isFold ? foldForm
                       : bubble.visual.kind === "package" ? packageForm
                       : bubble.visual.kind === "error" ? errorForm
                       : bubble.role === "user" ? userForm : plainForm
    }

    Component {
        id: foldForm
        CollapsibleDimBubble {
            id: fold
            property date now: new Date()
            title: Bubbles.textRevision < 0 ? ""
                 : bubble.role === "thinking" ? Bubbles.reasoningTitle(bubble.message, now)
                                              : Bubbles.verifyTitle(bubble.message)
            expanded: bubble.foldOpen
            bodyText: bubble.message.text
            flexibleTitle: bubble.role === "verify"
            showCancelled: bubble.role === "thinking" && bubble.message.cancelled
            onToggled: bubble.foldChoice = !bubble.foldOpen
            Timer {
                interval: 500
                repeat: true
                running: bubble.role === "thinking" && bubble.message.streaming
                onTriggered: fold.now = new Date()
            }
        }
    }
    Component {
        id: userForm
        UserBubble {
            message: bubble.message
            editable: bubble.editable
            onEditRequested: id => bubble.editRequested(id)
        }
    }
    Component {
        id: plainForm
        PlainBubble {
            message: bubble.message
            count: bubble.count
        }
    }
    // A message that carries an accepted package is only its interactive visual.
    Component {
        id: packageForm
        Item {
            implicitHeight: inline.implicitHeight + 12
            InteractiveVisualInline {
                id: inline
                x: 16
                y: 6
                width: parent.width - 32
                source: bubble.visual.json
            }
        }
    }
    Component {
        id: errorForm
        Item {
            implicitHeight: card.implicitHeight + 12
            VisualErrorCard {
                id: card
                objectName: "visual-error-card"
                x: 16
                y: 6
                width: Math.min(parent.width - 32, 480)
                reason: bubble.visual.reason
            }
        }
    }
}
