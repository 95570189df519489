import QtQuick

// Its children in a column aligned to the top centre, no wider than `maxWidth`. Children
// take the column's width with `width: parent.width`.
Item {
    id: root

    property real maxWidth: 640
    property real spacing: 0
    default property alias content: column.data

    implicitWidth: Math.min(column.implicitWidth, maxWidth)
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.maxWidth)
        spacing: root.spacing
    }
}
