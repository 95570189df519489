import QtQuick

// Shows an OrvaneToolTip over `target` (a control) while it is hovered and `text` is not empty.
// The tip is made the first time it is wanted: most controls never show theirs, and a tip made
// up front is a pop-up per control.
QtObject {
    id: root

    required property var target
    property string text: ""
    readonly property bool wanted: text.length > 0 && target.hovered

    property var _tip: null

    onWantedChanged: {
        if (!wanted || _tip)
            return
        const component = Qt.createComponent("qrc:/Orvane/ThemeKit/OrvaneToolTip.qml")
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return
        }
        _tip = component.createObject(target)
        _tip.text = Qt.binding(() => root.text)
        _tip.visible = Qt.binding(() => root.wanted)
    }
}
