import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy

// The frame of the privacy pages: a desktop page with a back action over a scrolling column at
// most `maxWidth` wide.
OrvaneDesktopScaffold {
    id: frame

    property real maxWidth: 640
    property real spacing: 0
    default property alias content: centered.content
    signal back()

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "privacy-page-back"
            iconName: "back"
            toolTipText: qsTr("Back")
            onTapped: frame.back()
        }
    ]

    body: Flickable {
        id: scroller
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
}
