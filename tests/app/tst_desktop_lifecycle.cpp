/*
 * Moves a real window through its states and sends sleep signals over D-Bus, then checks what the
 * chat's reconnector was told to do. State changes pass from WindowLifecycle through
 * followDesktopLifecycle to a LifecycleReconnector, whose two callbacks only count. A spy on
 * stateChanged shows the state reported at each step. Going away must change the state without a
 * reconnect; coming back must cause exactly one reconnect and one refresh.
 */
#include "chat/application/chat_controller.h"
#include "platform/desktop/window_lifecycle.h"
#include "startup/app_main.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

const QString logindPath = u"/org/freedesktop/login1"_s;
const QString logindInterface = u"org.freedesktop.login1.Manager"_s;

// logind sends true just before the system sleeps and false after it has woken.
QDBusMessage prepareForSleep(bool start)
{
    QDBusMessage signal = QDBusMessage::createSignal(logindPath, logindInterface, u"PrepareForSleep"_s);
    signal << start;
    return signal;
}

} // namespace

// The desktop tells the chat's reconnector when the app was away: the main window minimised
// and restored, the system going to sleep and waking.
class TestDesktopLifecycle : public QObject {
    Q_OBJECT

    struct Counts {
        // The reconnector's callbacks capture this by reference, so a test declares it before the
        // reconnector.
        int reconnects = 0;
        int refreshes = 0;
    };

private Q_SLOTS:
    // D-Bus reads the system bus address when it connects, so the variable has to be set before
    // the first use of systemBus().
    void initTestCase()
    {
        // Inside the test's private bus session the session bus stands in for the system bus.
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    }

    void minimisedAndRestoredWindowCatchesUp()
    {
        QWindow window;
        window.show();
        Counts counts;
        LifecycleReconnector reconnector([&] { ++counts.reconnects; }, [&] { ++counts.refreshes; });
        WindowLifecycle lifecycle(&window);
        followDesktopLifecycle(lifecycle, reconnector);
        QSignalSpy states(&lifecycle, &WindowLifecycle::stateChanged);

        // The single entry in the spy after the minimise below also proves that these two changes
        // reported no state.
        window.setWindowStates(Qt::WindowMaximized); // not away
        window.setWindowStates(Qt::WindowNoState);
        QCOMPARE(counts.reconnects, 0);

        window.setWindowStates(Qt::WindowMinimized);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.at(0).at(0).value<WindowLifecycleState>(), WindowLifecycleState::Hidden);
        QCOMPARE(counts.reconnects, 0);

        // Restored to another state than it had before: leaving the minimised state is what
        // counts, not returning to the old one.
        window.setWindowStates(Qt::WindowMaximized);
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(1).at(0).value<WindowLifecycleState>(), WindowLifecycleState::Resumed);
        QCOMPARE(counts.reconnects, 1);
        QCOMPARE(counts.refreshes, 1);

        window.setWindowStates(Qt::WindowNoState); // still on screen: nothing to catch up
        QCOMPARE(counts.reconnects, 1);
    }

    // logind's PrepareForSleep, sent on a real bus by a peer that owns logind's name.
    void sleepAndWakeCatchUp()
    {
        if (!QDBusConnection::systemBus().isConnected())
            QSKIP("no bus to stand in for the system bus (run inside dbus-run-session)");
        // A named connection is a separate peer on the bus, so it can own logind's name while the
        // code under test listens on its own connection.
        QDBusConnection logind = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")), u"fake-logind"_s);
        QVERIFY(logind.isConnected());
        QVERIFY(logind.registerService(u"org.freedesktop.login1"_s));

        Counts counts;
        LifecycleReconnector reconnector([&] { ++counts.reconnects; }, [&] { ++counts.refreshes; });
        WindowLifecycle lifecycle(nullptr);
        followDesktopLifecycle(lifecycle, reconnector);
        QSignalSpy states(&lifecycle, &WindowLifecycle::stateChanged);
        QVERIFY(lifecycle.watchSystemSleep());

        QVERIFY(logind.send(prepareForSleep(true)));
        // Sending only queues the message; the state changes once the event loop has delivered it.
        QVERIFY(states.wait());
        QCOMPARE(states.at(0).at(0).value<WindowLifecycleState>(), WindowLifecycleState::Paused);
        QCOMPARE(counts.reconnects, 0);

        QVERIFY(logind.send(prepareForSleep(false)));
        QVERIFY(states.wait());
        QCOMPARE(states.at(1).at(0).value<WindowLifecycleState>(), WindowLifecycleState::Resumed);
        QCOMPARE(counts.reconnects, 1);
        QCOMPARE(counts.refreshes, 1);

        // Anyone else on the bus sending the same signal is not logind.
        QDBusConnection other = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")), u"someone-else"_s);
        // Path, interface and member are the same as before, so only the sender can make the
        // difference.
        QVERIFY(other.send(prepareForSleep(true)));
        QVERIFY(!states.wait(300));
        QCOMPARE(states.size(), 2);

        QDBusConnection::disconnectFromBus(u"fake-logind"_s);
        QDBusConnection::disconnectFromBus(u"someone-else"_s);
    }
};

// QWindow needs a GUI application, which the guiless variant of this macro does not create.
QTEST_MAIN(TestDesktopLifecycle)
#include "tst_desktop_lifecycle.moc"
