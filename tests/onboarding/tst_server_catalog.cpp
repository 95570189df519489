/*
 * Tests the text rules behind choosing a server: ServerCatalog turns codes and URLs into canonical
 * server URLs and back into codes, and InviteUrl takes invite links apart. canonicalize hands back
 * input it doesn't recognise, while resolve gives nothing for it, so the two tables share inputs
 * with different answers. The last test joins both classes: a parsed invite is rebuilt as a URL
 * and resolved to its server. A null QString in an expected column stands for "no result".
 */
#include "onboarding/domain/invite_url.h"
#include "onboarding/domain/server_catalog.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
// A catalog shaped like a production build: the locked server with an explicit port, the
// primary server without one.
const ServerCatalog& catalog()
{
    static const ServerCatalog instance({ { u"pellow"_s, u"https://pellow.example.net:7443"_s },
        { u"orvane"_s, u"https://kernel.example.com"_s } });
    return instance;
}
} // namespace

class TestServerCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void canonicalize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Everything after the host is dropped, and a missing port becomes 7443.
        QTest::newRow("no port, path and query dropped") << u"https://acme.example.org/chat?x=1"_s << u"https://acme.example.org:7443"_s;
        QTest::newRow("explicit port kept") << u"https://acme.example.org:9000/x"_s << u"https://acme.example.org:9000"_s;
        QTest::newRow("http kept as typed") << u"http://10.1.2.3"_s << u"http://10.1.2.3:7443"_s;
        QTest::newRow("fragment dropped") << u"https://acme.example.org#top"_s << u"https://acme.example.org:7443"_s;
        QTest::newRow("blanks around removed") << u"  https://acme.example.org/x \n"_s << u"https://acme.example.org:7443"_s;
        // The catalog lists this server without a port, so none is added.
        QTest::newRow("primary server keeps no port") << u"https://kernel.example.com/a/b"_s << u"https://kernel.example.com"_s;
        // The host is compared without regard to case but returned as typed.
        QTest::newRow("primary server in upper case") << u"https://KERNEL.Example.COM"_s << u"https://KERNEL.Example.COM"_s;
        // A typed port is kept even on the primary host, which makes this a different server from
        // the catalog's entry.
        QTest::newRow("primary host with a port keeps it") << u"https://kernel.example.com:8443"_s << u"https://kernel.example.com:8443"_s;
        // The whole host is compared, so a name that merely ends in the primary host is treated
        // like any other server.
        QTest::newRow("primary host as subdomain gets a port") << u"https://x.kernel.example.com"_s << u"https://x.kernel.example.com:7443"_s;
        // The path goes, but a bracketed address gets no port, unlike names and IPv4 addresses.
        QTest::newRow("bracketed IPv6 left as typed") << u"http://[::1]/x"_s << u"http://[::1]"_s;
        QTest::newRow("other scheme unchanged") << u"ftp://acme.example.org"_s << u"ftp://acme.example.org"_s;
        // Unlike the host, the scheme must be in lower case to be recognised.
        QTest::newRow("upper-case scheme unchanged") << u"HTTPS://acme.example.org"_s << u"HTTPS://acme.example.org"_s;
        // Blanks are removed from recognised URLs only; other input comes back character for
        // character.
        QTest::newRow("bare host unchanged with its blanks") << u" acme.example.org "_s << u" acme.example.org "_s;
        QTest::newRow("scheme without host unchanged") << u"https://"_s << u"https://"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void canonicalize()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(catalog().canonicalize(input), expected);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // null: nothing
        QTest::newRow("code in capitals with blanks") << u"  PELLOW \t"_s << u"https://pellow.example.net:7443"_s;
        QTest::newRow("primary code") << u"orvane"_s << u"https://kernel.example.com"_s;
        QTest::newRow("URL") << u"https://acme.example.org/i/abc?q"_s << u"https://acme.example.org:7443"_s;
        QTest::newRow("URL with blanks") << u" http://acme.example.org:81 "_s << u"http://acme.example.org:81"_s;
        QTest::newRow("empty") << u""_s << QString();
        QTest::newRow("blank") << u"   "_s << QString();
        // A bare host is neither a catalog code nor an http or https URL, so the user has to type
        // the scheme.
        QTest::newRow("bare host") << u"acme.example.org"_s << QString();
        QTest::newRow("unknown word") << u"blorp"_s << QString();
        QTest::newRow("other scheme") << u"ftp://acme.example.org"_s << QString();
    }
    void resolve()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // A null `expected` becomes an empty optional, so a result holding an empty string would
        // fail.
        QCOMPARE(catalog().resolve(input), expected.isNull() ? std::nullopt : std::optional<QString>(expected));
    }

    void codeFor_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("code");
        QTest::newRow("primary with a path") << u"https://kernel.example.com/some/path"_s << u"orvane"_s;
        QTest::newRow("locked server") << u"https://pellow.example.net:7443/x"_s << u"pellow"_s;
        // The URL is made canonical before it is compared: the missing port becomes 7443, which is
        // the locked server's.
        QTest::newRow("locked server typed without its port") << u"https://pellow.example.net"_s << u"pellow"_s;
        // The port is part of the match, so the right host alone isn't enough.
        QTest::newRow("other port") << u"https://pellow.example.net:9000"_s << QString();
        QTest::newRow("other server") << u"https://acme.example.org"_s << QString();
        // The scheme counts too: http to the primary host isn't the catalog's https entry.
        QTest::newRow("other scheme") << u"http://kernel.example.com"_s << QString();
    }
    void codeFor()
    {
        QFETCH(QString, url);
        QFETCH(QString, code);
        QCOMPARE(catalog().codeFor(url), code.isNull() ? std::nullopt : std::optional<QString>(code));
    }

    void lockedServer()
    {
        QCOMPARE(catalog().lockedServerUrl(), u"https://pellow.example.net:7443"_s);
        // With the primary server as its only entry, the catalog has no locked server. Asking for
        // it throws instead of returning an empty URL that could be used by mistake.
        const ServerCatalog withoutLocked({ { u"orvane"_s, u"https://kernel.example.com"_s } });
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)withoutLocked.lockedServerUrl());

        // The build's catalog: "pellow" first, then the primary server, whose URL is canonical as configured.
        const auto& builtIn = ServerCatalog::builtIn();
        QCOMPARE(builtIn.entries().size(), 2);
        QCOMPARE(builtIn.entries()[0].code, u"pellow"_s);
        QCOMPARE(builtIn.entries()[1].code, u"orvane"_s);
        const QString primary = builtIn.entries()[1].url;
        // A path is added and must fall away again, leaving the configured URL without an extra
        // port or slash.
        QCOMPARE(builtIn.canonicalize(primary + u"/path"_s), primary);
        QCOMPARE(builtIn.resolve(u" Pellow "_s), std::optional<QString>(builtIn.lockedServerUrl()));
        // Round trip: the code leads to the locked URL above, and that URL leads back to the code.
        QCOMPARE(builtIn.codeFor(builtIn.lockedServerUrl()), std::optional<QString>(u"pellow"_s));
    }

    void inviteLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host"); // null: not an invite
        QTest::addColumn<QString>("code");
        // The code keeps its case and may hold letters, digits, "-" and "_".
        QTest::newRow("plain") << u"https://acme.example.org/i/AbC-12_x"_s << u"acme.example.org"_s << u"AbC-12_x"_s;
        // `host` includes the port when the link has one.
        QTest::newRow("with port") << u"https://acme.example.org:8443/i/abc"_s << u"acme.example.org:8443"_s << u"abc"_s;
        // Blanks around the link and one slash after the code are accepted but are not part of the
        // result.
        QTest::newRow("IPv4 and trailing slash") << u" https://10.0.0.7/i/abc/ "_s << u"10.0.0.7"_s << u"abc"_s;
        QTest::newRow("http") << u"http://acme.example.org/i/abc"_s << QString() << QString();
        QTest::newRow("user information") << u"https://acme.example.org@evil.example/i/abc"_s << QString() << QString();
        QTest::newRow("no code") << u"https://acme.example.org/i/"_s << QString() << QString();
        // The code must be the last part of the path; a deeper path is refused rather than cut
        // short, and so is a query.
        QTest::newRow("deeper path") << u"https://acme.example.org/i/abc/def"_s << QString() << QString();
        QTest::newRow("query after the code") << u"https://acme.example.org/i/abc?next=x"_s << QString() << QString();
        QTest::newRow("other path") << u"https://acme.example.org/invite/abc"_s << QString() << QString();
        QTest::newRow("plain text") << u"hello"_s << QString() << QString();
    }
    void inviteLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(QString, code);
        const auto invite = InviteUrl::fromScannedText(text);
        if (host.isNull()) {
            QCOMPARE(invite, std::nullopt);
            return;
        }
        QVERIFY(invite);
        QCOMPARE(invite->host, host);
        QCOMPARE(invite->code, code);
        QCOMPARE(invite->url(), u"https://"_s + host + u"/i/"_s + code);
        // Connecting uses only scheme and host.
        const QString server = *catalog().resolve(invite->url());
        QVERIFY(!server.contains(code));
        QVERIFY(server.startsWith(u"https://"_s + host));
    }
};

// String and URL rules need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestServerCatalog)
#include "tst_server_catalog.moc"
