import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A spinning arc.
BusyIndicator {
    id: control

    property real size: 24
    property real strokeWidth: 2.5
    property color color: OrvaneTheme.tokens.textPrimary

    padding: 0
    implicitWidth: size
    implicitHeight: size

    contentItem: Item {
        implicitWidth: control.size
        implicitHeight: control.size
        visible: control.running

        Canvas {
            id: arc
            anchors.fill: parent
            antialiasing: true
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const r = Math.min(width, height) / 2 - control.strokeWidth / 2
                ctx.lineWidth = control.strokeWidth
                ctx.lineCap = "round"
                ctx.strokeStyle = Qt.rgba(control.color.r, control.color.g, control.color.b, 0.16)
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                ctx.stroke()
                ctx.strokeStyle = control.color
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI)
                ctx.stroke()
            }
            Connections {
                target: control
                function onColorChanged() { arc.requestPaint() }
                function onStrokeWidthChanged() { arc.requestPaint() }
            }

            RotationAnimator on rotation {
                running: control.running && control.visible
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
