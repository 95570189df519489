// The account controllers against orvane-kernel on loopback (profile, password, usage, account
// deletion), and the usage answers a kernel does not give, from a server inside the test.
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "kernel_client.h"
#include "support/test_http_server.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {
// A plain function, so that it can be wrapped in a LocalizationsProvider where a row asks for
// Chinese.
const AppLocalizations* chineseTexts() { return &AppLocalizations::chinese(); }
} // namespace

// Profile renames share one kernel. Cases that need their own start-up options, or that change the
// password or delete the account, start a kernel of their own, and malformed answers come from
// TestHttpServer.
class TestAccountControllers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions; the kernel's own error
    // output is then the message to read.
    void initTestCase() { QVERIFY2(m_kernel.start(), qPrintable(m_kernel.errorOutput())); }

    void profileLoadsAndRenames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown"); // the display name afterwards; "-" for none
        // The controller sends the name untouched; the kernel trims it and clears it when empty.
        QTest::newRow("plain") << u"Ada Lovelace"_s << true << u"Ada Lovelace"_s;
        // Sent with its blanks, this name must come back as "Ada" without a reload, so the
        // controller has to show the name the server answered with and not the typed one.
        QTest::newRow("blanks around") << u"  Ada  "_s << true << u"Ada"_s;
        QTest::newRow("empty clears") << QString() << true << u"-"_s;
        // 101 characters are more than the kernel accepts. The refused rename must leave the name
        // set at the start of the test.
        QTest::newRow("too long keeps the old one") << QString(101, u'x') << false << u"Before"_s;
    }
    void profileLoadsAndRenames()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        KernelClient client(m_kernel.baseUrl());
        QVERIFY(client.signIn(kt::kMemberEmail));
        auto& profile = client.find<ProfileController>();
        // Named values only: GCC 12 destroys a temporary of a coroutine's argument list twice.
        const QString before = u"Before"_s;
        // The kernel is shared by all rows, so the name left by the row before is overwritten
        // first. Without this, "too long keeps the old one" would depend on the order of the rows.
        QVERIFY(await(profile.updateDisplayName(before)));

        awaitVoid(profile.load());
        QVERIFY(!profile.loading.get());
        QVERIFY(!profile.error.get());
        // Checked before the lines below dereference the optional; QVERIFY leaves the test when it
        // is empty.
        QVERIFY(profile.profile.get());
        QCOMPARE(profile.profile.get()->email, kt::kMemberEmail);
        QCOMPARE(profile.profile.get()->role, u"user"_s);
        QCOMPARE(profile.profile.get()->displayName, std::optional<QString>(u"Before"_s));

        QCOMPARE(await(profile.updateDisplayName(typed)), ok);
        QVERIFY(!profile.saving.get());
        // An error is present exactly when the rename was refused: the three accepted rows must
        // leave none behind.
        QCOMPARE(profile.error.get().has_value(), !ok);
        QCOMPARE(profile.profile.get()->displayName.value_or(u"-"_s), shown);
        // What the server keeps, read again.
        awaitVoid(profile.load());
        // The same value as before the reload shows that the controller's state and the stored
        // name agree, also after a refusal.
        QCOMPARE(profile.profile.get()->displayName.value_or(u"-"_s), shown);
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("error"); // empty: the change goes through
        // The new password is one the kernel accepts in the last row, so only the wrong current
        // password can cause this refusal. The "weak new" rows turn it round: the current password
        // is right and only the new one fails.
        QTest::newRow("wrong current") << u"not-the-password"_s << u"a-long-new-password"_s << false
                                       << u"Current password is incorrect"_s;
        QTest::newRow("wrong current, Chinese") << u"not-the-password"_s << u"a-long-new-password"_s << true
                                                << u"当前密码不正确"_s;
        QTest::newRow("weak new") << kt::kDemoPassword << u"short"_s << false << u"Password does not meet policy"_s;
        QTest::newRow("weak new, Chinese") << kt::kDemoPassword << u"short"_s << true << u"密码不符合安全要求"_s;
        QTest::newRow("accepted") << kt::kDemoPassword << u"a-long-new-password"_s << false << QString();
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(bool, chinese);
        QFETCH(QString, error);
        // A kernel of its own: an accepted change must not leak into other cases.
        kt::KernelProcess kernel;
        QVERIFY(kernel.start());
        // The English and Chinese rows differ only in the texts given to the client, so the
        // wording of the error must follow that provider. An empty provider gives English.
        KernelClient client(kernel.baseUrl(), chinese ? LocalizationsProvider(chineseTexts) : LocalizationsProvider());
        QVERIFY(client.signIn(kt::kMemberEmail));
        // Another device of the same account.
        KernelClient other(kernel.baseUrl());
        QVERIFY(other.signIn(kt::kMemberEmail));

        auto& controller = client.find<PasswordChangeController>();
        const bool ok = await(controller.submit(current, next));
        QVERIFY(!controller.busy.get());
        // The expected error also carries the expected outcome: an empty text means that the
        // change is accepted.
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(controller.error.get().value_or(QString()), error);
        QCOMPARE(controller.succeeded.get(), ok);
        // A refused change leaves this device signed in; an accepted one signs it out.
        QCOMPARE(client.signedIn(), !ok);

        // Every other session of the account has ended too, and only the new password signs in.
        const auto otherRefresh = await(other.auth().refreshAccessToken());
        QCOMPARE(std::holds_alternative<RefreshOk>(otherRefresh), !ok);
        KernelClient later(kernel.baseUrl());
        // Fresh clients hold no session, so these sign-ins rest on the password alone. After a
        // change only the new one works; after a refusal only the old one does.
        QCOMPARE(later.signIn(kt::kMemberEmail, next), ok);
        KernelClient withOld(kernel.baseUrl());
        QCOMPARE(withOld.signIn(kt::kMemberEmail, kt::kDemoPassword), !ok);
    }

    void usageFromTheKernel_data()
    {
        QTest::addColumn<QString>("dailyLimit");
        QTest::addColumn<std::optional<qint64>>("expectedLimit");
        QTest::newRow("limited") << u"1000"_s << std::optional<qint64>(1000);
        // A limit of 0 on the command line switches the daily limit off, and the client must show
        // that as no limit and not as a limit of 0 tokens.
        QTest::newRow("no daily limit") << u"0"_s << std::optional<qint64>();
    }
    void usageFromTheKernel()
    {
        QFETCH(QString, dailyLimit);
        QFETCH(std::optional<qint64>, expectedLimit);
        kt::KernelProcess kernel;
        // The limit is a start-up option, so each row needs a kernel of its own. That also makes
        // the used count below exactly 0.
        QVERIFY(kernel.start({ u"--daily-token-limit"_s, dailyLimit }));
        KernelClient client(kernel.baseUrl());
        QVERIFY(client.signIn(kt::kMemberEmail));
        auto& usage = client.find<UsageController>();
        awaitVoid(usage.load());
        QVERIFY(!usage.loading.get());
        QVERIFY(!usage.error.get());
        QVERIFY(usage.usage.get());
        const Usage loaded = *usage.usage.get();
        QCOMPARE(loaded.day.used, qint64(0));
        QCOMPARE(loaded.day.limit, expectedLimit);
        // Holds in both rows: switching off the daily limit leaves the monthly one in place.
        QVERIFY(loaded.month.limit.has_value());
        // Both periods reset in the future.
        for (const auto& bucket : { loaded.day, loaded.month }) {
            // The presence check comes first because the next line dereferences the value.
            QVERIFY(bucket.resetAt.has_value());
            QVERIFY(QDateTime::fromString(*bucket.resetAt, Qt::ISODateWithMs) > QDateTime::currentDateTimeUtc());
        }
    }

    // Answers a kernel never gives: buckets with members missing, and no month at all.
    void usageAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("dayUsed");
        QTest::addColumn<std::optional<qint64>>("dayLimit");
        QTest::addColumn<std::optional<QString>>("dayReset");
        QTest::newRow("complete") << QByteArray(R"({"day":{"used":12,"limit":100,"reset_at":"2030-01-01T00:00:00Z"},"month":{"used":3}})")
                                  << true << qint64(12) << std::optional<qint64>(100) << std::optional<QString>(u"2030-01-01T00:00:00Z"_s);
        QTest::newRow("no limit, no reset") << QByteArray(R"({"day":{"used":5},"month":{"used":5}})") << true << qint64(5)
                                            << std::optional<qint64>() << std::optional<QString>();
        // Null and missing members count the same: used becomes 0, while limit and reset stay
        // empty. An empty month object is accepted too.
        QTest::newRow("nulls") << QByteArray(R"({"day":{"used":null,"limit":null,"reset_at":null},"month":{}})") << true
                               << qint64(0) << std::optional<qint64>() << std::optional<QString>();
        QTest::newRow("no used") << QByteArray(R"({"day":{"limit":10},"month":{}})") << true << qint64(0)
                                 << std::optional<qint64>(10) << std::optional<QString>();
        // The day is readable, but a missing month makes the whole answer fail. In rows that fail,
        // the expected day values are not compared.
        QTest::newRow("no month") << QByteArray(R"({"day":{"used":1}})") << false << qint64(0) << std::optional<qint64>()
                                  << std::optional<QString>();
        // A member of the wrong type is an error, unlike null, which reads as 0.
        QTest::newRow("used not a number") << QByteArray(R"({"day":{"used":"many"},"month":{}})") << false << qint64(0)
                                           << std::optional<qint64>() << std::optional<QString>();
    }
    void usageAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(qint64, dayUsed);
        QFETCH(std::optional<qint64>, dayLimit);
        QFETCH(std::optional<QString>, dayReset);
        TestHttpServer server;
        // The first answer sets up a known state. Its 77 appears in no row, so a value that was
        // kept can't be mistaken for one newly loaded.
        const QByteArray first(R"({"day":{"used":77},"month":{"used":88}})");
        server.onRaw(u"/v1/me/usage"_s, 200, first, "application/json");
        // No sign-in takes place: the callable yields no value and the answers come from the test
        // server. The objects are destroyed in reverse order, so the controller goes before the
        // api and the client it was built on.
        KernelApiHttpClient client(KernelApiConfig::withBase(server.baseUrl()), [] { return std::optional<QString>(); });
        AccountApi api(client);
        UsageController usage(api);
        awaitVoid(usage.load());
        QCOMPARE(usage.usage.get()->day.used, qint64(77));

        // Registering the path again replaces the first answer, so the second load meets the row's
        // body.
        server.onRaw(u"/v1/me/usage"_s, 200, body, "application/json");
        awaitVoid(usage.load());
        QCOMPARE(usage.error.get().has_value(), !ok);
        QVERIFY(!usage.loading.get());
        if (!ok) {
            // The previous usage stays on screen.
            QCOMPARE(usage.usage.get()->day.used, qint64(77));
            return;
        }
        QCOMPARE(usage.usage.get()->day.used, dayUsed);
        QCOMPARE(usage.usage.get()->day.limit, dayLimit);
        QCOMPARE(usage.usage.get()->day.resetAt, dayReset);
    }

    void profileAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        // The slug is optional and ends up empty, while the tenant id in the next row is required.
        QTest::newRow("no tenant slug is fine")
            << QByteArray(R"({"id":"u1","email":"a@b.c","role":"user","tenant_id":"t1"})") << true;
        QTest::newRow("no tenant id") << QByteArray(R"({"id":"u1","email":"a@b.c","role":"user"})") << false;
        QTest::newRow("role not text") << QByteArray(R"({"id":"u1","email":"a@b.c","role":1,"tenant_id":"t1"})") << false;
    }
    void profileAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        TestHttpServer server;
        server.onRaw(u"/v1/auth/me"_s, 200, body, "application/json");
        KernelApiHttpClient client(KernelApiConfig::withBase(server.baseUrl()), [] { return std::optional<QString>(); });
        AccountApi api(client);
        ProfileController profile(api);
        awaitVoid(profile.load());
        // This is the controller's first load, so after a refused answer there is no earlier
        // profile to keep and the value must be empty.
        QCOMPARE(profile.profile.get().has_value(), ok);
        QCOMPARE(profile.error.get().has_value(), !ok);
        QVERIFY(!profile.loading.get());
        if (ok)
            QCOMPARE(profile.profile.get()->tenantSlug, std::optional<QString>());
    }

    // Deleting the account schedules it for deletion: the next sign-in meets the restore path.
    void deleteAccountEndsTheSessions()
    {
        // The deletion would lock the member account that the rename cases sign in with, so it
        // gets a kernel of its own.
        kt::KernelProcess kernel;
        QVERIFY(kernel.start());
        KernelClient client(kernel.baseUrl());
        QVERIFY(client.signIn(kt::kMemberEmail));
        awaitVoid(client.find<AccountApi>().deleteAccount());
        KernelClient later(kernel.baseUrl());
        // The password is still right, yet login reports false. A filled pendingDeletion is what
        // tells this case from a wrong password.
        QVERIFY(!later.signIn(kt::kMemberEmail));
        QVERIFY(later.auth().pendingDeletion.get().has_value());
        // With the restore flag the account comes back.
        QVERIFY(await(later.auth().login(kt::kMemberEmail, kt::kDemoPassword, false, true)));
    }

private:
    // Started once in initTestCase and used by the rename cases; what they store lasts from row to
    // row.
    kt::KernelProcess m_kernel;
};

QTEST_GUILESS_MAIN(TestAccountControllers)
#include "tst_account_controllers.moc"
