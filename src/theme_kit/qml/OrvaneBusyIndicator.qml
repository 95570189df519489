import QtQuick
import Orvane.ThemeKit

// A spinning arc. With a `delay`, the arc appears only once it has been running that long, so
// a wait shorter than that shows no spinner flashing by. (A plain item: the arc is all it
// draws, and the booting screen shows it before anything else is loaded.)
Item {
    id: control

    property bool running: true
    property real size: 24
    property real strokeWidth: 2.5
    property color color: OrvaneTheme.tokens.textPrimary
    /// Milliseconds of running before the arc shows; 0 shows it at once.
    property int delay: 0
    /// The arc is (or would be) on screen: running, and the delay is over.
    readonly property bool shown: running && (delay <= 0 || _delayOver)

    // Whether the current run has lasted `delay`; every start or stop begins a new wait.
    property bool _delayOver: false

    onRunningChanged: _delayOver = false
    Timer {
        interval: Math.max(1, control.delay)
        running: control.running && control.delay > 0 && !control._delayOver
        onTriggered: control._delayOver = true
    }

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Indicator

    Loader {
        anchors.fill: parent
        active: control.shown
        sourceComponent: arcComponent
    }

    Component {
        id: arcComponent

        Canvas {
            id: arc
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
