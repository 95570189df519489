/*
 * Runs one table of addresses through two ways out of the app, the launcher registered by the
 * desktop facilities and the privacy model, and checks what would reach the system. OpenedUrls
 * installs itself as the URL handler, so an address that is let through lands in a list. The
 * second column of a row drives both checks: if it is empty, the call must return false and record
 * nothing, otherwise it must return true and record exactly that address. The recorder has to
 * exist before the call that opens the address, because its constructor installs the handlers.
 */
#include "platform/desktop/desktop_facilities.h"
#include "platform/platform_channels.h"
#include "platform/platform_facilities.h"
#include "platform/preference_store.h"
#include "platform/url_launch_rule.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"
#include "privacy/presentation/privacy_model.h"

#include <QDesktopServices>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
/// Takes the addresses the system would have opened, for every scheme the tests use.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // A scheme missing from this list would reach the real system, not the recorder, if the tested
    // code let it through, so a new row with a new scheme needs an entry here.
    static inline const QStringList schemes { u"http"_s, u"https"_s, u"mailto"_s, u"file"_s, u"smb"_s, u"ftp"_s,
        u"javascript"_s, u"orvane"_s };
    OpenedUrls()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Qt keeps URL handlers for the whole process, so they are removed here and the next row
    // starts with its own empty recorder.
    ~OpenedUrls() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public Q_SLOTS:
    // Qt calls this by the name passed to setUrlHandler, so it must stay an invokable slot called
    // "open".
    void open(const QUrl& url) { urls.append(url); }
};
} // namespace

// Links from answers and from the privacy pages leave the app only as web pages or mail, and a
// mail link cannot bring more than its recipients, subject and text.
class TestExternalLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("https") << u"https://example.org/privacy?x=1#top"_s << u"https://example.org/privacy?x=1#top"_s;
        QTest::newRow("http") << u"http://example.org/"_s << u"http://example.org/"_s;
        QTest::newRow("mailto plain") << u"mailto:ada@example.org"_s << u"mailto:ada@example.org"_s;
        QTest::newRow("mailto keeps its fields")
            << u"mailto:ada@example.org?cc=bob@example.org&subject=Hi%20there&body=Line%201%0ALine%202&to=eve@example.org"_s
            << u"mailto:ada@example.org?cc=bob@example.org&subject=Hi%20there&body=Line%201%0ALine%202&to=eve@example.org"_s;
        QTest::newRow("mailto attach dropped")
            << u"mailto:ada@example.org?subject=Logs&attach=/home/ada/.ssh/id_rsa&body=see"_s
            << u"mailto:ada@example.org?subject=Logs&body=see"_s;
        // With all four fields gone the question mark goes too, so the expected text ends at the
        // address.
        QTest::newRow("mailto every other field dropped")
            << u"mailto:ada@example.org?Attachment=file:///etc/passwd&bcc=spy@example.org&X-Mailer=x&In-Reply-To=1"_s
            << u"mailto:ada@example.org"_s;
        // %61 is the letter a, so the name is compared after decoding; SUBJECT matches regardless
        // of case and keeps its spelling.
        QTest::newRow("mailto encoded field name") << u"mailto:ada@example.org?%61ttach=/etc/passwd&SUBJECT=s"_s
                                                   << u"mailto:ada@example.org?SUBJECT=s"_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("smb share") << u"smb://server/share/run.exe"_s << QString();
        QTest::newRow("ftp") << u"ftp://example.org/x"_s << QString();
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("own scheme") << u"orvane://settings"_s << QString();
        QTest::newRow("relative") << u"/etc/passwd"_s << QString();
    }

    void urlLauncher_data() { addresses_data(); }
    void urlLauncher()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        PlatformChannels channels;
        registerDesktopFacilities(channels, false);
        const auto launcher = channels.take<UrlLauncher>(QString::fromUtf16(facility::urlLauncher));
        OpenedUrls system;
        // The expected column doubles as the expected result: the ftp row has an empty one, so
        // open must return false.
        QCOMPARE(launcher->open(QUrl(address)), !opened.isEmpty());
        expectOpened(system, opened);
    }

    void privacyPages_data() { addresses_data(); }
    void privacyPages()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        MemoryPreferenceStore preferences;
        ConsentController controller(ConsentStore::open(preferences));
        PrivacyModel model(controller);
        OpenedUrls system;
        QCOMPARE(model.openExternally(address), !opened.isEmpty());
        expectOpened(system, opened);
    }

private:
    static void expectOpened(const OpenedUrls& system, const QString& opened)
    {
        if (opened.isEmpty()) {
            QVERIFY(system.urls.isEmpty());
            return;
        }
        QCOMPARE(system.urls.size(), 1);
        // Compared fully encoded, so that %20 and %0A in the mail row stay as written.
        QCOMPARE(system.urls.first().toString(QUrl::FullyEncoded), opened);
    }
};

// QDesktopServices belongs to Qt GUI, so this test does not use the guiless main.
QTEST_MAIN(TestExternalLinks)
#include "tst_external_links.moc"
