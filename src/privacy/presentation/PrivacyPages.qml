pragma Singleton
import QtQuick
import QtQuick.Controls

// The privacy pages for the app's navigation stack. Each page pops itself with its back action
// and pushes its sub-pages onto the same StackView.
QtObject {
    readonly property url privacyHub: Qt.resolvedUrl("PrivacyHubPage.qml")
    /// Needs the property `target`: "privacy" or "terms".
    readonly property url policyViewer: Qt.resolvedUrl("PolicyViewerPage.qml")
    readonly property url personalInfoList: Qt.resolvedUrl("PersonalInfoListPage.qml")
    readonly property url thirdPartySdkList: Qt.resolvedUrl("ThirdPartySdkListPage.qml")

    function openPrivacyHub(stackView) {
        return stackView.push(privacyHub)
    }
    function openPolicy(stackView, target) {
        return stackView.push(policyViewer, { target: target })
    }
    function openPersonalInfoList(stackView) {
        return stackView.push(personalInfoList)
    }
    function openThirdPartySdkList(stackView) {
        return stackView.push(thirdPartySdkList)
    }
    /// Pops `page` when it is not the stack's only page.
    function back(page) {
        const stack = page.StackView.view
        if (stack && stack.depth > 1)
            stack.pop()
    }
}
