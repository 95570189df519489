import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.App

// The root view: theme, language and the two named routes; its home is the chain of gates.
ApplicationWindow {
    id: window
    objectName: "orvaneAppWindow"
    title: "Orvane"
    width: 1280
    height: 800
    minimumWidth: 720
    minimumHeight: 560
    visible: true
    color: OrvaneTheme.tokens.canvasStart

    Binding {
        target: OrvaneTheme
        property: "dark"
        value: AppearanceModel.dark
    }
    Binding {
        target: OrvaneTheme
        property: "chineseText"
        value: AppearanceModel.chinese
    }

    /// Opens a named route ("/chat", "/admin") on top of the gates.
    function openRoute(name) {
        if (name === "/admin")
            routes.push(adminRoute)
        else if (name === "/chat")
            routes.push(chatRoute)
    }

    StackView {
        id: routes
        objectName: "rootRoutes"
        anchors.fill: parent
        initialItem: RootGates {}
    }

    Component {
        id: adminRoute
        RoutePlaceholderPage {
            objectName: "adminPage"
            title: qsTr("Admin")
            onBack: routes.pop()
        }
    }

    Component {
        id: chatRoute
        RoutePlaceholderPage {
            objectName: "chatPage"
            title: ""
            onBack: routes.pop()
        }
    }
}
