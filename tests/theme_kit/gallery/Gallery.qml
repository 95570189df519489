import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvane.ThemeKit

ApplicationWindow {
    id: window
    width: galleryWidth
    height: galleryHeight
    visible: true
    title: "Orvane theme kit"
    color: OrvaneTheme.tokens.canvasStart

    Component.onCompleted: OrvaneTheme.dark = galleryDark

    // A stand-in for real content, busy enough that blur behind glass is obvious.
    component Backdrop: Item {
        // Opaque like everything a real panel sits on.
        Rectangle { anchors.fill: parent; color: OrvaneTheme.tokens.canvasEnd; radius: 12 }
        Grid {
            x: 12
            y: 12
            columns: 8
            spacing: 6
            Repeater {
                model: 40
                OrvaneIcon {
                    required property int index
                    name: ["chat", "person", "admin", "document", "gavel", "puzzle", "image", "camera"][index % 8]
                    size: 30
                    color: index % 3 === 0 ? OrvaneTheme.tokens.danger
                           : index % 3 === 1 ? OrvaneTheme.tokens.success : OrvaneTheme.tokens.textPrimary
                }
            }
        }
    }

    component StateButton: Column {
        property string variant
        property string label
        property bool hov
        property bool prs
        property bool dis
        spacing: 4
        OrvaneButtonSurface {
            width: 96
            height: variant === "icon" ? 38 : 38
            variant: parent.variant
            hovered: parent.hov
            pressed: parent.prs
            disabled: parent.dis
            OrvaneText {
                anchors.centerIn: parent
                visible: parent.variant !== "icon"
                text: "Button"
                textStyle: "labelLarge"
                color: OrvaneTheme.buttonForeground(parent.variant, parent.disabled, OrvaneTheme.dark)
            }
            OrvaneIcon {
                anchors.centerIn: parent
                visible: parent.variant === "icon"
                name: "info"
                size: 20
                color: OrvaneTheme.buttonForeground(parent.variant, parent.disabled, OrvaneTheme.dark)
            }
        }
        OrvaneText { text: label; textStyle: "bodySmall"; color: OrvaneTheme.tokens.textTertiary }
    }

    OrvaneDesktopScaffold {
        id: scaffold
        anchors.fill: parent
        title: galleryPage === "narrow" ? "Account settings" : "Theme kit gallery"
        sidebarVisible: galleryPage === "main" || galleryPage === "narrow"
        dismissSidebar: function() { scaffold.sidebarVisible = false }
        leadingActions: [
            OrvaneToolbarIconAction {
                iconName: scaffold.sidebarVisible ? "menu_open" : "menu"
                toolTipText: scaffold.sidebarVisible ? "Hide navigation" : "Show navigation"
                onTapped: scaffold.sidebarVisible = !scaffold.sidebarVisible
            }
        ]
        trailingActions: [
            OrvaneToolbarIconAction { iconName: "refresh"; toolTipText: "Refresh" },
            OrvaneToolbarIconAction { iconName: "more_horiz"; toolTipText: "More" }
        ]
        sidebar: ColumnLayout {
            spacing: 6
            OrvaneSidebarBrandHeader { Layout.fillWidth: true }
            Item { implicitHeight: 6 }
            OrvaneSidebarItem { Layout.fillWidth: true; iconName: "chat"; label: "Conversations"; selected: true }
            OrvaneSidebarItem { Layout.fillWidth: true; iconName: "person"; label: "Account" }
            OrvaneSidebarItem { Layout.fillWidth: true; iconName: "wechat"; label: "WeChat" }
            OrvaneSidebarItem { Layout.fillWidth: true; iconName: "admin"; label: "Admin" }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                implicitHeight: 1
                color: OrvaneTheme.tokens.hairline
                opacity: 0.6
            }
            OrvaneSidebarItem { Layout.fillWidth: true; iconName: "logout"; label: "Logout" }
            Item { Layout.fillHeight: true }
        }
        body: galleryPage === "glass" ? glassPage : mainPage
    }

    Item {
        id: glassPage
        visible: galleryPage === "glass"
        Backdrop { id: busyWide; x: 20; y: 20; width: 560; height: 300 }
        OrvaneGlassPanel {
            x: 120
            y: 80
            width: 320
            backdrop: busyWide
            ColumnLayout {
                spacing: 8
                OrvaneText { text: "Glass panel"; textStyle: "titleLarge" }
                OrvaneText { text: "Icons behind should show blurred."; textStyle: "bodyMedium"; color: OrvaneTheme.tokens.textSecondary }
                OrvaneButton { text: "Continue" }
            }
        }
        // Glass inside a layout, over the scaffold canvas (backdrop found automatically).
        RowLayout {
            x: 620
            y: 20
            spacing: 20
            OrvaneGlassPanel {
                Layout.alignment: Qt.AlignTop
                OrvaneBrandLockup {
                    width: 340
                    description: "Sign in to your organisation's workspace."
                    pillLabels: ["Agents", "Knowledge", "Approvals"]
                }
            }
        }
        ColumnLayout {
            x: 20
            y: 360
            spacing: 14
            OrvaneBrandLockup {
                compact: true
                horizontalAlignment: Qt.AlignLeft
                description: "Start-aligned compact lockup."
            }
            Row {
                spacing: 16
                OrvaneBrandMark { size: 32 }
                OrvaneBrandMark { size: 48; glow: true }
                OrvaneSidebarBrandHeader { width: 220 }
            }
        }
    }

    OrvaneContentPageFrame {
        id: mainPage
        visible: galleryPage !== "glass"
        scrollable: true
            body: GridLayout {
                columns: galleryPage === "narrow" ? 1 : 2
                columnSpacing: 28
                rowSpacing: 20

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    OrvaneText { text: "Display small"; textStyle: "displaySmall" }
                    OrvaneText { text: "Headline small · 标题"; textStyle: "headlineSmall" }
                    OrvaneText { text: "Title large"; textStyle: "titleLarge" }
                    OrvaneText { text: "Title medium"; textStyle: "titleMedium" }
                    OrvaneText { text: "Body medium: the quick brown fox 敏捷的棕色狐狸"; textStyle: "bodyMedium" }
                    OrvaneText { text: "Body small, secondary"; textStyle: "bodySmall"; color: OrvaneTheme.tokens.textSecondary }
                    OrvaneText { text: "LABEL LARGE"; textStyle: "labelLarge"; color: OrvaneTheme.tokens.textTertiary }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 10
                    RowLayout {
                        spacing: 10
                        OrvaneButton { text: "Sign in"; variant: "filled" }
                        OrvaneButton { text: "Outlined"; variant: "outlined"; iconName: "open_in_new" }
                        OrvaneButton { text: "Text"; variant: "text" }
                        OrvaneButton { variant: "icon"; iconName: "close"; toolTipText: "Close" }
                        OrvaneButton { text: "Disabled"; enabled: false }
                    }
                    Column {
                        spacing: 8
                        Repeater {
                            model: ["filled", "outlined", "text", "icon"]
                            delegate: Row {
                                required property string modelData
                                spacing: 8
                                StateButton { variant: modelData; label: modelData + " rest" }
                                StateButton { variant: modelData; label: "hover"; hov: true }
                                StateButton { variant: modelData; label: "pressed"; prs: true; hov: true }
                                StateButton { variant: modelData; label: "disabled"; dis: true }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 10
                    OrvaneTextField { Layout.preferredWidth: 300; label: "Email"; text: "ada@example.com" }
                    OrvaneTextField { Layout.preferredWidth: 300; label: "Password"; echoMode: TextInput.Password
                        trailing: Component { OrvaneButton { variant: "text"; iconName: "visibility"; implicitWidth: 34 } } }
                    OrvaneTextField { Layout.preferredWidth: 300; placeholderText: "Search conversations" }
                    OrvaneTextField { Layout.preferredWidth: 300; label: "Server code"; text: "xx"; errorText: "Unknown server code" }
                    RowLayout {
                        spacing: 16
                        OrvaneCheckBox { text: "Remember me"; checked: true }
                        OrvaneCheckBox { text: "Auto sign-in" }
                        OrvaneSwitch { checked: true }
                        OrvaneSwitch {}
                        OrvaneBusyIndicator { size: 22 }
                    }
                    RowLayout {
                        spacing: 16
                        OrvaneComboBox { model: ["user", "tenant_admin"] }
                        OrvaneComboBox { model: ["Disabled"]; enabled: false }
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 10
                    Flow {
                        Layout.preferredWidth: 480
                        spacing: 10
                        Repeater {
                            model: ["menu", "menu_open", "chat", "person", "wechat", "admin", "logout", "back",
                                    "document", "gavel", "list", "puzzle", "qr_scanner", "open_in_browser",
                                    "open_in_new", "visibility", "visibility_off", "chevron_right", "no_accounts",
                                    "camera", "image", "check", "close", "info"]
                            delegate: OrvaneIcon { required property string modelData; name: modelData; size: 22 }
                        }
                    }
                    Row {
                        spacing: 8
                        OrvaneChip { text: "Summarise"; selected: true }
                        OrvaneChip { text: "Translate" }
                        OrvaneChip { text: "(unlabeled)"; tooltip: "No label" }
                        OrvaneIcon { name: "radio_unchecked"; size: 18 }
                        OrvaneIcon { name: "radio_checked"; size: 18 }
                        OrvaneIcon { name: "check_circle"; size: 18; color: OrvaneTheme.tokens.success }
                        OrvaneIcon { name: "hourglass"; size: 18; color: OrvaneTheme.tokens.warning }
                    }
                    Row {
                        spacing: 8
                        OrvanePill { label: "Agents" }
                        OrvanePill { label: "Tools" }
                        OrvanePill { label: "私有部署" }
                    }
                    OrvaneCard {
                        Layout.preferredWidth: 380
                        ColumnLayout {
                            spacing: 4
                            OrvaneText { text: "A card"; textStyle: "titleMedium" }
                            OrvaneText { text: "Cards sit on pages with a hairline border."; textStyle: "bodyMedium"; color: OrvaneTheme.tokens.textSecondary }
                        }
                    }
                }

                // Glass over busy content: the icons behind must show through blurred.
                Item {
                    Layout.preferredWidth: 460
                    Layout.preferredHeight: 220
                    Backdrop { id: busy; anchors.fill: parent }
                    OrvaneGlassPanel {
                        anchors.centerIn: parent
                        width: 300
                        backdrop: busy
                        ColumnLayout {
                            spacing: 8
                            OrvaneText { text: "Glass panel"; textStyle: "titleLarge" }
                            OrvaneText { text: "Blurred backdrop, sheen, hairline."; textStyle: "bodyMedium"; color: OrvaneTheme.tokens.textSecondary }
                            OrvaneButton { text: "Continue" }
                        }
                    }
                }

                OrvaneGlassPanel {
                    Layout.alignment: Qt.AlignTop
                    OrvaneBrandLockup {
                        width: 380
                        compact: true
                        description: "Sign in to your organisation's workspace."
                        pillLabels: ["Agents", "Knowledge", "Approvals"]
                    }
                }
            }
        }

    OrvaneNotice { id: notice }

    OrvaneMenu {
        id: menu
        x: 760
        y: 140
        OrvaneMenuItem { text: "Rename"; iconName: "edit" }
        OrvaneMenuItem { text: "Pin"; iconName: "pin" }
        OrvaneMenuItem { text: "Disabled"; enabled: false }
        OrvaneMenuItem { text: "Delete"; iconName: "delete"; destructive: true }
    }

    OrvaneDialog {
        id: dialog
        title: "Delete conversation?"
        actions: [
            OrvaneButton { text: "Cancel"; variant: "text"; onClicked: dialog.reject() },
            OrvaneButton { text: "Delete"; onClicked: dialog.accept() }
        ]
        OrvaneText {
            width: 360
            wrapMode: Text.Wrap
            text: "This removes the conversation and its history from the server."
            color: OrvaneTheme.tokens.textSecondary
        }
    }

    Timer {
        running: true
        interval: 300
        onTriggered: {
            notice.show("Saved to the server", "Undo")
            if (galleryPage === "overlays")
                dialog.open()
            if (galleryPage === "menu")
                menu.open()
        }
    }
}
