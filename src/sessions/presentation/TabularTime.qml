import QtQuick
import Orvane.ThemeKit

// A short time text ("3/7 09:05") whose digits all take the width of the widest one, so the
// times of a column of rows line up like tabular figures.
Row {
    id: root

    property string text
    property string textStyle: "bodySmall"
    property color color: OrvaneTheme.tokens.textSecondary

    readonly property real _digitWidth: Math.ceil(Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
        metrics.advanceWidth("2"), metrics.advanceWidth("3"), metrics.advanceWidth("4"),
        metrics.advanceWidth("5"), metrics.advanceWidth("6"), metrics.advanceWidth("7"),
        metrics.advanceWidth("8"), metrics.advanceWidth("9")))

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    OrvaneText {
        id: probe
        visible: false
        textStyle: root.textStyle
    }
    FontMetrics {
        id: metrics
        font: probe.font
    }

    Repeater {
        model: root.text.split("")
        OrvaneText {
            required property string modelData
            width: modelData >= "0" && modelData <= "9" ? root._digitWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            textStyle: root.textStyle
            color: root.color
            Accessible.ignored: true
        }
    }
}
