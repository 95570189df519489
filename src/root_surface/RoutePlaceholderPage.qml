import QtQuick
import Orvane.ThemeKit

// A pushed page whose content arrives with its own feature: the frame, the title and a way back.
OrvaneDesktopScaffold {
    id: page
    signal back()

    leadingActions: [
        OrvaneToolbarIconAction {
            iconName: "back"
            toolTipText: qsTr("Back")
            onTapped: page.back()
        }
    ]
}
