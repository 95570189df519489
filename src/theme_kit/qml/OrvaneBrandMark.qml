import QtQuick
import Orvane.ThemeKit

// The brand mark as a silhouette in the primary text colour, with an optional glow.
Item {
    id: root

    property real size: 32
    /// Inset on every side, as a fraction of the size.
    property real insetFraction: 0
    property bool glow: false

    readonly property url _source: "qrc:/Orvane/ThemeKit/assets/branding/Orvane.svg"

    implicitWidth: size
    implicitHeight: size
    // Decoration: the brand word beside it says the name.
    Accessible.ignored: true

    // 1. Glow: the silhouette blurred and a little larger, allowed to overflow.
    OrvaneTintedImage {
        readonly property real sigma: 0.12 * root.size
        visible: root.glow
        anchors.centerIn: parent
        width: root.size * 1.08 + 6 * sigma
        height: width
        source: root._source
        color: OrvaneTheme.tokens.textPrimary
        blurRadius: sigma
        opacity: 0.22
    }
    // 2. Shadow copy, a little lower.
    OrvaneTintedImage {
        x: (root.width - width) / 2
        y: (root.height - height) / 2 + 0.02 * root.size
        width: root.size
        height: root.size
        source: root._source
        color: OrvaneTheme.tokens.textPrimary
        opacity: root.glow ? 0.08 : 0.05
    }
    // 3. The mark.
    OrvaneTintedImage {
        readonly property real inset: root.insetFraction * root.size
        x: (root.width - root.size) / 2 + inset
        y: (root.height - root.size) / 2 + inset
        width: Math.max(0, root.size - 2 * inset)
        height: width
        source: root._source
        color: OrvaneTheme.tokens.textPrimary
    }
}
