import QtQuick
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Updates

// "Check for Updates…": reads the update feed each time it opens and tells the user whether a
// newer release exists, with a button to its download page.
OrvaneDialog {
    id: dialog
    objectName: "checkForUpdatesDialog"

    readonly property string checkState: UpdatesModel.checkState
    readonly property bool offersDownload: checkState === "available" && UpdatesModel.downloadPageUrl !== ""

    title: qsTr("Check for Updates")
    width: Math.min(440, (parent ? parent.width : 440) - 48)

    onAboutToShow: UpdatesModel.checkForUpdates()

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            objectName: "updateChecking"
            Layout.fillWidth: true
            visible: dialog.checkState === "checking" || dialog.checkState === "idle"
            spacing: 12
            OrvaneBusyIndicator {
                size: 20
                running: parent.visible
            }
            OrvaneText {
                Layout.fillWidth: true
                textStyle: "bodyLarge"
                wrapMode: Text.Wrap
                text: qsTr("Checking for updates…")
            }
        }

        OrvaneText {
            objectName: "updateResultText"
            Layout.fillWidth: true
            visible: dialog.checkState === "upToDate" || dialog.checkState === "available"
            textStyle: "bodyLarge"
            wrapMode: Text.Wrap
            text: dialog.checkState === "available"
                  ? qsTr("Version %1 is available.").arg(UpdatesModel.latestVersion)
                  : qsTr("Orvane is up to date.")
        }

        OrvaneText {
            objectName: "updateCurrentVersionText"
            Layout.fillWidth: true
            visible: dialog.checkState === "upToDate" || dialog.checkState === "available"
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
            text: qsTr("You have version %1.").arg(UpdatesModel.currentVersion)
        }

        OrvaneText {
            objectName: "updateErrorText"
            Layout.fillWidth: true
            visible: dialog.checkState === "failed"
            textStyle: "bodyMedium"
            color: OrvaneTheme.scheme.error
            wrapMode: Text.Wrap
            text: UpdatesModel.checkErrorText
        }
    }

    actions: [
        OrvaneButton {
            objectName: "updateRetryButton"
            visible: dialog.checkState === "failed"
            variant: "text"
            text: qsTr("Try again")
            onClicked: UpdatesModel.checkForUpdates()
        },
        OrvaneButton {
            objectName: "updateCloseButton"
            variant: dialog.offersDownload ? "text" : "filled"
            text: qsTr("Close")
            onClicked: dialog.close()
        },
        OrvaneButton {
            objectName: "updateDownloadButton"
            visible: dialog.offersDownload
            variant: "filled"
            iconName: "open_in_browser"
            text: qsTr("Open download page")
            onClicked: {
                UpdatesModel.openDownloadPage()
                dialog.close()
            }
        }
    ]
}
