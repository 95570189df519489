import QtQuick
import QtWebEngine
import Orvane.Privacy

// The embedded browser of the policy viewer, kept in a file of its own so that nothing loads
// QtWebEngine before a policy page is opened. The page is ours but it is still a web page:
// it gets a profile of its own that keeps nothing after the run, stays on its own origin
// (other addresses go to the system browser), and may not open windows, download, read the
// clipboard, pick files or use a device.
WebEngineView {
    id: view

    objectName: "policy-web-view"

    /// The policy page's address; setting it loads the page.
    property string address
    /// The first failed load: a network error or an HTTP error status.
    signal loadFailed()
    property bool reported: false

    onAddressChanged: url = address

    profile: WebEngineProfile {
        offTheRecord: true
        httpCacheType: WebEngineProfile.MemoryHttpCache
        persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
        spellCheckEnabled: false
        onDownloadRequested: download => download.cancel()
    }
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.pluginsEnabled: false
    settings.pdfViewerEnabled: false
    settings.screenCaptureEnabled: false
    settings.dnsPrefetchEnabled: false
    settings.focusOnNavigationEnabled: false

    onNavigationRequested: request => {
        if (!request.isMainFrame || PrivacyModel.staysOnPolicyPage(view.address, request.url))
            return
        request.reject()
        PrivacyModel.openExternally(request.url.toString())
    }
    // A link that wants a window of its own opens in the system browser instead.
    onNewWindowRequested: request => PrivacyModel.openExternally(request.requestedUrl.toString())
    onFeaturePermissionRequested: (securityOrigin, feature) => view.grantFeaturePermission(securityOrigin, feature, false)
    onFileDialogRequested: request => {
        request.accepted = true
        request.dialogReject()
    }
    onFileSystemAccessRequested: request => request.reject()

    onLoadingChanged: loadingInfo => {
        const httpError = loadingInfo.errorDomain === WebEngineLoadingInfo.HttpStatusCodeDomain
            && loadingInfo.errorCode >= 400
        const failedLoad = loadingInfo.status === WebEngineLoadingInfo.LoadFailedStatus
        if ((failedLoad || httpError) && !reported) {
            reported = true
            loadFailed()
        }
    }
}
