import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Window
import Orvane.ThemeKit

// Frosted glass: what lies behind is blurred, then a translucent gradient, a hairline border,
// a soft shadow and a faint sheen over the content. Sizes itself to a single child plus the
// padding, like a Pane.
Pane {
    id: root

    /// Corner radius.
    property real radius: 16
    /// What lies behind the panel; found automatically inside an OrvaneScaffoldBackground
    /// (its canvas) or a popup (the window's content). Must not contain the panel.
    property Item backdrop: null
    /// Blur sigma of the backdrop.
    property real blurSigma: 12

    readonly property Item effectiveBackdrop: backdrop ? backdrop : _foundBackdrop
    property Item _foundBackdrop: null

    function _findBackdrop() {
        const overlay = root.T.Overlay.overlay
        for (let p = root.parent; p; p = p.parent) {
            if (p.orvaneBackdrop !== undefined && p.orvaneBackdrop)
                return p.orvaneBackdrop
            if (overlay && p === overlay) {
                // In a popup: what lies behind is the window's content, never the overlay.
                const content = root.T.ApplicationWindow.contentItem
                if (content)
                    return content
                const siblings = overlay.parent ? overlay.parent.children : []
                for (let i = 0; i < siblings.length; ++i) {
                    if (siblings[i] !== overlay)
                        return siblings[i]
                }
                return null
            }
        }
        return null
    }

    // Looked up again whenever the panel may have moved to another tree: a popup's content
    // joins the window's overlay only when the popup opens.
    onParentChanged: _foundBackdrop = _findBackdrop()
    onVisibleChanged: if (visible) _foundBackdrop = _findBackdrop()
    Window.onWindowChanged: _foundBackdrop = _findBackdrop()
    Component.onCompleted: _foundBackdrop = _findBackdrop()

    padding: 20
    font.family: OrvaneTheme.fontFamily

    background: Item {
        OrvaneShadow {
            color: OrvaneTheme.dark ? "#22000000" : "#0E1B2440"
            offsetY: OrvaneTheme.dark ? 12 : 10
            blur: OrvaneTheme.dark ? 18 : 14
            radius: root.radius
        }
        OrvaneBackdropBlur {
            objectName: "glassBackdropBlur"
            anchors.fill: parent
            backdrop: root.effectiveBackdrop
            sigma: root.blurSigma
            radius: root.radius
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: root.radius
            colors: [OrvaneTheme.tokens.glassHighlight, OrvaneTheme.tokens.glassFill,
                     OrvaneTheme.dark ? "#95151A24" : "#A8DFE3EB"]
            stops: [0, 0.58, 1]
            borderColor: OrvaneTheme.tokens.hairline
            borderWidth: 0.5
        }
    }

    // The sheen lies over the content, so it is a child of the panel itself.
    property Item _sheen: OrvaneGradientBox {
        parent: root
        z: 2
        anchors.fill: parent
        radius: root.radius
        colors: OrvaneTheme.dark
                ? [Qt.rgba(1, 1, 1, 0.03), Qt.rgba(1, 1, 1, 0.015), Qt.rgba(1, 1, 1, 0), Qt.rgba(1, 1, 1, 0.01)]
                : [Qt.rgba(1, 1, 1, 0.08), Qt.rgba(1, 1, 1, 0.04), Qt.rgba(1, 1, 1, 0), Qt.rgba(1, 1, 1, 0.02)]
        stops: [0, 0.24, 0.62, 1]
    }
}
