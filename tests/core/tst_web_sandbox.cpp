// Whether web content may start: the web engine ends the process when it has no sandbox, so
// the decision has to be right before the first web view.
#include "platform/web_sandbox.h"

#include <QTest>

#include <unistd.h>

using namespace orvane;

Q_DECLARE_METATYPE(orvane::WebSandbox)

class TestWebSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decision_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("userNamespaces");
        QTest::addColumn<bool>("disabledByUser");
        QTest::addColumn<WebSandbox>("expected");
        QTest::newRow("user with namespaces") << false << true << false << WebSandbox::available;
        QTest::newRow("root") << true << true << false << WebSandbox::missing;
        QTest::newRow("no user namespaces") << false << false << false << WebSandbox::missing;
        QTest::newRow("root, sandbox turned off") << true << false << true << WebSandbox::disabledByUser;
        QTest::newRow("user, sandbox turned off") << false << true << true << WebSandbox::disabledByUser;
    }
    void decision()
    {
        QFETCH(bool, root);
        QFETCH(bool, userNamespaces);
        QFETCH(bool, disabledByUser);
        QFETCH(WebSandbox, expected);
        QCOMPARE(decideWebSandbox({ root, userNamespaces, disabledByUser }), expected);
    }

    void theFactsOfThisProcess()
    {
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        WebSandboxFacts facts = readWebSandboxFacts();
        QCOMPARE(facts.runsAsRoot, geteuid() == 0);
        QVERIFY(!facts.disabledByUser);
        if (facts.runsAsRoot)
            QCOMPARE(decideWebSandbox(facts), WebSandbox::missing);

        // The engine turns its sandbox off for the variable set to anything, and for its flag.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QVERIFY(readWebSandboxFacts().disabledByUser);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "");
        QVERIFY(readWebSandboxFacts().disabledByUser);
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        QVERIFY(readWebSandboxFacts().disabledByUser);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandboxing-here");
        QVERIFY(!readWebSandboxFacts().disabledByUser);
    }
};

QTEST_GUILESS_MAIN(TestWebSandbox)
#include "tst_web_sandbox.moc"
