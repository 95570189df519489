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
