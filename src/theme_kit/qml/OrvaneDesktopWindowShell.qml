import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Orvane.ThemeKit

// The desktop window frame: blurred translucent frame, the body, a sidebar that slides in from
// the left over the body, and the header row with the page title and toolbar actions.
Item {
    id: shell

    /// Page title shown in the header row (trimmed; empty for none).
    property string title: ""
    /// The page content; laid out to fill the body area.
    property Item body: null
    /// Content of the sliding sidebar (laid out `metrics.sidebarWidth` wide); null for none.
    property Item sidebar: null
    /// Toolbar actions at the start and the end of the header row.
    property list<Item> leadingActions
    property list<Item> trailingActions
    /// Whether the sidebar is shown; the slide animates toward it.
    property bool sidebarVisible: false
    /// Called when the user taps outside the shown sidebar; null leaves the sidebar up.
    property var dismissSidebar: null
    /// Safe-area insets (non-zero only on windows with system bars over the content).
    property real topSafeInset: 0
    property real bottomSafeInset: 0
    /// What lies behind the frame; found automatically inside an OrvaneScaffoldBackground.
    property Item backdrop: null

    /// Slide value of the sidebar: 0 hidden … 1 shown.
    property real t: sidebarVisible ? 1 : 0
    Behavior on t {
        NumberAnimation { duration: metrics.slideDuration; easing.type: Easing.OutCubic }
    }

    readonly property alias metrics: metrics
    readonly property bool narrow: metrics.narrow

    OrvaneWindowShellMetrics {
        id: metrics
        windowWidth: shell.width
        title: shell.title
        hasLeadingActions: shell.leadingActions.length > 0
        hasTrailingActions: shell.trailingActions.length > 0
        hasSidebar: shell.sidebar !== null
        hasDismissCallback: typeof shell.dismissSidebar === "function"
        topSafeInset: shell.topSafeInset
        bottomSafeInset: shell.bottomSafeInset
        t: shell.t
    }

    // A replaced body or sidebar leaves its host, so only the current one is on screen.
    function _place(item, host) {
        const children = []
        for (let i = 0; i < host.children.length; ++i)
            children.push(host.children[i])
        for (const child of children) {
            if (child !== item)
                child.parent = null
        }
        if (!item)
            return
        item.parent = host
        item.anchors.fill = host
    }
    onBodyChanged: _place(body, bodyHost)
    onSidebarChanged: _place(sidebar, sidebarHost)

    property Item _foundBackdrop: null
    function _findBackdrop() {
        for (let p = shell.parent; p; p = p.parent) {
            if (p.orvaneBackdrop !== undefined && p.orvaneBackdrop)
                return p.orvaneBackdrop
        }
        return null
    }
    onParentChanged: _foundBackdrop = _findBackdrop()
    Window.onWindowChanged: _foundBackdrop = _findBackdrop()
    Component.onCompleted: {
        _foundBackdrop = _findBackdrop()
        _place(body, bodyHost)
        _place(sidebar, sidebarHost)
    }

    // Frame
    OrvaneShadow {
        color: OrvaneTheme.dark ? "#33000000" : "#0E15202A"
        offsetY: 10
        blur: OrvaneTheme.dark ? 18 : 14
        radius: metrics.frameRadius
    }
    OrvaneBackdropBlur {
        anchors.fill: parent
        backdrop: shell.backdrop ? shell.backdrop : shell._foundBackdrop
        sigma: 16
        radius: metrics.frameRadius
    }
    OrvaneGradientBox {
        anchors.fill: parent
        radius: metrics.frameRadius
        colors: [OrvaneTheme.tokens.windowStart,
                 OrvaneTheme.lerpColor(OrvaneTheme.tokens.windowStart, OrvaneTheme.tokens.windowEnd, 0.48),
                 OrvaneTheme.tokens.windowEnd]
        stops: [0, 0.48, 1]
        borderWidth: 0.5
        borderColor: Qt.rgba(1, 1, 1, OrvaneTheme.dark ? 0.04 : 0.5)
    }

    // 1. Body
    Item {
        id: bodyHost
        objectName: "desktopShellBody"
        anchors.fill: parent
        anchors.leftMargin: metrics.bodyLeft
        anchors.topMargin: metrics.bodyTop
        anchors.rightMargin: metrics.bodyRight
        anchors.bottomMargin: metrics.bodyBottom
    }

    // 2. Dismiss area. A PointHandler only watches (passive grab), so the tap still reaches
    // the body below; the arrived sidebar and the toolbar actions lie above and keep theirs.
    Item {
        id: dismissRegion
        objectName: "desktopSidebarDismissRegion"
        anchors.fill: parent
        visible: metrics.dismissRegionActive
        Accessible.ignored: true

        function _claimedElsewhere(x, y) {
            if (metrics.sidebarAcceptsInput && x < sidebarPanel.x + sidebarPanel.fullWidth)
                return true
            if (!headerRow.visible)
                return false
            for (const row of [leadingRow, trailingRow]) {
                if (row.contains(row.mapFromItem(dismissRegion, x, y)))
                    return true
            }
            return false
        }

        PointHandler {
            id: watcher
            property point pressedAt
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active) {
                    pressedAt = point.position
                    return
                }
                // A tap, not the end of a drag.
                const moved = Math.hypot(point.position.x - pressedAt.x, point.position.y - pressedAt.y)
                if (moved > Qt.styleHints.startDragDistance)
                    return
                if (dismissRegion._claimedElsewhere(pressedAt.x, pressedAt.y))
                    return
                if (typeof shell.dismissSidebar === "function")
                    shell.dismissSidebar()
            }
        }
    }

    // 3. Sidebar panel: unrolls from the left, fades in, and takes taps only once it is there.
    Item {
        id: sidebarPanel
        objectName: "desktopSidebarPanel"
        readonly property real fullWidth: metrics.sidebarWidth + metrics.sidebarPaddingLeft
        visible: metrics.sidebarBuilt
        enabled: metrics.sidebarAcceptsInput
        x: -(1 - shell.t) * 28
        width: (fullWidth + 40) * shell.t
        height: parent.height
        opacity: shell.t
        clip: true

        Item {
            width: sidebarPanel.fullWidth
            height: parent.height

            OrvaneShadow {
                color: OrvaneTheme.dark ? "#24000000" : "#120A1020"
                offsetX: 10
                blur: 26
                radius: metrics.frameRadius
            }
            OrvaneGradientBox {
                anchors.fill: parent
                colors: [OrvaneTheme.tokens.sidebarStart, OrvaneTheme.tokens.sidebarEnd]
            }
            OrvaneGradientBox {
                anchors.right: parent.right
                width: 0.5
                height: parent.height
                color: Qt.rgba(1, 1, 1, OrvaneTheme.dark ? 0.06 : 0.3)
            }
            // Taps on the panel's empty space stay in the panel.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            Item {
                id: sidebarHost
                objectName: "desktopSidebarContent"
                x: metrics.sidebarPaddingLeft
                y: metrics.sidebarPaddingTop
                width: metrics.sidebarWidth
                height: parent.height - metrics.sidebarPaddingTop - metrics.sidebarPaddingBottom
            }
        }
    }

    // 4. Header row
    RowLayout {
        id: headerRow
        objectName: "desktopHeaderRow"
        visible: metrics.headerRowVisible
        x: metrics.headerLeftInset
        y: metrics.headerRowTop
        // Trailing actions keep the same distance from the right edge as leading ones from the
        // left, rather than touching the frame.
        width: shell.width - x - (shell.trailingActions.length > 0 ? OrvaneTheme.contentRailInset : 0)
        spacing: 0

        Row {
            id: leadingRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
            children: shell.leadingActions
        }
        Item {
            visible: metrics.hasTitle
            implicitWidth: 12
        }
        OrvaneText {
            id: headerTitle
            objectName: "desktopHeaderTitle"
            visible: metrics.hasTitle
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            Layout.preferredHeight: metrics.narrow ? implicitHeight : 32
            text: shell.title.trim()
            textStyle: "headlineSmall"
            font.weight: 800
            font.pixelSize: metrics.narrow ? 18 : 20
            font.letterSpacing: metrics.narrow ? -0.2 : -0.55
            lineHeightFactor: metrics.narrow ? 1.15 : 1.0
            maximumLineCount: metrics.narrow ? 4 : 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        Item {
            Layout.fillWidth: true
        }
        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: 8
            children: shell.trailingActions
        }
    }
}
