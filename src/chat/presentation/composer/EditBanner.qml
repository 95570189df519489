import QtQuick
import QtQuick.Layouts
import Orvane.ThemeKit

// "Editing message" above the composer's field, with the edited text and a cancel button.
// Slides open and closed.
Item {
    id: banner

    property bool shown: false
    property string preview
    signal cancelRequested()

    readonly property string _trimmed: preview.trim()
    /// The slide has finished.
    readonly property bool settled: implicitHeight === (shown ? row.implicitHeight + 8 : 0)

    implicitHeight: shown ? row.implicitHeight + 8 : 0
    height: implicitHeight
    clip: true
    visible: height > 0
    Behavior on implicitHeight { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 0

        Rectangle {
            Layout.preferredWidth: 3
            Layout.preferredHeight: 38
            radius: 1.5
            color: OrvaneTheme.scheme.primary
        }
        Item { Layout.preferredWidth: 12 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 6
                OrvaneIcon {
                    name: "edit"
                    size: 13
                    color: OrvaneTheme.scheme.primary
                }
                OrvaneText {
                    Layout.fillWidth: true
                    text: qsTr("Editing message")
                    textStyle: "labelMedium"
                    font.pixelSize: 12
                    font.letterSpacing: 0
                    color: OrvaneTheme.tokens.textPrimary
                    elide: Text.ElideRight
                }
            }
            OrvaneText {
                Layout.fillWidth: true
                visible: banner._trimmed.length > 0
                text: banner._trimmed
                textStyle: "bodyMedium"
                font.pixelSize: 12
                color: OrvaneTheme.tokens.textTertiary
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
        Item { Layout.preferredWidth: 8 }
        ComposerSquareButton {
            objectName: "composer-edit-cancel"
            iconName: "close"
            tooltip: qsTr("Cancel")
            iconColor: OrvaneTheme.scheme.primary
            fillColor: OrvaneTheme.withAlpha(OrvaneTheme.scheme.primary, 0.10)
            borderColor: OrvaneTheme.withAlpha(OrvaneTheme.scheme.primary, 0.3)
            onClicked: banner.cancelRequested()
        }
    }
}
