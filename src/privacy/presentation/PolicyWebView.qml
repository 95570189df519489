import QtQuick
import QtWebEngine

// The embedded browser of the policy viewer, kept in a file of its own so that nothing loads
// QtWebEngine before a policy page is opened.
WebEngineView {
    id: view

    objectName: "policy-web-view"

    /// The first failed load: a network error or an HTTP error status.
    signal loadFailed()
    property bool reported: false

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
