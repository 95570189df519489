import QtQuick

// A desktop width: the code is scanned from the screen; no save or share.
WechatScreenCase {
    width: 1000
    label: "wide"
    expectCompact: false
}
