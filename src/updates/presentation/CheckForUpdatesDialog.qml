import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Updates

// "Check for Updates…": reads the update feed each time it opens and tells the user whether a
// newer release exists, with a button to its download page.
Dialog {
    id: dialog
    objectName: "checkForUpdatesDialog"

    modal: true
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    padding: 24
    title: qsTr("Check for Updates")

    readonly property string checkState: UpdatesModel.checkState

    onAboutToShow: UpdatesModel.checkForUpdates()

    background: Rectangle {
        radius: 20
        color: OrvaneTheme.tokens.windowStart
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline
    }

    header: OrvaneText {
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        textStyle: "titleLarge"
        elide: Text.ElideRight
        text: dialog.title
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            objectName: "updateChecking"
            visible: dialog.checkState === "checking" || dialog.checkState === "idle"
            spacing: 12
            OrvaneBusyIndicator {
                size: 24
                strokeWidth: 3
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

    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        OrvaneButton {
            objectName: "updateRetryButton"
            visible: dialog.checkState === "failed"
            variant: "text"
            text: qsTr("Try again")
            onClicked: UpdatesModel.checkForUpdates()
        }
        OrvaneButton {
            objectName: "updateCloseButton"
            variant: dialog.checkState === "available" && UpdatesModel.downloadPageUrl !== "" ? "text" : "filled"
            text: qsTr("Close")
            onClicked: dialog.close()
        }
        OrvaneButton {
            objectName: "updateDownloadButton"
            Layout.rightMargin: 24
            visible: dialog.checkState === "available" && UpdatesModel.downloadPageUrl !== ""
            variant: "filled"
            iconName: "open_in_browser"
            text: qsTr("Open download page")
            onClicked: {
                UpdatesModel.openDownloadPage()
                dialog.close()
            }
        }
        Item {
            Layout.preferredWidth: 16
            visible: !(dialog.checkState === "available" && UpdatesModel.downloadPageUrl !== "")
        }
    }
}
