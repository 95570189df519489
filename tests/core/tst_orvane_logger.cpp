#include "core/logging/orvane_logger.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
struct Captured {
    QtMsgType type;
    QString category;
    QString text;
};
QList<Captured> g_developerLog;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_developerLog.append({ type, QString::fromLatin1(context.category), message });
}

// Collects what is written to file descriptor 2 while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(m_file.handle(), 2);
    }
    QString finish()
    {
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
} // namespace

class TestOrvaneLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        g_developerLog.clear();
        qInstallMessageHandler(capture);
    }
    void cleanup() { qInstallMessageHandler(nullptr); }

    void formatsFields_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<LogFields>("fields");
        QTest::addColumn<QString>("text");
        QTest::newRow("no fields") << u"auth.refresh_ok"_s << LogFields {} << u"auth.refresh_ok"_s;
        QTest::newRow("ordered fields")
            << u"auth.login_success"_s
            << LogFields { { u"identity_id"_s, u"u1"_s }, { u"tenant_id"_s, u"t1"_s } }
            << u"auth.login_success identity_id=u1 tenant_id=t1"_s;
        QTest::newRow("absent value")
            << u"e"_s << LogFields { { u"code"_s, QVariant() } } << u"e code=null"_s;
        QTest::newRow("numbers and booleans")
            << u"e"_s << LogFields { { u"n"_s, 42 }, { u"ok"_s, true } } << u"e n=42 ok=true"_s;
    }
    void formatsFields()
    {
        QFETCH(QString, message);
        QFETCH(LogFields, fields);
        QFETCH(QString, text);
        QCOMPARE(OrvaneLogger::format(message, fields), text);
    }

    void sinksByLevel()
    {
        StderrCapture err;
        const OrvaneLogger& log = OrvaneLogger::root();
        log.info(u"auth.refresh_ok"_s);
        log.warn(u"auth.refresh_error"_s, { { u"code"_s, u"kernel_api.unknown"_s } });
        log.error(u"boom"_s);
        log.log(LogLevel::Fine, u"dropped"_s);
        const QString stderrText = err.finish();

        QCOMPARE(g_developerLog.size(), 3);
        for (const auto& line : std::as_const(g_developerLog))
            QCOMPARE(line.category, u"orvane"_s);
        QCOMPARE(g_developerLog[0].type, QtInfoMsg);
        QCOMPARE(g_developerLog[0].text, u"auth.refresh_ok"_s); // no trailing space
        QCOMPARE(g_developerLog[1].type, QtWarningMsg);
        QCOMPARE(g_developerLog[1].text, u"auth.refresh_error code=kernel_api.unknown"_s);
        QCOMPARE(g_developerLog[2].type, QtCriticalMsg);

        QCOMPARE(stderrText,
            u"[WARN] auth.refresh_error code=kernel_api.unknown\n[ERROR] boom\n"_s);
    }

    void levelNumbers()
    {
        QCOMPARE(OrvaneLogger::levelNumber(LogLevel::Finest), 300);
        QCOMPARE(OrvaneLogger::levelNumber(LogLevel::Fine), 500);
        QCOMPARE(OrvaneLogger::levelNumber(LogLevel::Info), 800);
        QCOMPARE(OrvaneLogger::levelNumber(LogLevel::Warn), 900);
        QCOMPARE(OrvaneLogger::levelNumber(LogLevel::Error), 1000);
    }
};

QTEST_GUILESS_MAIN(TestOrvaneLogger)
#include "tst_orvane_logger.moc"
