import QtQuick
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Account

// Token usage today and this month; the refresh action loads it again, and the values on
// screen stay while it does.
AccountPageFrame {
    id: page
    objectName: "usagePage"
    title: qsTr("Usage")
    maxWidth: 720

    readonly property bool compact: WindowSize.isCompact(page.Window.width)

    Component.onCompleted: Qt.callLater(function() { UsageSummary.load() })

    trailingActions: [
        OrvaneToolbarIconAction {
            objectName: "usage-refresh"
            iconName: "refresh"
            toolTipText: qsTr("Refresh")
            onTapped: UsageSummary.load()
        }
    ]

    fill: [
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            visible: UsageSummary.loading && !UsageSummary.hasUsage
            running: visible
            Accessible.role: Accessible.Indicator
            Accessible.name: qsTr("Loading")
        },
        OrvaneText {
            objectName: "usage-error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: !UsageSummary.loading && !UsageSummary.hasUsage && UsageSummary.error.length > 0
            text: UsageSummary.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    ]

    Grid {
        width: parent.width
        visible: UsageSummary.hasUsage
        columns: page.compact ? 1 : 2
        spacing: 16
        readonly property real cellWidth: page.compact ? width : (width - spacing) / 2

        UsageCard {
            objectName: "usage-card-day"
            width: parent.cellWidth
            label: qsTr("Today")
            card: UsageSummary.day
        }
        UsageCard {
            objectName: "usage-card-month"
            width: parent.cellWidth
            label: qsTr("This month")
            card: UsageSummary.month
        }
    }
}
