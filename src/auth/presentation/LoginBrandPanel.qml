import QtQuick
import Orvane.ThemeKit

// The brand side of the sign-in and sign-up pages. Its texts exist in English only.
Item {
    id: panel
    property bool compact: false
    implicitHeight: lockup.implicitHeight

    OrvaneBrandLockup {
        id: lockup
        width: parent.width
        compact: panel.compact
        horizontalAlignment: panel.compact ? Qt.AlignHCenter : Qt.AlignLeft
        description: panel.compact ? "" : "Built for private, governed enterprise work.\nDesigned to keep capability in the organization and control in the system."
        pillLabels: panel.compact ? [] : ["Private Deployment", "Governed Execution", "Human Oversight"]
    }
}
