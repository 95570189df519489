// HTTPS and WSS with --tls-cert / --tls-key, trusting a throw-away test CA (never ignoring errors).

#include "kernel_harness.h"

#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

// One kernel process, started with a freshly made self-signed certificate, serves both tests.
// initTestCase has to run before them, as Qt Test ensures, since it starts m_kernel and fills
// m_tls. The first test then logs in and runs a turn with that configuration, and the second
// leaves it out and expects status 0.
class TestKernelTls : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    KernelProcess m_kernel;
    QSslConfiguration m_tls;

private Q_SLOTS:
    void initTestCase() {
        const QString cert = m_dir.filePath(u"cert.pem"_s);
        const QString key = m_dir.filePath(u"key.pem"_s);
        QProcess openssl;
        // -nodes leaves the key without a passphrase. The address is repeated as a subjectAltName
        // because host checks look there for an IP address.
        openssl.start(u"openssl"_s,
            { u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, key,
                u"-out"_s, cert, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                u"subjectAltName=IP:127.0.0.1"_s });
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0,
            openssl.readAllStandardError().constData());
        QVERIFY(m_kernel.start({ u"--tls-cert"_s, cert, u"--tls-key"_s, key }));
        QVERIFY(m_kernel.baseUrl().startsWith(u"https://"_s));

        m_tls = QSslConfiguration::defaultConfiguration();
        // Being self-signed, the certificate acts as its own CA. It is added to a copy of the
        // default configuration, so only clients given m_tls trust it.
        m_tls.addCaCertificates(QSslCertificate::fromPath(cert));
    }

    void restAndSocketOverTls() {
        Rest rest(m_kernel.baseUrl());
        rest.setSslConfiguration(m_tls);
        const QString token = rest.token(kMemberEmail);
        QVERIFY(!token.isEmpty());

        Live live;
        live.setSslConfiguration(m_tls);
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), token));
        live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, newUuid() },
            { u"text"_s, u"over tls"_s }, { u"messageId"_s, newUuid() } });
        QVERIFY(
            joinDeltas(live.until(u"message_stop"_s), u"content_delta"_s).contains(u"over tls"_s));
    }

    void untrustedCertificateIsRefused() {
        Rest rest(m_kernel.baseUrl());
        QCOMPARE(rest.login(kMemberEmail, kDemoPassword).status, 0); // the handshake fails
    }
};

QTEST_GUILESS_MAIN(TestKernelTls)
#include "tst_kernel_tls.moc"
