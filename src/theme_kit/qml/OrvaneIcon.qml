import QtQuick
import Orvane.ThemeKit

// One of the kit's line icons (24 × 24 design grid), drawn in `color` at `size`.
OrvaneTintedImage {
    id: root

    /// Icon name, e.g. "menu", "chat", "chevron_right".
    property string name
    property real size: 24

    implicitWidth: size
    implicitHeight: size
    color: OrvaneTheme.tokens.textPrimary
    source: name.length > 0 ? "qrc:/Orvane/ThemeKit/icons/" + name + ".svg" : ""
}
