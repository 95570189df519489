import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

ApplicationWindow {
    id: window
    title: "Orvane"
    width: 1280
    height: 800
    minimumWidth: 720
    minimumHeight: 560
    visible: true
    color: OrvaneTheme.tokens.canvasStart
}
