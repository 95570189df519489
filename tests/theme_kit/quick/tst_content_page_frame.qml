import QtQuick
import QtTest
import Orvane.ThemeKit

Item {
    id: window
    width: 600
    height: 400

    Component {
        id: frameComponent
        OrvaneContentPageFrame {
            anchors.fill: parent
            body: Item { implicitHeight: 1000 }
        }
    }

    TestCase {
        name: "ContentPageFrame"
        when: windowShown

        function test_scrollableBodyRunsFullWidthInsideThePadding() {
            const frame = createTemporaryObject(frameComponent, window, { scrollable: true })
            compare(frame.body.width, 600 - 21 - 16)
            const scroll = findChild(frame, "contentPageScroll")
            verify(scroll.visible)
            compare(scroll.contentHeight, 8 + 1000 + 28)
        }

        function test_fixedBodyStretchesOnlyWhenAsked() {
            const frame = createTemporaryObject(frameComponent, window, { expandBody: true })
            compare(frame.body.width, 600 - 21 - 16)
            compare(frame.body.height, 400 - 8 - 28)
            compare(frame.body.mapToItem(frame, 0, 0).x, 21)
            const loose = createTemporaryObject(frameComponent, window)
            verify(loose.body.height !== 400 - 8 - 28)
        }
    }
}
