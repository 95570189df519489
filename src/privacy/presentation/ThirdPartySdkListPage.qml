import QtQuick
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy

// The libraries this build uses for each role that touches user data, and the backend.
PrivacyPageFrame {
    id: page

    objectName: "third-party-sdk-list-page"
    title: qsTr("Third-party SDKs")
    onBack: PrivacyPages.back(page)

    readonly property var entries: [
        {
            name: "CMU PocketSphinx",
            homepage: "https://cmusphinx.github.io/",
            data: qsTr("Microphone audio (transcribed on-device)"),
            purpose: qsTr("On-device speech-to-text")
        },
        {
            name: "Qt Quick Dialogs",
            homepage: "https://doc.qt.io/qt-6/qtquickdialogs-index.html",
            data: qsTr("Selected photo"),
            purpose: qsTr("Pick an image attachment")
        },
        {
            name: "ZXing-C++",
            homepage: "https://github.com/zxing-cpp/zxing-cpp",
            data: qsTr("Camera frames"),
            purpose: qsTr("Scan an invite QR code")
        },
        {
            name: "Qt WebEngine",
            homepage: "https://doc.qt.io/qt-6/qtwebengine-index.html",
            data: qsTr("None (local / hosted content render)"),
            purpose: qsTr("Render policy pages and AI-generated visuals")
        },
        {
            name: "Qt (QDesktopServices)",
            homepage: "https://doc.qt.io/qt-6/qdesktopservices.html",
            data: qsTr("None"),
            purpose: qsTr("Open links in the system browser")
        },
        {
            name: "QtKeychain",
            homepage: "https://github.com/frankosterfeld/qtkeychain",
            data: qsTr("Authentication tokens (on-device Keychain)"),
            purpose: qsTr("Store login tokens securely")
        },
        {
            name: "Qt (QSettings)",
            homepage: "https://doc.qt.io/qt-6/qsettings.html",
            data: qsTr("Preferences (non-sensitive)"),
            purpose: qsTr("Store local settings")
        },
        {
            name: "Qt (QImageWriter)",
            homepage: "https://doc.qt.io/qt-6/qimagewriter.html",
            data: qsTr("Saved image"),
            purpose: qsTr("Save a QR image to the photo album")
        },
        {
            name: "Qt (QClipboard)",
            homepage: "https://doc.qt.io/qt-6/qclipboard.html",
            data: qsTr("Shared content"),
            purpose: qsTr("Share content via the system share sheet")
        },
        {
            name: qsTr("Orvane backend"),
            homepage: PrivacyModel.defaultServerUrl,
            data: qsTr("Account, messages, usage"),
            purpose: qsTr("Account, chat, and model requests")
        }
    ]

    Repeater {
        model: page.entries
        ClientSectionCard {
            required property var modelData
            required property int index
            width: parent.width
            title: modelData.name
            LabelledValue {
                width: parent.width
                label: qsTr("Purpose")
                value: modelData.purpose
            }
            Item { width: 1; height: 10 }
            LabelledValue {
                width: parent.width
                label: qsTr("Data accessed")
                value: modelData.data
            }
            Item { width: 1; height: 6 }
            PrivacyTextButton {
                objectName: "sdk-homepage-" + index
                iconName: "open_in_new"
                iconSize: 16
                tint: OrvaneTheme.tokens.textSecondary
                textStyle: "labelMedium"
                text: qsTr("Homepage")
                onClicked: PrivacyModel.openExternally(modelData.homepage)
            }
        }
    }
}
