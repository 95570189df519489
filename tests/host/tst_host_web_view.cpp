// The web view in the real host window: nothing makes the web engine's shared GL context at
// start; the first policy page makes it (sharing with the window's scene graph) and shows its
// page. Needs a real GL window, so it runs on an X server of its own.
#include "host_test_process.h"
#include "host_window.h"
#include "support/test_http_server.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

// Declared by hand because Qt's public headers do not offer it; the namespace macros keep the name
// linkable when Qt is built inside a namespace. The call only reads the pointer and creates no
// context.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

using namespace Qt::StringLiterals;

namespace {
void prepare() { orvane::test::prepareHostTestProcess(); }
// Runs while static objects are initialised, before QTEST_MAIN constructs the application, so the
// environment is already set when Qt first reads it.
Q_CONSTRUCTOR_FUNCTION(prepare)

bool near(QRgb pixel, QColor expected)
{
    // Each channel may be off by 3 to absorb rounding in colour conversion: against 200,30,30 a
    // pixel of 203,27,30 passes and 204,30,30 fails.
    return qAbs(qRed(pixel) - expected.red()) <= 3 && qAbs(qGreen(pixel) - expected.green()) <= 3
        && qAbs(qBlue(pixel) - expected.blue()) <= 3;
}
} // namespace

class TestHostWebView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thePolicyPageMakesTheSharedContextAndShowsThePage()
    {
        orvane::test::TestHttpServer server;
        server.onRaw(u"/policy"_s, 200,
            "<html><body style='margin:0;background:rgb(200,30,30)'><h1>Privacy Policy</h1></body></html>",
            "text/html");

        orvane::host::configureApplication();
        QQmlApplicationEngine engine;
        QQuickWindow* window = orvane::host::startApp(engine);
        QVERIFY(window);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isSceneGraphInitialized(), 20000);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
        // Has to come before the page is created; checked later, it could not show that the page
        // is what made the context.
        QVERIFY2(!qt_gl_global_share_context(), "no shared context before a web view is needed");

        QQmlComponent component(&engine);
        component.setData("import Orvane.Privacy\nPolicyViewerPage { z: 1000 }", QUrl(u"qrc:/policy_test.qml"_s));
        QScopedPointer<QObject> object(component.createWithInitialProperties(
            { { u"address"_s, server.baseUrl() + u"/policy"_s } }));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* page = qobject_cast<QQuickItem*>(object.data());
        // The parent item only makes the page visible in the window; the scoped pointer still owns
        // it and destroys it before the engine.
        page->setParentItem(window->contentItem());
        page->setSize(window->contentItem()->size());

        QQuickItem* view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = page->findChild<QQuickItem*>(u"policy-web-view"_s)), 10000);
        // A view that has not begun to load is not loading either, so full progress is required as
        // well.
        QTRY_VERIFY_WITH_TIMEOUT(!view->property("loading").toBool() && view->property("loadProgress").toInt() == 100,
            30000);
        QVERIFY(!page->property("failed").toBool());

        QOpenGLContext* shared = qt_gl_global_share_context();
        QVERIFY(shared);
        auto* sceneContext = static_cast<QOpenGLContext*>(
            window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
        QVERIFY(sceneContext);
        QVERIFY(QOpenGLContext::areSharing(shared, sceneContext));

        // The page's colour fills the web view.
        const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
        const QColor pageColour(200, 30, 30);
        QRgb seen = 0;
        // Loading can end before the page's frame reaches the window, so a new grab is taken on
        // each try. The last pixel stays in seen for the message, where the mask drops alpha:
        // 0xffc81e1e prints as c81e1e.
        QTRY_VERIFY2_WITH_TIMEOUT(near(seen = window->grabWindow().pixel(centre.toPoint()), pageColour),
            qPrintable(u"centre of the web view is #%1"_s.arg(uint(seen & 0xffffffu), 6, 16, QChar(u'0'))), 20000);
    }
};

QTEST_MAIN(TestHostWebView)
#include "tst_host_web_view.moc"
