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

    OrvaneGradientBox {
        objectName: "consent-loading"
        anchors.fill: parent
        visible: gate.loading
        color: OrvaneTheme.tokens.canvasStart
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
            // The stored agreement is usually read at once: no spinner flashing by.
            delay: 400
        }
    }

    // Loaded by address: once agreed, a start never needs the consent screen.
    Loader {
        id: consentLoader
        anchors.fill: parent
        active: !gate.loading && PrivacyModel.needsConsent
        source: "qrc:/Orvane/Privacy/ConsentScreen.qml"
    }
    Binding {
        target: consentLoader.item
        when: consentLoader.item !== null
        property: "updateMode"
        value: PrivacyModel.updateMode
    }

    Loader {
        id: contentLoader
        anchors.fill: parent
        active: gate.consented
        sourceComponent: gate.content
    }

    // The permission sheet is made when a feature first asks.
    property var _permissionSheet: null

    function _sheet() {
        if (!_permissionSheet) {
            const component = Qt.createComponent("qrc:/Orvane/Privacy/PermissionConsentSheet.qml")
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                return null
            }
            _permissionSheet = component.createObject(gate, { parent: gate })
            _permissionSheet.answered.connect(allowed => {
                PrivacyModel.answerPermission(allowed)
                Qt.callLater(gate.showPendingPermission)
            })
        }
        return _permissionSheet
    }

    Connections {
        target: PrivacyModel
        function onPendingPermissionChanged() {
            Qt.callLater(gate.showPendingPermission)
        }
    }

    function showPendingPermission() {
        if (PrivacyModel.pendingPermission.length === 0 || (_permissionSheet && _permissionSheet.visible))
            return
        const sheet = _sheet()
        if (!sheet)
            return
        sheet.permission = PrivacyModel.pendingPermission
        sheet.open()
    }

    Component.onCompleted: showPendingPermission()
}
