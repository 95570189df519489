import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Privacy

// What the gate shows instead of the app: the canvas with the consent sheet centred on it. The
// policy documents open on a stack of its own, since the app's navigation is not there yet.
StackView {
    id: stack

    property bool updateMode: false

    initialItem: OrvaneScaffoldBackground {
        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, sheet.implicitHeight + 48)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: OrvaneScrollBar { policy: ScrollBar.AsNeeded }

            ConsentSheet {
                id: sheet
                width: Math.min(460, scroller.width - 48)
                x: (scroller.width - width) / 2
                y: Math.max(24, (scroller.height - implicitHeight) / 2)
                updateMode: stack.updateMode
                onOpenPolicy: target => PrivacyPages.openPolicy(stack, target)
            }
        }
    }

    // Pages slide in from the right and back out to the right.
    pushEnter: Transition {
        XAnimator { from: stack.width; to: 0; duration: 220; easing.type: Easing.OutCubic }
    }
    pushExit: Transition {
        XAnimator { from: 0; to: -stack.width / 3; duration: 220; easing.type: Easing.OutCubic }
    }
    popEnter: Transition {
        XAnimator { from: -stack.width / 3; to: 0; duration: 220; easing.type: Easing.OutCubic }
    }
    popExit: Transition {
        XAnimator { from: 0; to: stack.width; duration: 220; easing.type: Easing.OutCubic }
    }
}
