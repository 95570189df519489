/*
 * Checks a draft store against a real file in a temporary folder. Most tests write through one
 * store and read through a second one on the same path, so that what is still in memory cannot
 * pass for what reached the disk. A store saves after a delay, on flush() or when destroyed, and
 * the inner scopes exist to trigger that last case at a known point. Damaged, foreign and
 * unopenable files are covered too, with the log captured to make sure no draft text gets into it.
 */
#include "chat/data/draft_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Written without a trailing slash; tests append one where both spellings must mean the same
// server.
const QString serverA = u"https://a.example.com"_s;
const QString serverB = u"https://b.example.com"_s;

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// All bits for group and others. Masking a file's permissions with this gives zero exactly when
// neither has any access.
constexpr auto othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Every message that goes through Qt's logging while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // The list is static because Qt takes a plain function as handler. It is therefore shared
        // by all captures and emptied here, so lines from an earlier test do not count.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] static const QStringList& lines() { return s_lines; }

private:
    // Takes messages of every level and does not pass them on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { s_lines.append(message); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Writes past the store to plant any bytes at all. The file is closed on return, so a store opened
// next sees the full content.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The composer's drafts: kept per server, account and conversation across restarts, in a file
// only the user can read.
class TestDraftStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so no row sees the file of
    // the one before.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(u"data/orvane/drafts.json"_s);
        // Empties the folder and makes it again, but only the top level: data/orvane stays
        // missing, so the store has to create it when it first writes.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void survivesRestart()
    {
        // Line breaks, non-Latin characters and markup must all come back unchanged.
        const QString multiline = u"first line\n第二行 with **markdown** and $x^2$\n"_s;
        {
            DraftStore store(m_path);
            store.setDraft(serverA, u"u1"_s, u"c1"_s, multiline);
            store.setDraft(serverA, u"u1"_s, QString(), u"a new conversation"_s);
            store.setDraft(serverA, u"u1"_s, u"c2"_s, u"typed"_s);
            store.setDraft(serverA, u"u1"_s, u"c2"_s, u"typed more"_s);
            // Shows that nothing has been saved yet, so the text found after the restart must come
            // from the destructor.
            QVERIFY(store.hasPendingChanges());
        } // destroyed before the write delay ran out: it writes on the way out

        DraftStore restarted(m_path);
        QCOMPARE(restarted.draft(serverA, u"u1"_s, u"c1"_s), multiline);
        QCOMPARE(restarted.draft(serverA, u"u1"_s, QString()), u"a new conversation"_s);
        QCOMPARE(restarted.draft(serverA, u"u1"_s, u"c2"_s), u"typed more"_s);
        // Loading drafts does not count as a change, so an untouched store has nothing to write.
        QVERIFY(!restarted.hasPendingChanges());
    }

    void keysKeepDraftsApart_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("same");

        // The last column says whether the key must reach the draft stored under server A, u1 and
        // c1.
        QTest::newRow("the same conversation") << serverA << u"u1"_s << u"c1"_s << true;
        QTest::newRow("server written with a trailing slash") << serverA + u"/"_s << u"u1"_s << u"c1"_s << true;
        QTest::newRow("another server") << serverB << u"u1"_s << u"c1"_s << false;
        QTest::newRow("another account") << serverA << u"u2"_s << u"c1"_s << false;
        QTest::newRow("another conversation") << serverA << u"u1"_s << u"c2"_s << false;
        QTest::newRow("the new-conversation slot") << serverA << u"u1"_s << QString() << false;
        // The same values in other places: the key depends on which part is the account and which
        // the conversation.
        QTest::newRow("account and conversation swapped") << serverA << u"c1"_s << u"u1"_s << false;
    }

    void keysKeepDraftsApart()
    {
        QFETCH(QString, server);
        QFETCH(QString, account);
        QFETCH(QString, session);
        QFETCH(bool, same);
        {
            DraftStore store(m_path);
            store.setDraft(serverA, u"u1"_s, u"c1"_s, u"mine"_s);
            // Looked up once in the live store and once after a reload, so the server spelling is
            // treated alike in memory and from the file.
            QCOMPARE(store.draft(server, account, session), same ? u"mine"_s : QString());
        }
        DraftStore restarted(m_path);
        QCOMPARE(restarted.draft(server, account, session), same ? u"mine"_s : QString());
        // Writing under the other key leaves the first draft alone.
        restarted.setDraft(server, account, session, u"other"_s);
        // With an equal key "other" has replaced "mine"; with a different one both exist and the
        // first is unchanged.
        QCOMPARE(restarted.draft(serverA, u"u1"_s, u"c1"_s), same ? u"other"_s : u"mine"_s);
    }

    void removeAndClearAccount()
    {
        {
            DraftStore store(m_path);
            store.setDraft(serverA, u"u1"_s, u"c1"_s, u"one"_s);
            store.setDraft(serverA, u"u1"_s, u"c2"_s, u"two"_s);
            store.setDraft(serverA, u"u1"_s, QString(), u"new"_s);
            store.setDraft(serverA, u"u2"_s, u"c1"_s, u"other account"_s);
            store.setDraft(serverB, u"u1"_s, u"c1"_s, u"other server"_s);
            store.setDraft(serverA, u"u1"_s, u"c3"_s, u"three"_s);

            store.remove(serverA, u"u1"_s, u"c2"_s);
            store.setDraft(serverA, u"u1"_s, u"c3"_s, QString()); // emptied: removed
            QVERIFY(store.flush());
        }
        {
            DraftStore store(m_path);
            QCOMPARE(store.draft(serverA, u"u1"_s, u"c1"_s), u"one"_s);
            QCOMPARE(store.draft(serverA, u"u1"_s, u"c2"_s), QString());
            QCOMPARE(store.draft(serverA, u"u1"_s, u"c3"_s), QString());

            // Clears with the other spelling of the server. The new-conversation draft goes as
            // well, while u2 and server B keep theirs. No flush follows, so the end of the scope
            // writes the result.
            store.clearAccount(serverA + u"/"_s, u"u1"_s);
            QCOMPARE(store.draft(serverA, u"u1"_s, u"c1"_s), QString());
            QCOMPARE(store.draft(serverA, u"u1"_s, QString()), QString());
        }
        DraftStore restarted(m_path);
        QCOMPARE(restarted.draft(serverA, u"u1"_s, u"c1"_s), QString());
        QCOMPARE(restarted.draft(serverA, u"u1"_s, QString()), QString());
        QCOMPARE(restarted.draft(serverA, u"u2"_s, u"c1"_s), u"other account"_s);
        QCOMPARE(restarted.draft(serverB, u"u1"_s, u"c1"_s), u"other server"_s);
        // Reads the raw bytes, because an empty answer from draft() would not show whether the
        // removed text is still in the file.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("three"));
    }

    // Typing writes once after a pause, not once per key.
    void writesAreCoalesced()
    {
        DraftStore store(m_path);
        QSignalSpy saved(&store, &DraftStore::saved);
        QString text;
        // Twelve changes in a row without returning to the event loop, so the delayed write cannot
        // run in between and no file exists yet.
        for (const QChar c : u"hello, world"_s) {
            text += c;
            store.setDraft(serverA, u"u1"_s, u"c1"_s, text);
        }
        QVERIFY(!QFile::exists(m_path));
        QVERIFY(saved.wait());
        QCOMPARE(saved.size(), 1);
        QVERIFY(!store.hasPendingChanges());
        // Waits two further delays to be sure that no second write follows.
        QVERIFY(!saved.wait(DraftStore::writeDelayMs * 2));

        // The first store is still alive, so this text was saved by the delayed write and not by a
        // destructor.
        DraftStore other(m_path);
        QCOMPARE(other.draft(serverA, u"u1"_s, u"c1"_s), u"hello, world"_s);
    }

    void fileIsOwnerOnly_data()
    {
        QTest::addColumn<int>("existingMode"); // -1: no file yet

        QTest::newRow("new file in a new folder") << -1;
        QTest::newRow("existing 0644") << 0644;
        QTest::newRow("existing 0666") << 0666;
    }

    void fileIsOwnerOnly()
    {
        QFETCH(int, existingMode);
        if (existingMode >= 0) {
            QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
            // The smallest content the store accepts as its own, so only the file's mode differs
            // from the normal case.
            writeFile(m_path, "{\"version\":1,\"drafts\":[]}");
            QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), mode_t(existingMode)), 0);
            // Confirms that the file really is open to others first; otherwise the check after
            // loading would prove nothing.
            QVERIFY(QFile::permissions(m_path) & othersAccess);
        }
        DraftStore store(m_path);
        if (existingMode >= 0) // narrowed as soon as it is read
            QCOMPARE(QFile::permissions(m_path) & othersAccess, QFileDevice::Permissions());
        store.setDraft(serverA, u"u1"_s, u"c1"_s, u"private"_s);
        QVERIFY(store.flush());

        // The owner's execute bit is in the mask too, so the mode must be exactly read and write
        // for the owner. The separate bits Qt reports for the current user are masked out.
        QCOMPARE(QFile::permissions(m_path) & (ownerOnly | othersAccess | QFileDevice::ExeOwner), ownerOnly);
        // Checked only when the store made the folder; in the other rows the test made it with
        // default permissions.
        if (existingMode < 0) {
            // The folder made for it is the user's alone as well.
            const auto folder = QFile::permissions(QFileInfo(m_path).absolutePath());
            QCOMPARE(folder & othersAccess, QFileDevice::Permissions());
        }
        // Only the drafts file is left behind, no temporary copies.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files), QStringList { u"drafts.json"_s });
    }

    // A file that is damaged or not ours reads as no drafts, says so without its content, and
    // is replaced on the next write.
    void unreadableFileIsEmpty_data()
    {
        // Every row with content carries the same marker text, so a log line that quotes the file
        // is caught.
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("not JSON") << QByteArray("secret-text{{{\x01\xff");
        QTest::newRow("truncated") << QByteArray("{\"version\":1,\"drafts\":[{\"server\":\"s\",\"text\":\"secret-text");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("an array") << QByteArray("[\"secret-text\"]");
        // The entry is complete and matches the key looked up below, so only the version number
        // keeps it from being loaded.
        QTest::newRow("unknown version") << QByteArray("{\"version\":99,\"drafts\":[{\"server\":\"https://a.example.com\",\"account\":\"u1\",\"session\":\"c1\",\"text\":\"secret-text\"}]}");
        QTest::newRow("drafts not a list") << QByteArray("{\"version\":1,\"drafts\":\"secret-text\"}");
        // Version and list are right here, but none of the entries is usable, and each has to be
        // skipped.
        QTest::newRow("entries of the wrong kind") << QByteArray("{\"version\":1,\"drafts\":[1,\"secret-text\",null,{\"server\":7}]}");
    }

    void unreadableFileIsEmpty()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        writeFile(m_path, content);

        // Installed before the store is built, so that messages from loading the file are captured
        // as well.
        LogCapture log;
        DraftStore store(m_path);
        QCOMPARE(store.draft(serverA, u"u1"_s, u"c1"_s), QString());
        for (const QString& line : LogCapture::lines())
            QVERIFY2(!line.contains(u"secret-text"_s), qPrintable(line));

        store.setDraft(serverA, u"u1"_s, u"c1"_s, u"fresh"_s);
        QVERIFY(store.flush());
        // A second store reads the new draft, which shows that the bad content was replaced by a
        // valid file.
        DraftStore restarted(m_path);
        QCOMPARE(restarted.draft(serverA, u"u1"_s, u"c1"_s), u"fresh"_s);
    }

    // A folder where the file should be: nothing can be read or written, nothing breaks, and
    // the drafts of this run stay in memory.
    void fileThatCannotBeOpened()
    {
        // Creates a folder under the file's own name, which makes opening it as a file fail
        // whatever rights the user has.
        QVERIFY(QDir().mkpath(m_path));
        LogCapture log;
        DraftStore store(m_path);
        QCOMPARE(store.draft(serverA, u"u1"_s, u"c1"_s), QString());
        QVERIFY(!LogCapture::lines().isEmpty());

        store.setDraft(serverA, u"u1"_s, u"c1"_s, u"never-logged"_s);
        // A failed write reports false and keeps the change pending, so the draft is neither lost
        // nor taken as saved.
        QVERIFY(!store.flush());
        QVERIFY(store.hasPendingChanges());
        QCOMPARE(store.draft(serverA, u"u1"_s, u"c1"_s), u"never-logged"_s);
        for (const QString& line : LogCapture::lines())
            QVERIFY2(!line.contains(u"never-logged"_s), qPrintable(line));
    }
};

// The delayed write needs a running event loop, which this main provides without a display.
QTEST_GUILESS_MAIN(TestDraftStore)
#include "tst_draft_store.moc"
