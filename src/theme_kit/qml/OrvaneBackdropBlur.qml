import QtQuick
import QtQuick.Window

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

    /// The backdrop declares itself smooth (orvaneSmoothBackdrop: a scaffold's canvas): blurring
    /// it would change nothing visible, so nothing is sampled or drawn.
    readonly property bool smoothBackdrop: backdrop !== null && backdrop.orvaneSmoothBackdrop === true
    readonly property bool active: backdrop !== null && !smoothBackdrop && visible && width > 0 && height > 0
    /// Area of the backdrop sampled (backdrop coordinates), margin included.
    property rect sampledArea: Qt.rect(0, 0, 0, 0)
    /// Where the sampled area starts relative to this item.
    property point sampledOffset: Qt.point(0, 0)

    function track() {
        // `active` may not yet have caught up with a backdrop that just went away.
        if (!active || !backdrop)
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

    // The passes exist only while there is something to blur: glass over a smooth canvas, the
    // usual case, makes none of them.
    Loader {
        anchors.fill: parent
        active: root.active
        sourceComponent: Item {
            // 1. The area behind, scaled down.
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

            // 2. Blurred across (the same program as step 3, over the whole copy, with no corners).
            ShaderEffect {
                id: across
                readonly property var source: sample
                readonly property size itemSize: Qt.size(width, height)
                readonly property point sampleOffset: Qt.point(0, 0)
                readonly property size sampleSize: Qt.size(width, height)
                readonly property point texelStep: Qt.point(1 / sample.width, 0)
                readonly property real sigma: root.sigma / root.downscale
                readonly property real radius: 0
                width: sample.width
                height: sample.height
                visible: false
                fragmentShader: "qrc:/Orvane/ThemeKit/shaders/backdrop_pass.frag.qsb"
            }
            ShaderEffectSource {
                id: acrossTexture
                visible: false
                sourceItem: root.active ? across : null
                width: sample.width
                height: sample.height
                textureSize: Qt.size(width, height)
                hideSource: true
                live: true
                smooth: true
            }

            // 3. Blurred down, drawn over this item and clipped to its rounded outline.
            ShaderEffect {
                readonly property var source: acrossTexture
                readonly property size itemSize: Qt.size(width, height)
                readonly property point sampleOffset: root.sampledOffset
                readonly property size sampleSize: Qt.size(root.sampledArea.width, root.sampledArea.height)
                readonly property point texelStep: Qt.point(0, 1 / sample.height)
                readonly property real sigma: root.sigma / root.downscale
                readonly property real radius: root.radius
                anchors.fill: parent
                fragmentShader: "qrc:/Orvane/ThemeKit/shaders/backdrop_pass.frag.qsb"
            }
        }
    }
}
