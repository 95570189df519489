import QtQuick
import Orvane.App

Item {
    id: root
    objectName: "workspaceGate"

    WorkspaceGateModel {
        id: gate
    }

    Loader {
        anchors.fill: parent
        sourceComponent: gate.surface === "workspace" ? authGate : gate.surface === "booting" ? booting : null
    }
    // Onboarding is rare (start-up always makes the locked workspace active): load it only then.
    Loader {
        anchors.fill: parent
        active: gate.surface === "onboarding"
        source: "qrc:/Orvane/Onboarding/OnboardingScreen.qml"
    }

    Component {
        id: booting
        BootingScreen {}
    }
    Component {
        id: authGate
        AuthGate {}
    }
}
