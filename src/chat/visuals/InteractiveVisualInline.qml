import QtQuick
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Chat.Bubbles
import Orvane.Chat.Visuals

// One interactive visual in the conversation: the package's page in a web view of its own at
// the height the page reports (within bounds), a small spinner until the page says ready, and
// the error card instead when the package was refused, the page failed or stayed silent, or
// web content is off.
Item {
    id: inline

    /// Package JSON, or the URL of an "html-url" fence when `language` says so.
    property string source
    property string language: "visualpackage"
    readonly property alias host: host
    /// Milliseconds the page has to say ready (5000; tests shorten it).
    property alias bridgeTimeout: host.bridgeTimeout

    /// No usable sandbox for the web engine: no web view may be made.
    readonly property bool webContentAllowed: WebViewSupport.webContentAllowed()
    /// The web engine can start in this item's window (set once, when it first has one).
    property bool webViewReady: false
    property bool webViewUnavailable: false
    readonly property bool failed: host.errorReason.length > 0 || !webContentAllowed || webViewUnavailable
    readonly property var _window: Window.window
    on_WindowChanged: prepareView()
    Component.onCompleted: prepareView()

    function prepareView() {
        if (webViewReady || webViewUnavailable || !webContentAllowed || host.kind === "" || !Window.window)
            return
        // The runtime page's scheme has to be known before the web engine starts.
        VisualEngine.prepare()
        webViewReady = WebViewSupport.prepare(Window.window)
        webViewUnavailable = !webViewReady
    }
    readonly property string shownReason: host.errorReason.length > 0 ? host.errorReason : "runtimeError"
    readonly property string shownDetails: host.errorReason.length > 0 ? host.errorDetails
        : !webContentAllowed ? qsTr("Web content is off because the app runs without a sandbox (for example as root).")
        : ""

    /// What a screen reader calls the visual: its kind, and its title when it has one. The web
    /// view's own node stays unnamed in the accessibility tree (the engine names it only when
    /// its accessibility is switched on), so the frame around it carries the name.
    readonly property string accessibleName: host.kind === "chart"
        ? (host.title.length > 0 ? qsTr("Chart: %1").arg(host.title) : qsTr("Chart"))
        : (host.title.length > 0 ? qsTr("Interactive graphic: %1").arg(host.title) : qsTr("Interactive graphic"))

    objectName: "interactive-visual-inline"
    implicitWidth: 480
    implicitHeight: failed ? cardLoader.implicitHeight : host.height

    InteractiveVisualHost {
        id: host
        source: inline.source
        language: inline.language
        onHeightChangedByPage: host.notifyHeightScope(inline)
        onScrollRequested: deltaY => inline.scrollList(deltaY)
    }

    /// Moves the enclosing list by a wheel delta the page did not use, within its extent.
    function scrollList(deltaY) {
        let list = inline.parent
        while (list && (list.contentY === undefined || list.flickableDirection === undefined))
            list = list.parent
        if (!list)
            return
        const least = list.originY - list.topMargin
        const most = Math.max(least, list.originY + list.contentHeight + list.bottomMargin - list.height)
        const next = Math.min(most, Math.max(least, list.contentY + deltaY))
        if (next !== list.contentY)
            list.contentY = next
    }

    // The live view, or the frozen image in its place, under one name.
    Item {
        id: frame
        objectName: "visual-frame"
        width: inline.width
        height: host.height
        visible: !inline.failed
        Accessible.role: Accessible.Graphic
        Accessible.name: inline.accessibleName

        Loader {
            id: viewLoader
            objectName: "visual-view-loader"
            anchors.fill: parent
            active: inline.webViewReady && host.errorReason.length === 0
            source: "VisualWebView.qml"
            onLoaded: item.host = host
        }

        // A chart seen before in this run: its last frame at once, until the live view is ready.
        Image {
            id: snapshot
            objectName: "visual-snapshot"
            anchors.fill: parent
            visible: !host.ready && host.hasSnapshot
            source: host.hasSnapshot ? host.snapshotSource : ""
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
            verticalAlignment: Image.AlignTop
            cache: false
            Accessible.ignored: true
        }

        OrvaneBusyIndicator {
            objectName: "visual-progress"
            anchors.centerIn: parent
            size: 24
            strokeWidth: 2
            running: viewLoader.active && !host.ready && !snapshot.visible
            visible: running
        }
    }

    Loader {
        id: cardLoader
        width: Math.min(inline.width, 480)
        active: inline.failed
        sourceComponent: VisualErrorCard {
            objectName: "visual-error-card"
            reason: inline.shownReason
            details: inline.shownDetails
        }
    }
}
