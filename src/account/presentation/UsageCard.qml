import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// One period's usage: the label, used tokens against the limit, a bar when there is a limit,
// and when the count resets. `card` is a bucket of UsageSummary.
OrvaneCard {
    id: root

    property string label
    property var card: ({})

    Accessible.role: Accessible.Grouping
    // The limit text starts with its own " / " when there is a limit.
    Accessible.name: qsTr("%1: %2, %3").arg(label).arg(((card.usedText || "") + " " + (card.limitText || "").trim()).trim()).arg(card.resetText || "")

    contentItem: Column {
        spacing: 10

        OrvaneText {
            text: root.label
            textStyle: "labelLarge"
            color: OrvaneTheme.tokens.textSecondary
        }
        Item {
            width: parent.width
            height: figures.height * figures.scale
            Row {
                id: figures
                // Scaled down to fit a narrow card, never up.
                scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                transformOrigin: Item.TopLeft
                OrvaneText {
                    id: used
                    objectName: "usage-used"
                    text: root.card.usedText || ""
                    textStyle: "headlineMedium"
                    Accessible.role: Accessible.StaticText // large, but not a heading
                }
                OrvaneText {
                    objectName: "usage-limit"
                    anchors.baseline: used.baseline
                    text: root.card.limitText || ""
                    textStyle: "bodyMedium"
                    color: OrvaneTheme.tokens.textSecondary
                    leftPadding: root.card.hasBar || (root.card.limitText || "").startsWith(" ") ? 0 : 6
                }
            }
        }
        Item {
            objectName: "usage-bar"
            visible: root.card.hasBar === true
            width: parent.width
            height: 6
            readonly property color barColor: root.card.nearLimit ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.accent
            OrvaneGradientBox {
                anchors.fill: parent
                radius: 3
                color: OrvaneTheme.tokens.controlFill
            }
            OrvaneGradientBox {
                width: parent.width * (root.card.fraction || 0)
                height: parent.height
                radius: 3
                color: parent.barColor
            }
        }
        OrvaneText {
            objectName: "usage-reset"
            width: parent.width
            text: root.card.resetText || ""
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
        }
    }
}
