import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy

// Privacy & permissions: the documents, the information lists, the three permission switches
// and withdrawing consent.
PrivacyPageFrame {
    id: page

    objectName: "privacy-hub-page"
    title: qsTr("Privacy & permissions")
    spacing: 4
    onBack: PrivacyPages.back(page)

    PrivacyLinkRow {
        objectName: "privacy-hub-link-privacy"
        width: parent.width
        iconName: "document"
        title: qsTr("Privacy Policy")
        onClicked: PrivacyPages.openPolicy(page.StackView.view, "privacy")
    }
    PrivacyLinkRow {
        objectName: "privacy-hub-link-terms"
        width: parent.width
        iconName: "gavel"
        title: qsTr("Terms of Service")
        onClicked: PrivacyPages.openPolicy(page.StackView.view, "terms")
    }
    PrivacyLinkRow {
        objectName: "privacy-hub-link-personal-info"
        width: parent.width
        iconName: "list"
        title: qsTr("Personal information collected")
        onClicked: PrivacyPages.openPersonalInfoList(page.StackView.view)
    }
    PrivacyLinkRow {
        objectName: "privacy-hub-link-sdks"
        width: parent.width
        iconName: "puzzle"
        title: qsTr("Third-party SDKs")
        onClicked: PrivacyPages.openThirdPartySdkList(page.StackView.view)
    }

    OrvaneText {
        width: parent.width
        topPadding: 20
        bottomPadding: 4
        leftPadding: 12
        textStyle: "titleSmall"
        text: qsTr("App permissions")
    }
    PrivacyPermissionRow {
        width: parent.width
        permission: "mic"
        title: qsTr("Microphone")
    }
    PrivacyPermissionRow {
        width: parent.width
        permission: "camera"
        title: qsTr("Camera")
    }
    PrivacyPermissionRow {
        width: parent.width
        permission: "photos"
        title: qsTr("Photos")
    }

    Item {
        width: parent.width
        height: withdraw.implicitHeight + 24
        PrivacyTextButton {
            id: withdraw
            objectName: "privacy-hub-withdraw"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            iconName: "no_accounts"
            tint: OrvaneTheme.tokens.danger
            text: qsTr("Withdraw consent")
            onClicked: page.confirmWithdraw()
        }
    }

    function confirmWithdraw() {
        ConfirmDialogs.showConfirmDialog(page, qsTr("Withdraw consent"), qsTr("Back"),
            qsTr("You'll be asked to review and agree again before you can keep using Orvane."),
            qsTr("Withdraw consent?"), true, confirmed => {
                // Withdrawing replaces the whole app, this page included: not from inside its handler.
                if (confirmed === true)
                    Qt.callLater(PrivacyModel.withdraw)
            })
    }
}
