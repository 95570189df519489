import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components

// The frame of a page pushed from the account hub: a desktop page whose only leading action
// is "Back" (it pops the page), over a scrolling column at most `maxWidth` wide.
OrvaneDesktopScaffold {
    id: frame

    property real maxWidth: 640
    property real spacing: 0
    /// False for a page that fills the body itself (`fill`).
    property bool scrollable: true
    default property alias content: centered.content
    property alias fill: filler.data

    function back() {
        const stack = frame.StackView.view
        if (stack && stack.depth > 1)
            stack.pop()
    }

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "account-page-back"
            iconName: "back"
            toolTipText: qsTr("Back")
            onTapped: frame.back()
        }
    ]

    body: Item {
        Flickable {
            id: scroller
            anchors.fill: parent
            visible: frame.scrollable
            contentWidth: width
            contentHeight: centered.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: OrvaneScrollBar { policy: ScrollBar.AsNeeded }

            CenteredContent {
                id: centered
                x: 16
                y: 8
                width: scroller.width - 32
                maxWidth: frame.maxWidth
                spacing: frame.spacing
            }
        }
        Item {
            id: filler
            anchors.fill: parent
        }
    }
}
