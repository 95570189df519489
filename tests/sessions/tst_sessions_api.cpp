/*
 * Checks the sessions HTTP API and its JSON decoding against a local backend that records the
 * requests it gets. The network tests call the client, then compare both the decoded result and
 * what reached the server. The remaining tests feed JSON text straight to the fromJson functions.
 * Test slots build their own objects and share no state, so they can run in any order.
 */
#include "core/kernel_api/kernel_api_error.h"
#include "sessions/domain/session_summary.h"
#include "sessions_backend.h"
#include "support/await.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {
QJsonObject parseObject(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// Rethrowing is how the type behind an exception_ptr is found out. The pointer must hold an
// exception, since rethrowing a null one is undefined.
bool isContractFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ContractException&) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

class TestSessionsApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listPathsAndPaging()
    {
        SessionsBackend backend;
        // With a page limit of 100, 130 rows split into s0 to s99 with cursor "100", then s100 to
        // s129 with no cursor.
        backend.addMany(130);
        SessionsClient client(backend.server.baseUrl());

        const std::optional<QString> first;
        const SessionListPage page1 = await(client.api.list(first));
        QCOMPARE(page1.items.size(), 100);
        QCOMPARE(page1.items.first().sessionId, u"s0"_s);
        QCOMPARE(page1.nextCursor, std::optional<QString>(u"100"_s));
        const std::optional<QString> cursor = page1.nextCursor;
        const SessionListPage page2 = await(client.api.list(cursor));
        QCOMPARE(page2.items.size(), 30);
        QCOMPARE(page2.items.first().sessionId, u"s100"_s);
        QCOMPARE(page2.nextCursor, std::nullopt);

        const auto requests = backend.server.requestsTo(u"/v1/sessions"_s);
        QCOMPARE(requests.size(), 2);
        // The whole query is compared, so the first request must leave cursor out entirely and the
        // second must put it after limit.
        QCOMPARE(requests[0].query, u"limit=100"_s);
        QCOMPARE(requests[1].query, u"limit=100&cursor=100"_s);
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer token-1"));
    }

    void mutationsSendOneMember()
    {
        SessionsBackend backend;
        backend.add(SessionsBackend::row(u"abc"_s, u"2026-03-01T10:00:00Z"_s));
        SessionsClient client(backend.server.baseUrl());
        const QString id = u"abc"_s;
        // The quotes and Chinese characters must survive JSON escaping and UTF-8 encoding on the
        // way out and back.
        const QString title = u"Trip \"plans\" 旅行"_s;

        awaitVoid(client.api.rename(id, title));
        awaitVoid(client.api.setPinned(id, true));
        const SessionDetail detail = await(client.api.get(id));
        QCOMPARE(detail.summary.title, std::optional<QString>(title));
        QVERIFY(detail.summary.pinned);
        awaitVoid(client.api.softDelete(id));

        const auto requests = backend.server.requestsTo(u"/v1/sessions/abc"_s);
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests[0].method, QByteArray("PATCH"));
        // Exact equality on the body: a rename that also sent pinned would fail here.
        QCOMPARE(requests[0].json(), (QJsonObject { { u"title"_s, title } }));
        QCOMPARE(requests[1].method, QByteArray("PATCH"));
        QCOMPARE(requests[1].json(), (QJsonObject { { u"pinned"_s, true } }));
        QCOMPARE(requests[2].method, QByteArray("GET"));
        QCOMPARE(requests[3].method, QByteArray("DELETE"));
        QCOMPARE(backend.rows.size(), 0);

        // The row is gone now: the server's 404 reaches the caller as a client error.
        auto [gone, failure] = run(client.api.get(id));
        // Checked first because the rethrow below needs a non-null pointer.
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ClientErrorException& e) {
            QCOMPARE(e.statusCode(), std::optional<int>(404));
        }
    }

    void summaryDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("messageCount");
        QTest::addColumn<bool>("pinned");
        // Left without braces so that the rows below can append members before the object is
        // closed.
        const QByteArray base = R"("sessionId":"a","lastSeenAt":"2026-03-07T09:05:00Z","createdAt":"2026-03-01T00:00:00Z")";
        QTest::newRow("required only") << "{" + base + "}" << true << QString() << 0 << false;
        QTest::newRow("all members") << "{" + base + R"(,"title":"T","firstPrompt":"hi","messageCount":7,"channel":"wechat","pinned":true})"
                                     << true << u"T"_s << 7 << true;
        // 3.9 becomes 3, not 4: the fraction is cut off, not rounded.
        QTest::newRow("count truncated") << "{" + base + R"(,"messageCount":3.9})" << true << QString() << 3 << false;
        // An explicit null counts as an absent member and gives the default.
        QTest::newRow("null optionals") << "{" + base + R"(,"title":null,"pinned":null,"messageCount":null})" << true << QString() << 0 << false;
        // The odd dates "x" and "y" are not what fails here, as pageAndDetailShapes decodes the
        // same values. The missing or mistyped required member is.
        QTest::newRow("no session id") << QByteArray(R"({"lastSeenAt":"x","createdAt":"y"})") << false << QString() << 0 << false;
        QTest::newRow("no lastSeenAt") << QByteArray(R"({"sessionId":"a","createdAt":"y"})") << false << QString() << 0 << false;
        QTest::newRow("id is a number") << QByteArray(R"({"sessionId":5,"lastSeenAt":"x","createdAt":"y"})") << false << QString() << 0 << false;
        // Optional members may be absent or null, but a wrong type is an error and is not replaced
        // by the default.
        QTest::newRow("title is a number") << "{" + base + R"(,"title":5})" << false << QString() << 0 << false;
        QTest::newRow("pinned is text") << "{" + base + R"(,"pinned":"yes"})" << false << QString() << 0 << false;
        QTest::newRow("count is text") << "{" + base + R"(,"messageCount":"7"})" << false << QString() << 0 << false;
    }
    void summaryDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, title);
        QFETCH(int, messageCount);
        QFETCH(bool, pinned);
        // Through the wire: a bad row fails the whole page, and fails a single fetch.
        SessionsBackend backend;
        // The same object is served alone and inside a list, so both decoding paths face identical
        // input.
        backend.server.onRaw(u"/v1/sessions/a"_s, 200, json, "application/json");
        backend.server.onRaw(u"/v1/sessions"_s, 200, R"({"items":[)" + json + "]}", "application/json");
        SessionsClient client(backend.server.baseUrl());
        const QString id = u"a"_s;
        const std::optional<QString> noCursor;
        auto [page, pageFailure] = run(client.api.list(noCursor));
        auto [detail, detailFailure] = run(client.api.get(id));
        // The return keeps invalid rows away from the dereferences of page and detail below.
        if (!valid) {
            QVERIFY(isContractFailure(pageFailure));
            QVERIFY(isContractFailure(detailFailure));
            return;
        }
        QVERIFY(!pageFailure && !detailFailure);
        QCOMPARE(page->items.size(), 1);
        const SessionSummary& row = page->items.first();
        QCOMPARE(row, detail->toSummary());
        QCOMPARE(row.title, title.isNull() ? std::nullopt : std::optional<QString>(title));
        QCOMPARE(row.messageCount, messageCount);
        QCOMPARE(row.pinned, pinned);
        QCOMPARE(row.lastSeenAt, u"2026-03-07T09:05:00Z"_s);
    }

    void pageAndDetailShapes()
    {
        const QByteArray row = R"({"sessionId":"a","lastSeenAt":"x","createdAt":"y"})";
        QCOMPARE(SessionListPage::fromJson(parseObject("{}")).items.size(), 0);
        // Entries that are not objects are skipped: of 1, "two", null and the row, one item
        // remains.
        const auto mixed = SessionListPage::fromJson(parseObject(R"({"items":[1,"two",null,)" + row + R"(],"nextCursor":"c2"})"));
        QCOMPARE(mixed.items.size(), 1);
        QCOMPARE(mixed.nextCursor, std::optional<QString>(u"c2"_s));
        // A missing items or nextCursor is accepted, but either one with the wrong type throws.
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionListPage::fromJson(parseObject(R"({"items":{}})")));
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionListPage::fromJson(parseObject(R"({"nextCursor":3})")));

        const QByteArray withModel = R"({"sessionId":"a","lastSeenAt":"x","createdAt":"y","model":"m","systemPrompt":"p"})";
        QCOMPARE(SessionDetail::fromJson(parseObject(withModel)).summary.sessionId, u"a"_s);
        const QByteArray badModel = R"({"sessionId":"a","lastSeenAt":"x","createdAt":"y","model":1})";
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionDetail::fromJson(parseObject(badModel)));
    }

    void recordJsonRoundTrip()
    {
        const QByteArray json = R"({"sessionId":"a","title":"T","lastSeenAt":"x","createdAt":"y","messageCount":4,"channel":"wechat","pinned":true})";
        const SessionSummary row = SessionSummary::fromJson(parseObject(json));
        QCOMPARE(SessionSummary::fromJson(row.toJson()), row);
        // For a missing key value() would return Undefined, so this proves that toJson writes an
        // absent firstPrompt as an explicit null.
        QCOMPARE(row.toJson().value(u"firstPrompt"), QJsonValue(QJsonValue::Null));
    }
};

// Starts a QCoreApplication, whose event loop the network calls need, without any GUI. The moc
// include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSessionsApi)
#include "tst_sessions_api.moc"
