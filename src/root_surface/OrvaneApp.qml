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

    /// Opens a named route ("/chat", "/admin") on top of the gates. Its page is loaded by
    /// address when first opened, so starting does not load it.
    function openRoute(name) {
        let properties = null
        if (name === "/admin")
            properties = { objectName: "adminPage", title: qsTr("Admin") }
        else if (name === "/chat")
            properties = { objectName: "chatPage", title: "" }
        if (!properties)
            return
        const page = routes.push("qrc:/Orvane/App/RoutePlaceholderPage.qml", properties)
        if (page)
            page.back.connect(() => routes.pop())
    }

    StackView {
        id: routes
        objectName: "rootRoutes"
        anchors.fill: parent
        initialItem: RootGates {}
    }
}
