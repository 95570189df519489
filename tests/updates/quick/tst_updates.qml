import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.ThemeKit
import Orvane.Updates

Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: dialogComponent
        CheckForUpdatesDialog {
            parent: root
        }
    }

    Column {
        id: layout
        width: root.width
        UpdateBanner {
            id: banner
        }
        Rectangle {
            id: shell
            width: parent.width
            height: 100
        }
    }

    TestCase {
        name: "Updates"
        when: windowShown

        function openDialog() {
            const dialog = createTemporaryObject(dialogComponent, root)
            dialog.open()
            tryVerify(function () { return dialog.opened })
            return dialog
        }

        function test_bannerTakesNoRoom() {
            compare(banner.width, 0)
            compare(banner.height, 0)
            compare(shell.y, 0)
            compare(UpdatesModel.phase, "idle")
            verify(!UpdatesModel.hasAvailableUpdate)
            verify(!UpdatesModel.dismissed)
            compare(UpdatesModel.downloadProgress, 0)
        }

        function test_newerReleaseOffersItsDownloadPage() {
            Fixture.serveRelease("0.2.0", "https://orvane.ai/download")
            const dialog = openDialog()
            const result = findChild(dialog, "updateResultText")
            tryVerify(function () { return result.visible })
            compare(result.text, "Version 0.2.0 is available.")
            compare(findChild(dialog, "updateCurrentVersionText").text, "You have version 0.1.0.")
            verify(findChild(dialog, "updateDownloadButton").visible)
            compare(UpdatesModel.downloadPageUrl, "https://orvane.ai/download")
            verify(!findChild(dialog, "updateErrorText").visible)
        }

        function test_newerReleaseWithUnsafePageOffersNoButton() {
            Fixture.serveRelease("0.10.0", "http://downloads.example.org/orvane")
            const dialog = openDialog()
            const result = findChild(dialog, "updateResultText")
            tryVerify(function () { return result.visible })
            compare(result.text, "Version 0.10.0 is available.")
            verify(!findChild(dialog, "updateDownloadButton").visible)
            verify(!UpdatesModel.openDownloadPage())
        }

        function test_sameVersionIsUpToDate() {
            Fixture.serveRelease("0.1.0", "https://orvane.ai/download")
            const dialog = openDialog()
            const result = findChild(dialog, "updateResultText")
            tryVerify(function () { return result.visible })
            compare(result.text, "Orvane is up to date.")
            verify(!findChild(dialog, "updateDownloadButton").visible)
        }

        function test_failureShowsTheErrorAndRetries() {
            Fixture.serveStatus(404)
            const dialog = openDialog()
            const error = findChild(dialog, "updateErrorText")
            tryVerify(function () { return error.visible })
            compare(error.text, "The update server answered with an error (HTTP 404). Try again later.")
            verify(!findChild(dialog, "updateResultText").visible)

            Fixture.serveRelease("0.1.0", "https://orvane.ai/download")
            const before = Fixture.requestCount()
            mouseClick(findChild(dialog, "updateRetryButton"))
            const result = findChild(dialog, "updateResultText")
            tryVerify(function () { return result.visible })
            compare(Fixture.requestCount(), before + 1)
            verify(!error.visible)
        }

        function test_chineseTexts() {
            Fixture.useChinese(true)
            try {
                Fixture.serveStatus(500)
                const dialog = openDialog()
                const error = findChild(dialog, "updateErrorText")
                tryVerify(function () { return error.visible })
                compare(error.text, "更新服务器返回了错误（HTTP 500）。请稍后再试。")
                Fixture.serveRelease("0.2.0", "https://orvane.ai/download")
                mouseClick(findChild(dialog, "updateRetryButton"))
                const result = findChild(dialog, "updateResultText")
                tryVerify(function () { return result.visible })
                compare(result.text, "0.2.0 版本现已可用。")
            } finally {
                Fixture.useChinese(false)
            }
        }

        // Leaves a request unanswered, so it runs last (test functions run in name order).
        function test_showsProgressWhileChecking() {
            Fixture.serveNothing()
            const dialog = openDialog()
            tryVerify(function () { return Fixture.requestCount() > 0 })
            verify(findChild(dialog, "updateChecking").visible)
            verify(!findChild(dialog, "updateResultText").visible)
            verify(!findChild(dialog, "updateErrorText").visible)
            compare(UpdatesModel.checkState, "checking")
        }
    }
}
