import QtQuick
import QtTest
import Orvane.ThemeKit
import Orvane.Onboarding
import Orvane.Privacy

Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: screenComponent
        OnboardingScreen {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "OnboardingScreen"
        when: windowShown

        function init() {
            Fixture.reset()
            PrivacyModel.setPermDecision("camera", true)
        }

        function makeScreen() {
            const screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            waitForRendering(screen)
            return screen
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
            compare(field.text, text)
        }

        function test_chineseTexts() {
            Fixture.useChinese(true)
            try {
                const screen = makeScreen()
                compare(findChild(screen, "onboardingTitle").text, "连接服务器")
                OnboardingModel.submit("blorp")
                compare(findChild(screen, "serverError").text,
                        "无法识别该服务器。请尝试 “pellow” 或 “orvane” 之类的代码，或粘贴完整的 https:// 网址。")
                screen.startScan()
                tryVerify(function () { return screen.scanning })
                compare(findChild(screen, "noCameraText").text, "未找到摄像头。")
            } finally {
                Fixture.useChinese(false)
            }
        }

        function test_codeInCapitalsConnects() {
            const screen = makeScreen()
            typeInto(findChild(screen, "serverCodeField"), "PELLOW")
            mouseClick(findChild(screen, "serverConnectButton"))

            compare(OnboardingModel.state, "connected")
            compare(Fixture.workspaceCount(), 1)
            compare(Fixture.activeDisplayName(), "pellow")
            compare(Fixture.lastAppliedUrl(), Fixture.lockedServerUrl())
            // Connected: only the progress spinner while the gate switches.
            verify(findChild(screen, "onboardingProgress").visible)
            verify(!findChild(screen, "serverCodeField").visible)
        }

        function test_unknownWordShowsErrorAndKeepsText() {
            const screen = makeScreen()
            const field = findChild(screen, "serverCodeField")
            const error = findChild(screen, "serverError")
            verify(!error.visible)
            typeInto(field, "blorp")
            keyClick(Qt.Key_Return)

            compare(OnboardingModel.state, "errorInvalidUrl")
            verify(error.visible)
            compare(error.text, "That server isn't recognized. Try a code like \"pellow\" or \"orvane\", or paste a full https:// URL.")
            compare(field.text, "blorp")
            compare(Fixture.workspaceCount(), 0)

            // A good code afterwards connects and the error goes.
            typeInto(field, "  orvane ")
            mouseClick(findChild(screen, "serverConnectButton"))
            compare(OnboardingModel.state, "connected")
            compare(Fixture.activeDisplayName(), "orvane")
            verify(!error.visible)
        }

        function test_emptyTextDoesNothing_data() {
            return [{ tag: "empty", text: "" }, { tag: "blanks", text: "   " }]
        }
        function test_emptyTextDoesNothing(data) {
            const screen = makeScreen()
            const field = findChild(screen, "serverCodeField")
            field.text = data.text
            mouseClick(findChild(screen, "serverConnectButton"))
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)

            compare(OnboardingModel.state, "awaiting")
            verify(!findChild(screen, "serverError").visible)
            compare(Fixture.workspaceCount(), 0)
            compare(Fixture.lastAppliedUrl(), "")
        }

        // A plain-http server on another machine connects only after the user accepts that
        // the password would cross the network unencrypted; a loopback one connects at once.
        function test_plainHttpAsksFirst_data() {
            return [
                { tag: "remote, cancelled", url: "http://192.0.2.1:8080", asks: true, accept: false },
                { tag: "remote, accepted", url: "http://192.0.2.1:8080", asks: true, accept: true },
                { tag: "remote name gets the port", url: "http://acme.example.org", asks: true, accept: true,
                  applied: "http://acme.example.org:7443" },
                { tag: "loopback", url: "http://127.0.0.1:8080", asks: false, accept: true },
                { tag: "https", url: "https://acme.example.org", asks: false, accept: true,
                  applied: "https://acme.example.org:7443" }
            ]
        }
        function test_plainHttpAsksFirst(data) {
            const screen = makeScreen()
            typeInto(findChild(screen, "serverCodeField"), data.url)
            mouseClick(findChild(screen, "serverConnectButton"))
            const dialog = screen.unencryptedDialog
            if (!data.asks) {
                verify(!dialog)
                compare(OnboardingModel.state, "connected")
                compare(Fixture.lastAppliedUrl(), data.applied || data.url)
                return
            }
            verify(dialog)
            tryVerify(function () { return dialog.opened })
            compare(dialog.title, "Connect without encryption?")
            compare(dialog.message,
                    "This server address uses http. Your password and conversations would cross the network unencrypted.")
            compare(dialog.cancelButton.text, "Cancel")
            compare(dialog.confirmButton.text, "Connect anyway")
            compare(dialog.confirmButton.Accessible.name, "Connect anyway")
            // Nothing is used until the user answers.
            compare(OnboardingModel.state, "awaiting")
            compare(Fixture.lastAppliedUrl(), "")
            compare(Fixture.workspaceCount(), 0)

            mouseClick(data.accept ? dialog.confirmButton : dialog.cancelButton)
            tryVerify(function () { return screen.unencryptedDialog === null })
            verify(!OnboardingModel.confirmingUnencrypted)
            if (data.accept) {
                compare(OnboardingModel.state, "connected")
                compare(Fixture.lastAppliedUrl(), data.applied || data.url)
                compare(Fixture.workspaceCount(), 1)
            } else {
                compare(OnboardingModel.state, "awaiting")
                compare(Fixture.lastAppliedUrl(), "")
                compare(Fixture.workspaceCount(), 0)
                compare(findChild(screen, "serverCodeField").text, data.url)
            }
        }

        function test_plainHttpQuestionInChinese() {
            Fixture.useChinese(true)
            try {
                const screen = makeScreen()
                OnboardingModel.submit("http://192.0.2.1:8080")
                const dialog = screen.unencryptedDialog
                verify(dialog)
                compare(dialog.title, "不加密连接？")
                compare(dialog.message, "该服务器地址使用 http，密码和对话将以未加密方式在网络上传输。")
                compare(dialog.cancelButton.text, "取消")
                compare(dialog.confirmButton.text, "仍然连接")
                keyClick(Qt.Key_Escape)
                tryVerify(function () { return screen.unencryptedDialog === null })
                verify(!OnboardingModel.confirmingUnencrypted)
                compare(OnboardingModel.state, "awaiting")
            } finally {
                Fixture.useChinese(false)
            }
        }

        function test_decliningTheCameraOpensNoScanner() {
            PrivacyModel.setPermDecision("camera", false)
            const screen = makeScreen()
            mouseClick(findChild(screen, "serverScanButton"))
            wait(100)
            verify(!screen.scanning)
            verify(!findChild(screen, "qrScannerScreen"))
            compare(OnboardingModel.state, "awaiting")
        }

        function test_scanWithoutCameraOffersAPicture() {
            const screen = makeScreen()
            mouseClick(findChild(screen, "serverScanButton"))
            tryVerify(function () { return screen.scanning })
            const scanner = findChild(screen, "qrScannerScreen")
            verify(scanner)
            verify(findChild(scanner, "invite-qr"))
            const noCamera = findChild(scanner, "noCameraText")
            tryVerify(function () { return noCamera.visible })
            compare(noCamera.text, "No camera was found.")
            verify(findChild(scanner, "pickQrImageButton").visible)

            // Going back closes the scanner with nothing.
            mouseClick(findChild(scanner, "scannerBackButton"))
            tryVerify(function () { return !screen.scanning })
            compare(OnboardingModel.state, "awaiting")
        }

        function test_pickedInvitePictureConnectsToItsServer() {
            const screen = makeScreen()
            mouseClick(findChild(screen, "serverScanButton"))
            tryVerify(function () { return screen.scanning })
            const scanner = findChild(screen, "qrScannerScreen")

            // A picture of some other code: the scanner stays and says why.
            scanner.readPicture(Fixture.writeQrPicture("just a note"))
            verify(screen.scanning)
            const problem = findChild(scanner, "pickProblemText")
            verify(problem.visible)
            compare(problem.text, "This QR code isn't an invite link.")
            compare(OnboardingModel.state, "awaiting")

            scanner.readPicture(Fixture.writeQrPicture("https://work.example.org/i/Team-7"))
            tryVerify(function () { return !screen.scanning })
            compare(OnboardingModel.state, "connected")
            compare(Fixture.activeDisplayName(), "work.example.org")
            // Only the server is used: the invite code goes nowhere.
            compare(Fixture.lastAppliedUrl(), "https://work.example.org:7443")
        }
    }
}
