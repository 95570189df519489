import QtQuick
import Orvane.App
import Orvane.Onboarding

Item {
    id: root
    objectName: "workspaceGate"

    WorkspaceGateModel {
        id: gate
    }

    Loader {
        anchors.fill: parent
        sourceComponent: gate.surface === "workspace" ? authGate
                       : gate.surface === "onboarding" ? onboarding : booting
    }

    Component {
        id: booting
        BootingScreen {}
    }
    Component {
        id: onboarding
        OnboardingScreen {}
    }
    Component {
        id: authGate
        AuthGate {}
    }
}
