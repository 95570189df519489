import QtQuick
import QtWebEngine
import QtWebChannel
import Orvane.ThemeKit
import Orvane.Chat.Visuals

// The web view of one interactive visual, in a file of its own so that nothing loads
// QtWebEngine before a visual is shown. Agent-supplied content: the shared off-the-record
// profile (its interceptor refuses every request but the page's own), no navigation but the
// host's own loads, no windows, downloads, clipboard, files, dialogs or device permissions.
WebEngineView {
    id: view

    /// The InteractiveVisualHost of this visual.
    property var host
    property bool booted: false

    objectName: "visual-web-view"
    backgroundColor: "transparent"
    zoomFactor: 1
    profile: VisualEngine.profile()
    webChannel: WebChannel {
        id: channel
    }
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localStorageEnabled: false
    settings.pluginsEnabled: false
    settings.pdfViewerEnabled: false
    settings.screenCaptureEnabled: false
    settings.webGLEnabled: false
    settings.dnsPrefetchEnabled: false
    settings.focusOnNavigationEnabled: false
    settings.fullScreenSupportEnabled: false
    settings.showScrollBars: false
    settings.errorPageEnabled: false
    settings.linksIncludedInFocusChain: false

    /// The theme's colours for the page: text, lines, surfaces and a chart palette.
    function themeColours() {
        const t = OrvaneTheme.tokens
        const css = c => "rgba(" + Math.round(c.r * 255) + "," + Math.round(c.g * 255) + ","
                         + Math.round(c.b * 255) + "," + c.a.toFixed(3) + ")"
        return {
            dark: OrvaneTheme.dark,
            text: css(t.textPrimary),
            muted: css(t.textSecondary),
            line: css(t.controlBorder),
            grid: css(t.hairline),
            surface: css(OrvaneTheme.components.cardFill),
            palette: [css(t.accent), "#91cc75", "#fac858", "#ee6666", "#73c0de", "#3ba272", "#fc8452", "#9a60b4"]
        }
    }

    onHostChanged: {
        if (!host)
            return
        channel.registerObject("orvaneBridge", host.bridge)
        const script = WebEngine.script()
        script.name = "orvaneHost"
        script.sourceCode = VisualEngine.hostScript()
        script.injectionPoint = WebEngineScript.DocumentCreation
        script.worldId = WebEngineScript.MainWorld
        script.runOnSubframes = false
        view.userScripts.insert(script)
        view.url = host.pageUrl
        host.start()
    }

    onNavigationRequested: request => {
        if (!view.host || !view.host.allowNavigation(request.url, request.navigationType, request.isMainFrame))
            request.reject()
    }
    // Never opened: window.open is off, and a link that asks for a window is simply dropped.
    onNewWindowRequested: request => {}
    onFeaturePermissionRequested: (securityOrigin, feature) => view.grantFeaturePermission(securityOrigin, feature, false)
    onFileDialogRequested: request => {
        request.accepted = true
        request.dialogReject()
    }
    onFileSystemAccessRequested: request => request.reject()
    onJavaScriptDialogRequested: request => {
        request.accepted = true
        request.dialogReject()
    }
    onColorDialogRequested: request => {
        request.accepted = true
        request.dialogReject()
    }
    onAuthenticationDialogRequested: request => {
        request.accepted = true
        request.dialogReject()
    }
    onContextMenuRequested: request => request.accepted = true
    onCertificateError: error => error.rejectCertificate()
    onRegisterProtocolHandlerRequested: request => request.reject()
    onSelectClientCertificate: selection => selection.selectNone()

    onLoadingChanged: loadingInfo => {
        if (loadingInfo.status !== WebEngineLoadingInfo.LoadSucceededStatus || view.booted || !view.host)
            return
        view.booted = true
        const boot = view.host.bootScript(themeColours())
        if (boot.length > 0)
            view.runJavaScript(boot)
    }
    onRenderProcessTerminated: (status, exitCode) => {
        if (view.host)
            view.host.fail("runtimeError", "renderer ended (" + status + ", " + exitCode + ")")
    }

    Connections {
        target: OrvaneTheme
        function onChanged() {
            if (view.booted && view.host) {
                view.runJavaScript(view.host.themeScript(view.themeColours()))
                snapshotTimer.restart()
            }
        }
    }
    // A chart's frame once its entry animation is over, kept for when it scrolls back. (Null,
    // not undefined, until the host is set: an undefined target is the view itself.)
    Connections {
        target: view.host || null
        function onReadyChanged() {
            if (view.host.ready && view.host.kind === "chart")
                snapshotTimer.restart()
        }
    }
    Timer {
        id: snapshotTimer
        interval: 1500
        onTriggered: {
            const script = view.host ? view.host.snapshotScript() : ""
            if (script.length > 0)
                view.runJavaScript(script, dataUrl => {
                    if (view.host)
                        view.host.keepSnapshot(dataUrl)
                })
        }
    }
    Connections {
        target: view.profile
        function onDownloadRequested(download) {
            download.cancel()
        }
    }

    Component.onDestruction: {
        if (!view.host)
            return
        view.runJavaScript(view.host.disposeScript())
        view.host.dispose()
    }
}
