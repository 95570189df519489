import QtQuick
import QtQuick.Layouts
import Orvane.ThemeKit

// The connection's state over the conversation: a progress strip while reconnecting, an error
// strip (with Retry when retrying can help), nothing while connected.
Rectangle {
    id: banner
    objectName: "chat-connectivity-banner"

    /// "none", "progress" or "error".
    property string kind: "none"
    property string text
    property bool retry: false
    signal retryRequested()

    readonly property bool isError: kind === "error"
    visible: kind !== "none"
    implicitHeight: visible ? Math.max(32, row.implicitHeight + 12) : 0
    color: isError ? OrvaneTheme.tokens.glassHighlight : OrvaneTheme.tokens.glassFill
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: banner.isError ? OrvaneTheme.withAlpha(OrvaneTheme.tokens.danger, 0.5) : OrvaneTheme.tokens.hairline
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: banner.isError ? OrvaneTheme.withAlpha(OrvaneTheme.tokens.danger, 0.5) : OrvaneTheme.tokens.hairline
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8

        OrvaneBusyIndicator {
            visible: !banner.isError
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
        }
        OrvaneIcon {
            visible: banner.isError
            name: "error"
            size: 14
            color: OrvaneTheme.tokens.danger
        }
        OrvaneText {
            Layout.fillWidth: true
            text: banner.text
            font.pointSize: 11
            elide: Text.ElideRight
            color: banner.isError ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.textSecondary
        }
        OrvaneButton {
            objectName: "chat-banner-retry"
            visible: banner.isError && banner.retry
            variant: "text"
            text: qsTr("Retry")
            Accessible.name: text
            onClicked: banner.retryRequested()
        }
    }
}
