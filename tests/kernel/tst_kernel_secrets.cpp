// What the kernel keeps on disk and takes at start stays with the user who runs it: data files
// are private, secret files that others can read are reported, and the demo password need not
// appear in the process list.

#include "kernel_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

namespace {

// Masking a file's permissions with this gives zero only if neither group nor others may read or
// write. Mode 0644, for example, leaves ReadGroup and ReadOther set and so fails the check.
constexpr auto kShared = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther;

// Creates or truncates the file and returns false if opening, writing or setting the mode fails.
// Empty content is fine: write returns 0, which equals the size. The mode is set explicitly after
// writing, so the umask of whoever runs the tests does not change the result.
bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions mode) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(mode);
}

} // namespace

// These tests look at what happens during startup, so each row starts a kernel of its own with its
// own temporary directory instead of sharing one process.
class TestKernelSecrets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataFilesAreForTheUserAlone_data() {
        QTest::addColumn<bool>("leftReadable");
        QTest::newRow("new database") << false;
        QTest::newRow("database an older run left readable") << true;
    }
    void dataFilesAreForTheUserAlone() {
        QFETCH(bool, leftReadable);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"kernel.sqlite"_s);
        if (leftReadable) {
            // An empty file is an empty SQLite database.
            QVERIFY(writeFile(data, {},
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                    | QFileDevice::ReadOther));
        }
        // Declared after dir, so it is destroyed before the directory is removed.
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--data"_s, data }));
        // A sign-in writes, so the write-ahead log exists too.
        QVERIFY(!Rest(kernel.baseUrl()).token(kMemberEmail).isEmpty());

        // The pattern also matches the files SQLite puts beside the database, such as
        // kernel.sqlite-wal, which hold user data too.
        const QStringList files
            = QDir(dir.path()).entryList({ u"kernel.sqlite*"_s }, QDir::Files | QDir::Hidden);
        // Guards the loop below: without the log file in the list, the loop could pass without
        // having checked it. The kernel must still be running here, because SQLite normally
        // removes the log when the last connection closes.
        QVERIFY2(files.contains(u"kernel.sqlite-wal"_s), qPrintable(files.join(u' ')));
        for (const QString& name : files) {
            const QFile file(dir.filePath(name));
            QVERIFY2(!(file.permissions() & kShared), qPrintable(name));
        }
    }

    void demoPasswordNeedNotBeInTheProcessList_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("warned");
        QTest::newRow("file") << u"file"_s << false;
        QTest::newRow("environment") << u"environment"_s << false;
        QTest::newRow("argument, still accepted") << u"argument"_s << true;
    }
    void demoPasswordNeedNotBeInTheProcessList() {
        QFETCH(QString, source);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        // The password names its source, for example "from-the-file", so a successful login proves
        // that the kernel read it from the place this row sets up.
        const QString password = u"from-the-"_s + source;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A value inherited from the developer's shell would otherwise give the file and argument
        // rows a second source.
        environment.remove(u"ORVANE_DEMO_PASSWORD"_s);
        QStringList extra;
        if (source == u"file"_s) {
            const QString file = dir.filePath(u"demo-password"_s);
            // The file ends in a newline but the login below sends the password without one, so
            // the kernel has to drop it when reading.
            QVERIFY(writeFile(file, password.toUtf8() + "\n",
                QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            extra = { u"--demo-password-file"_s, file };
        } else if (source == u"environment"_s) {
            environment.insert(u"ORVANE_DEMO_PASSWORD"_s, password);
        } else {
            extra = { u"--demo-password"_s, password };
        }

        KernelProcess kernel;
        // Stops the harness from passing its own demo password, which would hide the source under
        // test.
        kernel.setDemoPasswordArgument(false);
        kernel.setEnvironment(environment);
        QVERIFY2(kernel.start(extra), qPrintable(kernel.errorOutput()));
        Rest rest(kernel.baseUrl());
        QCOMPARE(rest.login(kMemberEmail, password).status, 200);
        // The usual password must fail, which shows that the row's password took its place.
        QCOMPARE(rest.login(kMemberEmail, kDemoPassword).status, 401);
        // Checked both ways: the warning has to appear for the argument and has to be absent for
        // the file and the environment.
        QCOMPARE(kernel.errorOutput().contains(u"demo_password_in_arguments"_s), warned);
    }

    void aDemoWithoutPasswordDoesNotStart() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"ORVANE_DEMO_PASSWORD"_s);
        KernelProcess kernel;
        kernel.setDemoPasswordArgument(false);
        kernel.setEnvironment(environment);
        // With the variable removed and no argument or file given, there is no password source
        // left, and start() has to report failure.
        QVERIFY(!kernel.start());
    }

    void secretFilesOthersCanReadAreReported_data() {
        // Permissions travel through the table as an int and are turned back into flags in the
        // test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("warned");
        QTest::newRow("owner only") << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner) << false;
        QTest::newRow("readable by everyone")
            << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther) << true;
        QTest::newRow("readable by the group")
            << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup) << true;
    }
    void secretFilesOthersCanReadAreReported() {
        QFETCH(int, mode);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        const QString secret = dir.filePath(u"jwt.key"_s);
        QVERIFY(writeFile(secret, QByteArray(48, 'k'), QFileDevice::Permissions(mode)));
        KernelProcess kernel;
        // The kernel starts in all three rows: a key file that others can read leads to a warning,
        // not to a refusal.
        QVERIFY(kernel.start({ u"--jwt-secret-file"_s, secret }));
        QCOMPARE(kernel.errorOutput().contains(u"secret_file_readable"_s), warned);
    }
};

QTEST_GUILESS_MAIN(TestKernelSecrets)
#include "tst_kernel_secrets.moc"
