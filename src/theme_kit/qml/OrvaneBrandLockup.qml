import QtQuick
import QtQuick.Layouts
import Orvane.ThemeKit

// Brand mark, brand word, tagline, an optional description and optional pills, in a column.
ColumnLayout {
    id: root

    property string description: ""
    property var pillLabels: []
    property bool compact: false
    /// Qt.AlignHCenter (texts centred) or Qt.AlignLeft.
    property int horizontalAlignment: Qt.AlignHCenter

    readonly property bool _centred: horizontalAlignment === Qt.AlignHCenter
    readonly property int _textAlign: _centred ? Text.AlignHCenter : Text.AlignLeft

    spacing: 0

    OrvaneBrandMark {
        Layout.alignment: root.horizontalAlignment
        size: root.compact ? 64 : 88
        insetFraction: 0.02
        glow: true
    }
    OrvaneText {
        Layout.alignment: root.horizontalAlignment
        Layout.topMargin: root.compact ? 14 : 18
        text: "Orvane"
        textStyle: "displaySmall"
        font.weight: 600
        horizontalAlignment: root._textAlign
    }
    OrvaneText {
        Layout.alignment: root.horizontalAlignment
        Layout.topMargin: 4
        Layout.fillWidth: true
        // The brand tagline is the same in every language.
        text: "The Enterprise AI Operating System"
        textStyle: "titleMedium"
        wrapMode: Text.Wrap
        horizontalAlignment: root._textAlign
    }
    OrvaneText {
        Layout.alignment: root.horizontalAlignment
        Layout.topMargin: 10
        Layout.fillWidth: true
        visible: root.description.length > 0
        text: root.description
        textStyle: "bodyMedium"
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: root._textAlign
    }
    Flow {
        Layout.alignment: root.horizontalAlignment
        Layout.topMargin: root.compact ? 12 : 16
        Layout.maximumWidth: root.width > 0 ? root.width : 10000
        visible: root.pillLabels.length > 0
        spacing: 8

        Repeater {
            model: root.pillLabels
            delegate: OrvanePill {
                required property string modelData
                label: modelData
            }
        }
    }
}
