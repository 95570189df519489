import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects

// Shows what `backdrop` renders behind this item, Gaussian-blurred and clipped to `radius`.
// The backdrop must not contain this item. The sampled area follows the item wherever it
// moves (layouts, scrolling, animated parents), checked once per frame.
Item {
    id: root

    /// The item whose rendering lies behind this one.
    property Item backdrop: null
    /// Blur strength (Gaussian sigma, logical pixels).
    property real sigma: 12
    /// Corner radius of the clip.
    property real radius: 0
    /// The blur runs on a copy scaled down by this factor; a Gaussian this wide loses
    /// nothing visible and costs a quarter.
    property real downscale: 2

    readonly property bool active: backdrop !== null && visible && width > 0 && height > 0
    /// Area of the backdrop sampled (backdrop coordinates), margin included.
    property rect sampledArea: Qt.rect(0, 0, 0, 0)
    /// Where the sampled area starts relative to this item.
    property point sampledOffset: Qt.point(0, 0)

    function track() {
        if (!active)
            return
        const margin = Math.ceil(sigma * 3)
        const origin = root.mapToItem(backdrop, 0, 0)
        const left = Math.max(0, origin.x - margin)
        const top = Math.max(0, origin.y - margin)
        const right = Math.min(backdrop.width, origin.x + width + margin)
        const bottom = Math.min(backdrop.height, origin.y + height + margin)
        const area = Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
        if (area.x !== sampledArea.x || area.y !== sampledArea.y
                || area.width !== sampledArea.width || area.height !== sampledArea.height)
            sampledArea = area
        const offset = Qt.point(left - origin.x, top - origin.y)
        if (offset.x !== sampledOffset.x || offset.y !== sampledOffset.y)
            sampledOffset = offset
    }

    onWidthChanged: track()
    onHeightChanged: track()
    onXChanged: track()
    onYChanged: track()
    onBackdropChanged: track()
    onActiveChanged: track()
    Component.onCompleted: track()

    Connections {
        target: root.active ? root.Window.window : null
        function onAfterAnimating() { root.track() }
    }

    ShaderEffectSource {
        id: sample
        visible: false
        sourceItem: root.active ? root.backdrop : null
        sourceRect: root.sampledArea
        width: Math.max(1, Math.ceil(root.sampledArea.width / root.downscale))
        height: Math.max(1, Math.ceil(root.sampledArea.height / root.downscale))
        textureSize: Qt.size(width, height)
        live: true
        smooth: true
    }

    Item {
        id: crop
        width: root.width
        height: root.height
        clip: true
        visible: root.active && root.radius <= 0

        GaussianBlur {
            x: root.sampledOffset.x
            y: root.sampledOffset.y
            width: sample.width
            height: sample.height
            scale: root.downscale
            transformOrigin: Item.TopLeft
            source: sample
            deviation: root.sigma / root.downscale
            radius: Math.ceil(deviation * 2)
            samples: radius * 2 + 1
            transparentBorder: false
        }
    }

    Rectangle {
        id: mask
        width: root.width
        height: root.height
        radius: root.radius
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        visible: root.active && root.radius > 0
        source: crop
        maskSource: mask
    }
}
