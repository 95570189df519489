import QtQuick
import QtQuick.Layouts
import Orvane.Shell
import Orvane.Updates

// The update banner above the shell page.
ColumnLayout {
    objectName: "signedInContent"
    spacing: 0

    UpdateBanner {
        Layout.fillWidth: true
    }
    ShellPage {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
