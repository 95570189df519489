import QtQuick
import Orvane.ThemeKit

// Brand mark, brand word, tagline, an optional description and optional pills, in a column.
// (A plain column: the first screen shows it, and it needs nothing from the layouts module.)
Column {
    id: root

    property string description: ""
    property var pillLabels: []
    property bool compact: false
    /// Qt.AlignHCenter (texts centred) or Qt.AlignLeft.
    property int horizontalAlignment: Qt.AlignHCenter

    readonly property bool _centred: horizontalAlignment === Qt.AlignHCenter
    readonly property int _textAlign: _centred ? Text.AlignHCenter : Text.AlignLeft

    /// Where an item `itemWidth` wide starts in the column.
    function _xFor(itemWidth) {
        return _centred ? Math.round((width - itemWidth) / 2) : 0
    }

    spacing: 0

    OrvaneBrandMark {
        x: root._xFor(width)
        size: root.compact ? 64 : 88
        insetFraction: 0.02
        glow: true
    }
    OrvaneText {
        x: root._xFor(width)
        topPadding: root.compact ? 14 : 18
        text: "Orvane"
        textStyle: "displaySmall"
        font.weight: 600
        horizontalAlignment: root._textAlign
    }
    OrvaneText {
        width: root.width
        topPadding: 4
        // The brand tagline is the same in every language.
        text: "The Enterprise AI Operating System"
        textStyle: "titleMedium"
        wrapMode: Text.Wrap
        horizontalAlignment: root._textAlign
    }
    OrvaneText {
        width: root.width
        topPadding: 10
        visible: root.description.length > 0
        text: root.description
        textStyle: "bodyMedium"
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: root._textAlign
    }
    // Pills below a gap: start-aligned ones wrap, centred ones keep to one line.
    Item {
        visible: root.pillLabels.length > 0
        width: root.width
        height: (root._centred ? centredPills.height : wrappedPills.height) + (root.compact ? 12 : 16)

        Flow {
            id: wrappedPills
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 8
            Repeater {
                model: root._centred ? [] : root.pillLabels
                delegate: OrvanePill {
                    required property string modelData
                    label: modelData
                }
            }
        }
        Row {
            id: centredPills
            anchors.bottom: parent.bottom
            x: root._xFor(width)
            spacing: 8
            Repeater {
                model: root._centred ? root.pillLabels : []
                delegate: OrvanePill {
                    required property string modelData
                    label: modelData
                }
            }
        }
    }
}
