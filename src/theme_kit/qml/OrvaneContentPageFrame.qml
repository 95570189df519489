import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Frame of one shell destination: the content rail's padding around the body, which either
// scrolls vertically at full width or fills the padded area. The title is not drawn here (the
// window shell's header shows it).
Item {
    id: root

    property string title: ""
    property Item body: null
    /// The body scrolls as a whole (its implicit height is its content height).
    property bool scrollable: false
    /// Without scrolling: stretch the body to the remaining height.
    property bool expandBody: false

    // The destination as a region named by its title (the header shows the title itself).
    Accessible.role: Accessible.Pane
    Accessible.name: title

    readonly property real leftPadding: OrvaneTheme.contentRailInset
    readonly property real topPadding: 8
    readonly property real rightPadding: 16
    readonly property real bottomPadding: 28

    function _place() {
        // Only the current body stays in the frame (Bindings are not visual children).
        const children = []
        for (const host of [fixedHost, scrollHost]) {
            for (let i = 0; i < host.children.length; ++i)
                children.push(host.children[i])
        }
        for (const child of children) {
            if (child !== body)
                child.parent = null
        }
        if (!body)
            return
        body.parent = scrollable ? scrollHost : fixedHost
    }
    onBodyChanged: _place()
    onScrollableChanged: _place()
    Component.onCompleted: _place()

    Item {
        id: fixedHost
        visible: !root.scrollable
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding

        Binding {
            target: root.scrollable ? null : root.body
            property: "width"
            value: fixedHost.width
        }
        Binding {
            target: root.scrollable || !root.expandBody ? null : root.body
            property: "height"
            value: fixedHost.height
        }
    }

    Flickable {
        id: flick
        objectName: "contentPageScroll"
        visible: root.scrollable
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: root.topPadding + scrollHost.height + root.bottomPadding
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: OrvaneScrollBar {}

        Item {
            id: scrollHost
            x: root.leftPadding
            y: root.topPadding
            width: flick.width - root.leftPadding - root.rightPadding
            height: root.body && root.scrollable ? root.body.implicitHeight : 0

            Binding {
                target: root.scrollable ? root.body : null
                property: "width"
                value: scrollHost.width
            }
        }
    }
}
