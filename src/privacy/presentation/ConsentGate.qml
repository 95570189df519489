import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Privacy

// Outermost gate of the app: shows `content` only once the current policy version is
// accepted. While the stored agreement is read: a blank page with a spinner; without
// agreement: the consent screen. Also hosts the permission sheet that features ask through
// PrivacyModel.ensurePermissionConsent().
Item {
    id: gate

    /// The app behind the gate; created when consent is settled and destroyed on withdrawal.
    property Component content

    readonly property bool loading: PrivacyModel.loading
    readonly property bool consented: !PrivacyModel.loading && !PrivacyModel.needsConsent
    /// The app's item while it is shown.
    readonly property Item contentItem: contentLoader.item

    Rectangle {
        objectName: "consent-loading"
        anchors.fill: parent
        visible: gate.loading
        color: OrvaneTheme.tokens.canvasStart
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    Loader {
        id: consentLoader
        anchors.fill: parent
        active: !gate.loading && PrivacyModel.needsConsent
        sourceComponent: ConsentScreen {
            updateMode: PrivacyModel.updateMode
        }
    }

    Loader {
        id: contentLoader
        anchors.fill: parent
        active: gate.consented
        sourceComponent: gate.content
    }

    PermissionConsentSheet {
        id: permissionSheet
        onAnswered: allowed => {
            PrivacyModel.answerPermission(allowed)
            Qt.callLater(gate.showPendingPermission)
        }
    }

    Connections {
        target: PrivacyModel
        function onPendingPermissionChanged() {
            Qt.callLater(gate.showPendingPermission)
        }
    }

    function showPendingPermission() {
        if (PrivacyModel.pendingPermission.length === 0 || permissionSheet.visible)
            return
        permissionSheet.permission = PrivacyModel.pendingPermission
        permissionSheet.open()
    }

    Component.onCompleted: showPendingPermission()
}
