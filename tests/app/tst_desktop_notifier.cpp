/*
 * Runs DesktopNotifier against a notification server hosted by the test itself on the session bus.
 * A notify() call crosses D-Bus to FakeNotificationServer, which records it and answers with an
 * id; in the other direction emitSignal() plays the user's click or dismissal, and the test
 * watches the notifier's activated signal. Calls and replies are asynchronous, so tests wait for a
 * spy or poll isShown() before they use an id. The servers take turns owning one service name, so
 * each has to be gone before the next can start.
 */
#include "platform/desktop/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Taken from the notifier, so that the fake is registered where the notifier calls. The interface
// name in the fake's Q_CLASSINFO is a literal and has to match by hand.
const QString service = DesktopNotifier::serviceName;
const QString path = DesktopNotifier::objectPath;
const QString interface = DesktopNotifier::interfaceName;

// What a notification server was asked to show.
struct Shown {
    QString appName;
    // 0 asks for a new notification; another value names the one to replace.
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    uint id = 0;
};

// A notification server of the test's own on the private bus: it records what it is asked and
// sends the signals a real one sends when the user clicks or dismisses.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Connection names have to differ between live connections: connectToBus hands back the
    // existing connection when the name is already known.
    explicit FakeNotificationServer(const QString& connectionName)
        : m_connectionName(connectionName)
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
    }
    // This only drops Qt's entry for the name. The connection can close, and the bus free the
    // service name, once m_bus is destroyed as well, right after this body.
    ~FakeNotificationServer() override { QDBusConnection::disconnectFromBus(m_connectionName); }

    // The object is registered before the name, so a caller that sees the name finds the object
    // behind it. Only slots are exported, so notified and closeRequested stay inside the process.
    // The result is false when another server already owns the name.
    bool start()
    {
        return m_bus.isConnected() && m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(service);
    }

    QList<Shown> shown;
    QList<uint> closed;

    // The arguments have to carry the D-Bus types of the real signal, which is why callers pass
    // ids as uint and not as int.
    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

public Q_SLOTS:
    // The parameter types and their order make up the D-Bus signature of the method, so unused
    // parameters have to stay. The return value becomes the reply.
    uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int /*timeout*/)
    {
        // A replacement keeps its id. Starting from 40, a first notification gets 41, its
        // replacement 41 again, and the next new one 42.
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        shown.append({ appName, replacesId, summary, body, actions, hints, id });
        // Emitted before the reply leaves, so a test woken by it cannot yet rely on the notifier
        // knowing the id.
        Q_EMIT notified();
        return id;
    }
    // No NotificationClosed signal follows, so the notifier has to forget a withdrawn notification
    // by itself.
    void CloseNotification(uint id)
    {
        closed.append(id);
        Q_EMIT closeRequested();
    }

Q_SIGNALS:
    void notified();
    void closeRequested();

private:
    QString m_connectionName;
    QDBusConnection m_bus;
    uint m_lastId = 40;
};

} // namespace

// Desktop notifications through a notification server on a private session bus.
class TestDesktopNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run inside dbus-run-session)");
    }

    void notificationCarriesItsTexts()
    {
        FakeNotificationServer server(u"server-texts"_s);
        QVERIFY(server.start());
        DesktopNotifier notifier;
        QSignalSpy notified(&server, &FakeNotificationServer::notified);

        notifier.notify(u"c1"_s, u"Quarterly report"_s, u"The answer is ready: 42 rows, 季度报告"_s, u"Open"_s);
        QVERIFY(notified.wait());
        QCOMPARE(server.shown.size(), 1);
        const Shown& shown = server.shown.constFirst();
        QCOMPARE(shown.appName, u"Orvane"_s);
        QCOMPARE(shown.replacesId, 0u);
        QCOMPARE(shown.summary, u"Quarterly report"_s);
        QCOMPARE(shown.body, u"The answer is ready: 42 rows, 季度报告"_s);
        // Actions travel as a flat list of key and label pairs; here the key is "default" and the
        // label "Open".
        QCOMPARE(shown.actions, (QStringList { u"default"_s, u"Open"_s }));
        QCOMPARE(shown.hints.value(u"category"_s).toString(), u"im.received"_s);
        // True only after the reply has been handled. The next call needs that id to name the
        // notification it replaces.
        QTRY_VERIFY(notifier.isShown(u"c1"_s));

        // The same conversation again replaces its notification; another one gets its own.
        notifier.notify(u"c1"_s, u"Quarterly report"_s, u"Another answer"_s, u"Open"_s);
        QVERIFY(notified.wait());
        QCOMPARE(server.shown.at(1).replacesId, shown.id);
        notifier.notify(u"c2"_s, u"Other"_s, u"Hello"_s, u"Open"_s);
        QVERIFY(notified.wait());
        QCOMPARE(server.shown.at(2).replacesId, 0u);
    }

    void defaultActionActivatesItsTag()
    {
        FakeNotificationServer server(u"server-actions"_s);
        QVERIFY(server.start());
        DesktopNotifier notifier;
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);

        notifier.notify(u"c1"_s, u"One"_s, u"first"_s, u"Open"_s);
        notifier.notify(u"c2"_s, u"Two"_s, u"second"_s, u"Open"_s);
        // Both replies have to be in before the signals below, or the notifier could not match
        // their ids to tags.
        QTRY_VERIFY(notifier.isShown(u"c1"_s) && notifier.isShown(u"c2"_s));
        const uint first = server.shown.at(0).id;
        const uint second = server.shown.at(1).id;

        server.emitSignal(u"ActionInvoked"_s, { second, u"default"_s });
        QVERIFY(activated.wait());
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), u"c2"_s);

        // Not ours, not the default action, or already closed: nothing happens.
        server.emitSignal(u"ActionInvoked"_s, { 9999u, u"default"_s });
        server.emitSignal(u"ActionInvoked"_s, { first, u"other"_s });
        // D-Bus keeps the order of messages from one sender, so the notification is closed by the
        // time its default action arrives on the next line.
        server.emitSignal(u"NotificationClosed"_s, { first, 2u });
        server.emitSignal(u"ActionInvoked"_s, { first, u"default"_s });
        // The close was sent after the first two signals, so once it has taken effect those have
        // been handled too.
        QTRY_VERIFY(!notifier.isShown(u"c1"_s));
        QVERIFY(!activated.wait(300));
        // Catches an activation that came while the line above was still polling, before wait()
        // began to listen.
        QCOMPARE(activated.size(), 1);
    }

    // Only the notification server may tell that a notification was activated.
    void signalsFromOthersAreIgnored()
    {
        FakeNotificationServer server(u"server-spoofed"_s);
        QVERIFY(server.start());
        DesktopNotifier notifier;
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        notifier.notify(u"c1"_s, u"One"_s, u"first"_s, u"Open"_s);
        QTRY_VERIFY(notifier.isShown(u"c1"_s));

        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"someone-else"_s);
        QDBusMessage spoofed = QDBusMessage::createSignal(path, interface, u"ActionInvoked"_s);
        // A real id with the default key, so this differs from an accepted click only in who sends
        // it.
        spoofed << server.shown.at(0).id << u"default"_s;
        QVERIFY(other.send(spoofed));
        QVERIFY(!activated.wait(300));
        QDBusConnection::disconnectFromBus(u"someone-else"_s);
    }

    void withdrawClosesTheNotification()
    {
        FakeNotificationServer server(u"server-withdraw"_s);
        QVERIFY(server.start());
        DesktopNotifier notifier;
        QSignalSpy closeRequested(&server, &FakeNotificationServer::closeRequested);

        notifier.notify(u"c1"_s, u"One"_s, u"first"_s, u"Open"_s);
        QTRY_VERIFY(notifier.isShown(u"c1"_s));
        notifier.withdraw(u"c1"_s);
        QVERIFY(closeRequested.wait());
        QCOMPARE(server.closed, QList<uint> { server.shown.at(0).id });
        // Checked without polling: the tag is forgotten on withdrawal, not on a signal from the
        // server.
        QVERIFY(!notifier.isShown(u"c1"_s));

        // Withdrawn before the server answered: the notification it then shows is closed.
        notifier.notify(u"c2"_s, u"Two"_s, u"second"_s, u"Open"_s);
        // The event loop has not run since notify(), so the id is still unknown here and the close
        // request can go out only after the reply.
        notifier.withdraw(u"c2"_s);
        QVERIFY(closeRequested.wait());
        QCOMPARE(server.closed.size(), 2);
        QCOMPARE(server.closed.at(1), server.shown.at(1).id);
        QVERIFY(!notifier.isShown(u"c2"_s));
    }

    // Without a notification server nothing is shown, nothing fails and nothing is activated.
    void noServerNoNotification()
    {
        // The server of the test before closed its connection; the bus lets go of its name a
        // moment later (on a busy machine, after this test has begun).
        QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(), 10000);
        DesktopNotifier notifier;
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        notifier.notify(u"c1"_s, u"One"_s, u"first"_s, u"Open"_s);
        // This tag was never notified, and withdrawing it must have no effect.
        notifier.withdraw(u"c2"_s);
        QVERIFY(!activated.wait(500));
        QVERIFY(!notifier.isShown(u"c1"_s));

        // No bus at all.
        DesktopNotifier disconnected(QDBusConnection(u"never-connected"_s));
        // A QDBusConnection made from a name that was never connected reports itself as
        // disconnected, so calls through it fail at once.
        QSignalSpy nothing(&disconnected, &DesktopNotifier::activated);
        disconnected.notify(u"c1"_s, u"One"_s, u"first"_s, u"Open"_s);
        QVERIFY(!nothing.wait(200));
        QVERIFY(!disconnected.isShown(u"c1"_s));
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktop_notifier.moc"
