// The host's window set-up with the real start-up: minimum size, the application menu with
// "Check for Updates…" second and a separator after it (made when the menu first opens), its
// dialogs, quitting with the last window.
#include "host_test_process.h"
#include "host_window.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {
void prepare() { orvane::test::prepareHostTestProcess(); }
Q_CONSTRUCTOR_FUNCTION(prepare)
}

class TestHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setsUpTheMainWindowAndTheApplicationMenu()
    {
        orvane::host::configureApplication();
        QQmlApplicationEngine engine;
        QQuickWindow* window = orvane::host::startApp(engine);
        QVERIFY(window);
        QCOMPARE(window->minimumSize(), QSize(720, 560));

        auto* menuBar = window->property("menuBar").value<QObject*>();
        QVERIFY(menuBar);
        // The menu and its entries are made when it first opens.
        QVERIFY(!menuBar->property("menu").value<QObject*>());
        QVERIFY(QMetaObject::invokeMethod(menuBar, "openMenu"));
        auto* appMenu = menuBar->property("menu").value<QObject*>();
        QVERIFY(appMenu);
        QCOMPARE(appMenu->property("title").toString(), u"Orvane"_s);
        QTRY_VERIFY(appMenu->property("opened").toBool());
        QCOMPARE(appMenu->property("count").toInt(), 4);
        QTRY_VERIFY(appMenu->property("height").toReal() > 4 * 30);
        // Opening it again closes it, and the next opening makes nothing twice.
        QVERIFY(QMetaObject::invokeMethod(menuBar, "openMenu"));
        QTRY_VERIFY(!appMenu->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(menuBar, "openMenu"));
        QCOMPARE(menuBar->property("menu").value<QObject*>(), appMenu);
        QCOMPARE(appMenu->property("count").toInt(), 4);
        QQuickItem* second = nullptr;
        QQuickItem* third = nullptr;
        QMetaObject::invokeMethod(appMenu, "itemAt", Q_RETURN_ARG(QQuickItem*, second), Q_ARG(int, 1));
        QMetaObject::invokeMethod(appMenu, "itemAt", Q_RETURN_ARG(QQuickItem*, third), Q_ARG(int, 2));
        QVERIFY(second);
        QCOMPARE(second->property("text").toString(), u"Check for Updates\u2026"_s);
        QVERIFY(third);
        QVERIFY(QByteArray(third->metaObject()->className()).contains("MenuSeparator"));

        // The two dialogs are made when their entries are first chosen, and open.
        QQuickItem* first = nullptr;
        QMetaObject::invokeMethod(appMenu, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
        QVERIFY(first);
        QVERIFY(!window->contentItem()->findChild<QObject*>(u"aboutDialog"_s));
        QVERIFY(!window->contentItem()->findChild<QObject*>(u"checkForUpdatesDialog"_s));
        for (QQuickItem* entry : { first, second }) {
            QVERIFY(QMetaObject::invokeMethod(entry, "triggered"));
        }
        for (const QString& name : { u"aboutDialog"_s, u"checkForUpdatesDialog"_s }) {
            QObject* dialog = window->contentItem()->findChild<QObject*>(name);
            QVERIFY2(dialog, qPrintable(name));
            QTRY_VERIFY2(dialog->property("opened").toBool(), qPrintable(name));
        }
        // The About dialog's button closes it.
        QObject* about = window->contentItem()->findChild<QObject*>(u"aboutDialog"_s);
        QObject* aboutOk = about->findChild<QObject*>(u"aboutDialogOk"_s);
        QVERIFY(aboutOk);
        QCOMPARE(aboutOk->property("text").toString(), u"OK"_s);
        QVERIFY(QMetaObject::invokeMethod(aboutOk, "clicked"));
        QTRY_VERIFY(!about->property("visible").toBool());

        // The menu's own texts have their Chinese catalogue in the host, loaded with every
        // module's catalogue when the interface is Chinese.
        QTranslator chinese;
        QVERIFY(chinese.load(u":/i18n/host_zh.qm"_s));
        QCOMPARE(chinese.translate("ApplicationMenuPopup", "About Orvane"), u"\u5173\u4e8e Orvane"_s);
        QCOMPARE(chinese.translate("ApplicationMenuPopup", "Quit Orvane"), u"\u9000\u51fa Orvane"_s);
        QCOMPARE(chinese.translate("AboutDialog", "Version %1"), u"\u7248\u672c %1"_s);
        QCOMPARE(chinese.translate("AboutDialog", "OK"), u"\u786e\u5b9a"_s);

        // Closing the window ends the application's event loop.
        bool timedOut = false;
        QTimer::singleShot(0, window, [window] { window->close(); });
        QTimer::singleShot(10000, qGuiApp, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(3);
        });
        const int rc = QCoreApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(rc, 0);
    }
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
