import QtQuick

// A soft box shadow for the rounded box it sits under (same size as its parent, moved by the
// offset). The shadow reaches `blur` beyond the box's edge.
Item {
    id: root

    property color color: "#40000000"
    property real offsetX: 0
    property real offsetY: 0
    /// How far the shadow reaches beyond the box, logical pixels.
    property real blur: 8
    /// Corner radius of the box casting it.
    property real radius: 0

    x: offsetX
    y: offsetY
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    ShaderEffect {
        readonly property real margin: Math.ceil(root.blur)
        readonly property color color: root.color
        readonly property size itemSize: Qt.size(width, height)
        readonly property size boxSize: Qt.size(root.width, root.height)
        readonly property real radius: root.radius
        readonly property real sigma: root.blur / 2

        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        visible: root.width > 0 && root.height > 0 && root.color.a > 0
        fragmentShader: "qrc:/Orvane/ThemeKit/shaders/box_shadow.frag.qsb"
    }
}
