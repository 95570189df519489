import QtQuick
import Orvane.Components
import Orvane.Privacy

// What personal information the app collects, why, and when.
PrivacyPageFrame {
    id: page

    objectName: "personal-info-list-page"
    title: qsTr("Personal information collected")
    onBack: PrivacyPages.back(page)

    readonly property var rows: [
        {
            item: qsTr("Account identifier (email / account name)"),
            purpose: qsTr("Sign-in and authentication"),
            scenario: qsTr("Login")
        },
        {
            item: qsTr("Voice audio (temporary, transcribed on-device, raw audio not uploaded)"),
            purpose: qsTr("Voice input"),
            scenario: qsTr("Dictation in the composer")
        },
        {
            item: qsTr("Images (user-selected)"),
            purpose: qsTr("Chat attachment"),
            scenario: qsTr("Attaching an image to a message")
        },
        {
            item: qsTr("Device / session info (token, device list)"),
            purpose: qsTr("Multi-device session management and security"),
            scenario: qsTr("Signing in across devices")
        },
        {
            item: qsTr("Usage (token counts)"),
            purpose: qsTr("Quota and rate limiting"),
            scenario: qsTr("Running model requests")
        }
    ]

    Repeater {
        model: page.rows
        ClientSectionCard {
            required property var modelData
            width: parent.width
            title: modelData.item
            LabelledValue {
                width: parent.width
                label: qsTr("Purpose")
                value: modelData.purpose
            }
            Item { width: 1; height: 10 }
            LabelledValue {
                width: parent.width
                label: qsTr("Scenario")
                value: modelData.scenario
            }
        }
    }
}
