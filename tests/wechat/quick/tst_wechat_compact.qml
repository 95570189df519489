import QtQuick

// Below the compact width: the code can be saved and shared, and the steps say how to use it.
WechatScreenCase {
    width: 560
    label: "compact"
    expectCompact: true
}
