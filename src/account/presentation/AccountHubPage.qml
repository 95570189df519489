import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy
import Orvane.Account

// The account destination: a column of cards that open the account pages, the theme and
// language choosers and the privacy hub, then signing out and deleting the account.
Item {
    id: hub
    objectName: "accountHubPage"

    implicitHeight: centered.implicitHeight + 16

    /// Pushes a page onto the window's page stack (the root view provides `pushPage`).
    function open(url) {
        const window = hub.Window.window
        return window && window.pushPage ? window.pushPage(url) : null
    }
    function notify(message, title) {
        const window = hub.Window.window
        if (window && window.showNotice)
            window.showNotice(message, title)
    }
    function confirmDeletion() {
        ConfirmDialogs.showConfirmDialog(hub.Window.window, qsTr("Delete account"), qsTr("Cancel"),
            qsTr("This will permanently delete your account and all your data within 15 working days. You will be signed out immediately and can't sign in again. This can't be undone."),
            qsTr("Delete your account?"), true, function(confirmed) {
                if (confirmed === true)
                    AccountHub.deleteAccount()
            })
    }

    Connections {
        target: AccountHub
        function onDeleteFailed(message) { hub.notify(message, qsTr("Delete account")) }
    }

    CenteredContent {
        id: centered
        width: parent.width
        y: 8
        maxWidth: 640
        spacing: 8

        HubCard {
            objectName: "account-hub-profile"
            width: parent.width
            iconName: "person"
            title: qsTr("Profile")
            subtitle: qsTr("Display name and identity details")
            onClicked: hub.open(Qt.resolvedUrl("ProfilePage.qml"))
        }
        HubCard {
            objectName: "account-hub-password"
            width: parent.width
            iconName: "lock"
            title: qsTr("Change password")
            subtitle: qsTr("Update your login password")
            onClicked: hub.open(Qt.resolvedUrl("PasswordChangePage.qml"))
        }
        HubCard {
            objectName: "account-hub-usage"
            width: parent.width
            iconName: "usage"
            title: qsTr("Usage")
            subtitle: qsTr("Token usage and rate-limit status")
            onClicked: hub.open(Qt.resolvedUrl("UsagePage.qml"))
        }
        HubCard {
            objectName: "account-hub-theme"
            width: parent.width
            iconName: "theme"
            title: qsTr("Theme")
            subtitle: qsTr("Switch between light, dark, and system")
            onClicked: themeChooser.open()
        }
        HubCard {
            objectName: "account-hub-language"
            width: parent.width
            iconName: "language"
            title: qsTr("Language")
            subtitle: qsTr("Choose interface language")
            onClicked: languageChooser.open()
        }
        HubCard {
            objectName: "account-hub-privacy"
            width: parent.width
            iconName: "shield"
            title: qsTr("Privacy & permissions")
            subtitle: qsTr("Policies, data collection, and permissions")
            onClicked: hub.open(PrivacyPages.privacyHub)
        }
        Item {
            width: parent.width
            height: 24 - 2 * centered.spacing + 1
            OrvaneGradientBox {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                // The hairline is drawn for glass; on the bare light canvas it would not show.
                color: OrvaneTheme.scheme.outline
            }
        }
        HubCard {
            objectName: "account-hub-sign-out"
            width: parent.width
            iconName: "logout"
            destructive: true
            title: qsTr("Sign out")
            subtitle: qsTr("Disconnect from this device")
            onClicked: AccountHub.signOut()
        }
        HubCard {
            objectName: "account-hub-delete"
            width: parent.width
            iconName: "delete"
            destructive: true
            enabled: !AccountHub.deleting
            title: qsTr("Delete account")
            subtitle: qsTr("Permanently delete your account and all data")
            onClicked: hub.confirmDeletion()
        }
    }

    ChoiceDialog {
        id: themeChooser
        objectName: "account-theme-chooser"
        parent: Overlay.overlay
        title: qsTr("Theme")
        current: AccountHub.themeMode
        options: [
            { value: "system", label: qsTr("System") },
            { value: "light", label: qsTr("Light") },
            { value: "dark", label: qsTr("Dark") }
        ]
        onChosen: value => AccountHub.setThemeMode(value)
    }
    ChoiceDialog {
        id: languageChooser
        objectName: "account-language-chooser"
        parent: Overlay.overlay
        title: qsTr("Language")
        current: AccountHub.language
        options: [
            { value: "system", label: qsTr("System default") },
            { value: "en", label: "English" },
            { value: "zh", label: "中文" }
        ]
        onChosen: value => AccountHub.setLanguage(value)
    }
}
