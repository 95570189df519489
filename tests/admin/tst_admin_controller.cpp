// Administration against orvane-kernel on loopback: listing, creating, role changes, password
// resets and deletions, the rules about one's own account, and what a member or a demoted
// administrator gets.
#include "account/kernel_client.h"
#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "support/test_http_server.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the administration controller through real HTTP answers and checks what it returns, what
// its error holds and which rows its list keeps. Most tests sign a KernelClient in to the kernel
// process, take that client's AdminController and load the list before acting, since ids and roles
// are read back from the loaded rows. The accounts must start afresh for each run: one test
// deletes the member that a later one signs in with, and two data rows create the same second
// administrator. The last two tests talk to a TestHttpServer instead.
QStringList emails(const AdminController& admin)
{
    QStringList out;
    for (const auto& identity : admin.identities.items())
        out.append(identity.email);
    return out;
}

// Takes the first row whose address matches exactly, case included, and returns a copy, so the
// result stays valid when a later reload replaces the list. An address that is not listed gives
// nullopt.
std::optional<AdminIdentity> byEmail(const AdminController& admin, const QString& email)
{
    for (const auto& identity : admin.identities.items()) {
        if (identity.email == email)
            return identity;
    }
    return std::nullopt;
}

AdminIdentity identity(const QString& email, const QString& role)
{
    AdminIdentity out;
    out.id = email;
    out.email = email;
    out.role = role;
    return out;
}

} // namespace

class TestAdminController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so each row gets
    // its own kernel run. If the start fails, the test body is skipped and the kernel's error
    // output becomes the failure message.
    void init() { QVERIFY2(m_kernel.start(), qPrintable(m_kernel.errorOutput())); }
    void cleanup() { m_kernel.stop(); }

    void sortsAdministratorsFirstThenByEmail()
    {
        // The role outranks the address: zed comes before Zoe only as an administrator. Among the
        // users Zoe precedes ann because Z is U+005A and a is U+0061.
        const QList<AdminIdentity> sorted = sortedForDisplay(
            { identity(u"bea"_s, u"user"_s), identity(u"ann"_s, u"user"_s), identity(u"zed"_s, u"tenant_admin"_s),
                identity(u"Zoe"_s, u"user"_s), identity(u"abe"_s, u"tenant_admin"_s) });
        QStringList order;
        for (const auto& row : sorted)
            order.append(row.email);
        // Code-unit order: upper case before lower case.
        QCOMPARE(order, (QStringList { u"abe"_s, u"zed"_s, u"Zoe"_s, u"ann"_s, u"bea"_s }));
    }

    void listsTheTenant()
    {
        KernelClient client(m_kernel.baseUrl());
        QVERIFY(client.signIn(kt::kAdminEmail));
        auto& admin = client.find<AdminController>();
        awaitVoid(admin.load());
        QVERIFY(!admin.loading.get());
        QVERIFY(!admin.error.get());
        QCOMPARE(emails(admin), (QStringList { kt::kAdminEmail, kt::kMemberEmail }));
        QVERIFY(admin.identities.items().first().isAdmin());
    }

    void creates_data()
    {
        QTest::addColumn<QString>("displayName"); // empty: none
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("ok");
        QTest::newRow("user with a name") << u"Cara"_s << u"cara@demo.orvane.test"_s << u"pw"_s << u"user"_s << true;
        QTest::newRow("administrator without a name") << QString() << u"dan@demo.orvane.test"_s << u"pw"_s << u"tenant_admin"_s << true;
        QTest::newRow("taken e-mail") << QString() << kt::kMemberEmail << u"pw"_s << u"user"_s << false;
        QTest::newRow("empty password") << QString() << u"eve@demo.orvane.test"_s << QString() << u"user"_s << false;
        QTest::newRow("not an e-mail") << QString() << u"eve"_s << u"pw"_s << u"user"_s << false;
    }
    void creates()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, role);
        QFETCH(bool, ok);
        KernelClient client(m_kernel.baseUrl());
        QVERIFY(client.signIn(kt::kAdminEmail));
        auto& admin = client.find<AdminController>();
        awaitVoid(admin.load());
        // Two seeded accounts make this 2, so an accepted row must end at 3 and a refused one must
        // stay at 2.
        const qsizetype before = admin.identities.size();

        // The data table writes a missing name as an empty string; here it becomes nullopt, which
        // is also what the created identity must report back for dan.
        std::optional<QString> name;
        if (!displayName.isEmpty())
            name = displayName;
        const std::optional<AdminIdentity> created = await(admin.create(name, email, password, role));
        // Result and error exclude each other: an accepted row gives an identity and no error, a
        // refused row gives nullopt and an error.
        QCOMPARE(created.has_value(), ok);
        QCOMPARE(admin.error.get().has_value(), !ok);
        if (!ok) {
            QCOMPARE(admin.identities.size(), before);
            return;
        }
        QCOMPARE(created->email, email);
        QCOMPARE(created->role, role);
        QCOMPARE(created->displayName, name);
        // The list was reloaded, in display order.
        QCOMPARE(admin.identities.size(), before + 1);
        QCOMPARE(byEmail(admin, email), created);
        QCOMPARE(admin.identities.items(), sortedForDisplay(admin.identities.items()));
        // The new account signs in with the initial password.
        KernelClient newcomer(m_kernel.baseUrl());
        QVERIFY(newcomer.signIn(email, password));
    }

    void ownAccountIsProtected_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("role") << u"role"_s;
        QTest::newRow("delete") << u"delete"_s;
    }
    void ownAccountIsProtected()
    {
        QFETCH(QString, action);
        KernelClient client(m_kernel.baseUrl());
        QVERIFY(client.signIn(kt::kAdminEmail));
        auto& admin = client.find<AdminController>();
        awaitVoid(admin.load());
        // A copy taken before the attempt, so it still holds the original row after the reload
        // below.
        const AdminIdentity self = *byEmail(admin, kt::kAdminEmail);
        // Named values only: GCC 12 destroys a temporary of a coroutine's argument list twice.
        const QString user = u"user"_s;
        const bool ok = action == u"role" ? await(admin.setRole(self.id, user)) : await(admin.deleteIdentity(self.id));
        QVERIFY(!ok);
        QVERIFY(admin.error.get().has_value());
        // Reads the list from the kernel again, so the comparison covers what the server holds and
        // not just the controller's rows. The whole identity is compared, not only its role.
        awaitVoid(admin.load());
        QCOMPARE(byEmail(admin, kt::kAdminEmail), std::optional<AdminIdentity>(self));
    }

    void changesRolesResetsAndDeletes()
    {
        KernelClient client(m_kernel.baseUrl());
        QVERIFY(client.signIn(kt::kAdminEmail));
        auto& admin = client.find<AdminController>();
        awaitVoid(admin.load());
        const QString member = byEmail(admin, kt::kMemberEmail)->id;

        const QString administrator = u"tenant_admin"_s;
        const QString user = u"user"_s;
        QVERIFY(await(admin.setRole(member, administrator)));
        // No load() runs between a change and its check, so setRole() itself must bring the list
        // up to date before it completes.
        QVERIFY(byEmail(admin, kt::kMemberEmail)->isAdmin());
        QVERIFY(await(admin.setRole(member, user)));
        QVERIFY(!byEmail(admin, kt::kMemberEmail)->isAdmin());

        const QString fresh = u"fresh-password"_s;
        QVERIFY(await(admin.resetPassword(member, fresh)));
        KernelClient memberClient(m_kernel.baseUrl());
        QVERIFY(memberClient.signIn(kt::kMemberEmail, fresh));

        // A failure shows; the next load clears it.
        const QString empty;
        QVERIFY(!await(admin.resetPassword(member, empty)));
        QVERIFY(admin.error.get().has_value());
        awaitVoid(admin.load());
        QVERIFY(!admin.error.get().has_value());

        // The list must already lack the member without another load(). The password that signed
        // in above must now fail, so the refusal comes from the deletion and not from a wrong
        // password.
        QVERIFY(await(admin.deleteIdentity(member)));
        QCOMPARE(emails(admin), QStringList { kt::kAdminEmail });
        KernelClient gone(m_kernel.baseUrl());
        QVERIFY(!gone.signIn(kt::kMemberEmail, fresh));
    }

    // Other people's data does not stay on screen once the server refuses the rights.
    void refusedRightsClearTheList_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("member") << u"member"_s;
        QTest::newRow("demoted elsewhere") << u"demoted"_s;
        QTest::newRow("demoted, then acting") << u"demoted-acting"_s;
    }
    void refusedRightsClearTheList()
    {
        QFETCH(QString, how);
        KernelClient boss(m_kernel.baseUrl());
        QVERIFY(boss.signIn(kt::kAdminEmail));
        auto& bossAdmin = boss.find<AdminController>();
        awaitVoid(bossAdmin.load());

        // The member row uses a seeded account as it is; the two others need an account that
        // begins as an administrator, which is created below before it signs in.
        const QString email = how == u"member" ? kt::kMemberEmail : u"second@demo.orvane.test"_s;
        const QString password = how == u"member" ? kt::kDemoPassword : u"second-pw"_s;
        // Named values only: GCC 12 destroys a temporary of a coroutine's argument list twice.
        const std::optional<QString> noName;
        const QString administrator = u"tenant_admin"_s;
        const QString user = u"user"_s;
        if (how != u"member")
            QVERIFY(await(bossAdmin.create(noName, email, password, administrator)));
        KernelClient other(m_kernel.baseUrl());
        QVERIFY(other.signIn(email, password));
        auto& admin = other.find<AdminController>();
        awaitVoid(admin.load());
        if (how == u"member") {
            QVERIFY(admin.identities.items().isEmpty());
            QVERIFY(admin.error.get().has_value());
            return;
        }
        // Administrator, member and the new account make 3. Seeing them first shows that there
        // were rows to clear when the list is found empty at the end.
        QCOMPARE(admin.identities.size(), qsizetype(3));
        // The first administrator's list already has the new account, because create() reloaded
        // it. The demotion goes through that controller, while the demoted client still holds its
        // three rows.
        const QString demoted = byEmail(bossAdmin, email)->id;
        QVERIFY(await(bossAdmin.setRole(demoted, user)));

        if (how == u"demoted")
            awaitVoid(admin.load());
        else {
            // The id comes from the rows still held from before the demotion. A refused action
            // must clear the list just as a refused load does.
            const QString target = byEmail(admin, kt::kMemberEmail)->id;
            const QString anyPassword = u"x"_s;
            QVERIFY(!await(admin.resetPassword(target, anyPassword)));
        }
        QVERIFY(admin.identities.items().isEmpty());
        QVERIFY(admin.error.get().has_value());
    }

    // List answers a kernel never gives.
    void listAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: a failure
        QTest::newRow("no identities member") << QByteArray("{}") << 0;
        QTest::newRow("null identities") << QByteArray(R"({"identities":null})") << 0;
        QTest::newRow("minimal row") << QByteArray(R"({"identities":[{"id":"1","email":"a@x","role":"user","tenant_id":"t","created_at":"2026-01-01T00:00:00Z"}]})") << 1;
        // Differs from the minimal row above only by the absent created_at, so that field alone
        // turns 1 row into a failure.
        QTest::newRow("row without created_at") << QByteArray(R"({"identities":[{"id":"1","email":"a@x","role":"user","tenant_id":"t"}]})") << -1;
        QTest::newRow("row not an object") << QByteArray(R"({"identities":["a@x"]})") << -1;
    }
    void listAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        TestHttpServer server;
        server.onRaw(u"/v1/admin/identities"_s, 200, body, "application/json");
        KernelApiHttpClient client(KernelApiConfig::withBase(server.baseUrl()), [] { return std::optional<QString>(); });
        AdminApi api(client);
        AdminController admin(api);
        awaitVoid(admin.load());
        QCOMPARE(admin.error.get().has_value(), count < 0);
        // A failed answer must leave no rows: count -1 becomes qMax(-1, 0) = 0.
        QCOMPARE(int(admin.identities.size()), qMax(count, 0));
    }

    // An identity id goes into the path as one segment, whatever it holds: it never reaches
    // another path or adds a query.
    void idsStayInTheirPathSegment()
    {
        TestHttpServer server;
        KernelApiHttpClient client(KernelApiConfig::withBase(server.baseUrl()), [] { return std::optional<QString>(); });
        AdminApi api(client);
        // Put into the path unescaped, this would resolve from /v1/admin/identities/a/../../me to
        // /v1/admin/me with the query x=1.
        const QString id = u"a/../../me?x=1"_s;
        QVERIFY(runVoid(api.deleteIdentity(id))); // no route: 404
        QCOMPARE(server.requests().size(), 1);
        const auto& request = server.requests().first();
        // The server decodes the one segment back into the id.
        QCOMPARE(request.path, u"/v1/admin/identities/"_s + id);
        QVERIFY(request.query.isEmpty());
    }

private:
    kt::KernelProcess m_kernel;
};

// No GUI is needed, only the QCoreApplication and its event loop that the network calls run on.
QTEST_GUILESS_MAIN(TestAdminController)
#include "tst_admin_controller.moc"
