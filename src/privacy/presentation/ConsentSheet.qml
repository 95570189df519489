import QtQuick
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy

// The consent card: the policies, the agreement switch, Decline and Agree.
OrvaneGlassPanel {
    id: sheet

    /// An earlier policy version was accepted.
    property bool updateMode: false
    /// Whether the agreement switch is on; it lives in the sheet only.
    property bool agreed: false
    /// "privacy" or "terms".
    signal openPolicy(string target)

    radius: 24
    padding: 28

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 16

        OrvaneText {
            objectName: "consent-title"
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
            textStyle: "titleLarge"
            font.weight: 600
            wrapMode: Text.Wrap
            text: sheet.updateMode ? qsTr("We've updated our policies") : qsTr("Privacy & terms")
        }
        OrvaneText {
            Layout.fillWidth: true
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
            text: qsTr("Before you continue, please review how we collect and use your information. We only collect what's needed to provide the service.")
        }
        Flow {
            Layout.fillWidth: true
            spacing: 16
            OrvaneButton {
                objectName: "consent-privacy-link"
                variant: "text"
                text: qsTr("Privacy Policy")
                onClicked: sheet.openPolicy("privacy")
            }
            OrvaneButton {
                objectName: "consent-terms-link"
                variant: "text"
                text: qsTr("Terms of Service")
                onClicked: sheet.openPolicy("terms")
            }
        }
        PreferenceToggle {
            Layout.fillWidth: true
            key: "consent-agree-toggle"
            value: sheet.agreed
            label: qsTr("I have read and agree to the Privacy Policy and Terms of Service")
            onToggled: checked => sheet.agreed = checked
        }
        Flow {
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: column.width
            spacing: 8
            layoutDirection: Qt.RightToLeft
            OrvaneButton {
                objectName: "consent-agree-action"
                variant: "filled"
                enabled: sheet.agreed
                text: qsTr("Agree and continue")
                onClicked: PrivacyModel.accept()
            }
            PrivacyTextButton {
                objectName: "consent-decline-action"
                tint: OrvaneTheme.tokens.textSecondary
                text: qsTr("Decline")
                onClicked: sheet.confirmDecline()
            }
        }
    }

    function confirmDecline() {
        ConfirmDialogs.showConfirmDialog(sheet, qsTr("Decline"), qsTr("Back"),
            qsTr("You can't use Orvane without agreeing to the Privacy Policy and Terms of Service. The app will close."),
            qsTr("Decline and exit?"), false, confirmed => {
                if (confirmed === true)
                    Qt.quit()
            })
    }
}
