/*
 * Drives a SessionsController against a local backend and checks its rows, their order, the error
 * text and the number of requests after loads, edits and tenant events. Calls go from the
 * controller through the client's API to the backend, whose rows, delays and failure settings the
 * tests change between calls. Many tests start from the three-row Fixture and call its load()
 * first, so that edits and events have rows to act on. Where overlap matters, a call is started,
 * the state is checked or changed, and only then is the call awaited.
 */
#include "core/registry/service_registry.h"
#include "l10n/app_localizations.h"
#include "realtime/server_event.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/sessions_bindings.h"
#include "sessions_backend.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {
QStringList idsOf(const SessionsController& controller)
{
    QStringList ids;
    for (const auto& row : controller.items.items())
        ids.append(row.sessionId);
    return ids;
}

/// A backend with three rows, newest first: "a" (pinned), "b", "c".
struct Fixture {
    // Declaration order matters here: the client needs the backend's address and the controller
    // needs the client's API. Destruction runs in reverse, so the controller goes before the
    // things it uses.
    SessionsBackend backend;
    SessionsClient client { backend.server.baseUrl() };
    const AppLocalizations* texts = nullptr;
    // The callback reads texts when it is called, so a test can choose the language after
    // construction. It captures this, so a Fixture must stay where it was built.
    SessionsController controller { client.api, [this] { return texts; } };

    Fixture()
    {
        backend.add(SessionsBackend::row(u"a"_s, u"2026-03-03T10:00:00Z"_s, true, u"Alpha"_s));
        backend.add(SessionsBackend::row(u"b"_s, u"2026-03-02T10:00:00Z"_s, false, u"Beta"_s));
        backend.add(SessionsBackend::row(u"c"_s, u"2026-03-01T10:00:00Z"_s, false, u"Gamma"_s));
    }

    // Costs one list request, which tests that count requests must include or clear. A failed
    // check in here returns from load() only, not from the test that called it.
    void load()
    {
        QVERIFY(await(controller.loadInitial()));
        QCOMPARE(idsOf(controller), QStringList({ u"a"_s, u"b"_s, u"c"_s }));
    }

    // The id must be loaded: qFatal ends the whole test program, which is also why no return
    // follows it.
    [[nodiscard]] const SessionSummary& row(const QString& id) const
    {
        for (const auto& r : controller.items.items()) {
            if (r.sessionId == id)
                return r;
        }
        qFatal("no row");
    }
};

// English text for 5xx answers. It is also what the controller shows when the Fixture's texts
// pointer is left null.
const QString kServerError = u"Something went wrong on the server. Try again."_s;
} // namespace

class TestSessionsController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesThroughTheList()
    {
        SessionsBackend backend;
        // 250 rows make three pages of 100, 100 and 50, with cursors "100", "200" and then none.
        backend.addMany(250);
        SessionsClient client(backend.server.baseUrl());
        SessionsController controller(client.api);

        QVERIFY(await(controller.loadInitial()));
        QCOMPARE(controller.items.size(), 100);
        QCOMPARE(controller.nextCursor.get(), std::optional<QString>(u"100"_s));
        QVERIFY(await(controller.loadMore()));
        QVERIFY(await(controller.loadMore()));
        QCOMPARE(controller.items.size(), 250);
        // Index 100 is the first row of the second page, so this shows that pages are appended
        // without a gap or an overlap.
        QCOMPARE(controller.items.items()[100].sessionId, u"s100"_s);
        QCOMPARE(controller.items.items().last().sessionId, u"s249"_s);
        QCOMPARE(controller.nextCursor.get(), std::nullopt);
        QVERIFY(!controller.loading.get());

        // No next page: nothing is sent.
        QVERIFY(!await(controller.loadMore()));
        // One first page and two further pages. The call that returned false adds nothing.
        QCOMPARE(backend.listRequests(), 3);

        // Refreshing starts over at the first page.
        QVERIFY(await(controller.loadInitial()));
        QCOMPARE(controller.items.size(), 100);
        QCOMPARE(controller.nextCursor.get(), std::optional<QString>(u"100"_s));
    }

    // The backend lists the unpinned row first, while SessionsController::sorted would put the
    // pinned one on top. Loading must therefore take the server's order as it is, without sorting.
    void serverOrderIsKeptOnLoad()
    {
        SessionsBackend backend;
        backend.add(SessionsBackend::row(u"old"_s, u"2026-01-01T00:00:00Z"_s));
        backend.add(SessionsBackend::row(u"pinned"_s, u"2026-02-01T00:00:00Z"_s, true));
        SessionsClient client(backend.server.baseUrl());
        SessionsController controller(client.api);
        QVERIFY(await(controller.loadInitial()));
        QCOMPARE(idsOf(controller), QStringList({ u"old"_s, u"pinned"_s }));
    }

    void twoQuickLoadMoreCallsSendOneRequest()
    {
        SessionsBackend backend;
        backend.addMany(150);
        SessionsClient client(backend.server.baseUrl());
        SessionsController controller(client.api);
        QVERIFY(await(controller.loadInitial()));

        // Set after the first page has loaded, so the delay holds up the request for the second
        // page and keeps it running while loadMore is called again.
        backend.listDelays = { 100 };
        auto first = controller.loadMore();
        // The flag is already on before anything is awaited. The second call finds a load in
        // progress and gives false without sending a request.
        QVERIFY(controller.loading.get());
        auto second = controller.loadMore();
        QVERIFY(await(std::move(first)));
        QVERIFY(!await(std::move(second)));
        // One request for the first page and one for the second. A third would mean that both
        // loadMore calls went out.
        QCOMPARE(backend.listRequests(), 2);
        QCOMPARE(controller.items.size(), 150);
        QVERIFY(!controller.loading.get());
    }

    void rowMovedBetweenPagesIsListedOnce()
    {
        SessionsBackend backend;
        backend.addMany(150);
        SessionsClient client(backend.server.baseUrl());
        SessionsController controller(client.api);
        QVERIFY(await(controller.loadInitial()));
        // New activity puts a row at the top: the second page now starts with the last row of
        // the first page again.
        backend.add(SessionsBackend::row(u"new"_s, u"2026-03-02T00:00:00Z"_s), 0);
        QVERIFY(await(controller.loadMore()));
        // The list is now new, s0 to s149, so cursor "100" starts at s99 and returns 51 rows. s99
        // is already loaded and is dropped, which leaves 100 + 50 rows. The row "new" sits before
        // the cursor, so it is not in this count.
        QCOMPARE(controller.items.size(), 150);
        QCOMPARE(idsOf(controller).count(u"s99"_s), 1);
        QCOMPARE(controller.items.items().last().sessionId, u"s149"_s);
    }

    void staleFirstPageIsDropped()
    {
        Fixture f;
        // The first request answers late with the list as it was; the second sees a new row.
        f.backend.listDelays = { 150, 0 };
        auto slow = f.controller.loadInitial();
        f.backend.add(SessionsBackend::row(u"d"_s, u"2026-03-04T10:00:00Z"_s), 0);
        auto fast = f.controller.loadInitial();
        QVERIFY(await(std::move(fast)));
        QVERIFY(f.controller.loading.get()); // the slow request still runs
        // The older request gives false although the server answered it. Using its rows would
        // remove "d", which the newer request has already brought in.
        QVERIFY(!await(std::move(slow)));
        QCOMPARE(idsOf(f.controller), QStringList({ u"d"_s, u"a"_s, u"b"_s, u"c"_s }));
        // The flag goes off only when the last running request has ended, not when the newest one
        // has.
        QVERIFY(!f.controller.loading.get());
    }

    void loadFailures_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("server error") << false << 500 << kServerError;
        QTest::newRow("server error, Chinese") << true << 503 << u"服务器出现问题，请稍后重试。"_s;
        // A 4xx answer shows the message sent by the server, while 5xx answers get a fixed text in
        // the chosen language.
        QTest::newRow("client error shows the server's message") << false << 400 << u"list failed"_s;
    }
    void loadFailures()
    {
        QFETCH(bool, chinese);
        QFETCH(int, status);
        QFETCH(QString, text);
        Fixture f;
        f.texts = chinese ? &AppLocalizations::chinese() : &AppLocalizations::english();
        f.backend.listFailure = status;
        // Two changes are expected for one load: on, then off, even when the request fails.
        QSignalSpy loadingChanges(&f.controller.loading, &ObservableBase::changed);
        QVERIFY(!await(f.controller.loadInitial()));
        QCOMPARE(f.controller.error.get(), std::optional<QString>(text));
        QCOMPARE(f.controller.items.size(), 0);
        QVERIFY(!f.controller.loading.get());
        QCOMPARE(loadingChanges.size(), 2);

        // A later success clears the error; a failure after it keeps the rows.
        f.backend.listFailure.reset();
        f.load();
        QCOMPARE(f.controller.error.get(), std::nullopt);
        f.backend.listFailure = status;
        // Failing to refresh must not empty a list that the user can already see: the three rows
        // stay and the error is set beside them.
        QVERIFY(!await(f.controller.loadInitial()));
        QCOMPARE(f.controller.items.size(), 3);
        QCOMPARE(f.controller.error.get(), std::optional<QString>(text));
        QVERIFY(f.controller.lastFailure());
    }

    void unreachableServer()
    {
        // Nothing normally listens on port 1, so the connection itself fails and there is no HTTP
        // status to report. The controller gets no text callback here and falls back to English.
        SessionsClient client(u"http://127.0.0.1:1"_s);
        SessionsController controller(client.api);
        QVERIFY(!await(controller.loadInitial()));
        QCOMPARE(controller.error.get(), std::optional<QString>(u"Can't reach the server. Check your connection."_s));
        QVERIFY(!controller.loading.get());
    }

    void pinIsShownAtOnceAndPutBackOnFailure_data()
    {
        // An empty optional lets the backend accept the change; a number is the status it answers
        // with.
        QTest::addColumn<std::optional<int>>("failure");
        QTest::newRow("accepted") << std::optional<int>();
        QTest::newRow("refused") << std::optional<int>(500);
        QTest::newRow("forbidden") << std::optional<int>(403);
    }
    void pinIsShownAtOnceAndPutBackOnFailure()
    {
        QFETCH(std::optional<int>, failure);
        Fixture f;
        f.load();
        f.backend.mutationFailure = failure;
        const QString id = u"c"_s;

        // Started but not awaited, so the next checks see the list while the request is still
        // open.
        auto pin = f.controller.setPinned(id, true);
        // Before the server has answered, the last row is already on top of the unpinned one.
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"c"_s, u"b"_s }));
        QVERIFY(f.row(id).pinned);
        const bool accepted = await(std::move(pin));
        QCOMPARE(accepted, !failure.has_value());
        // Exactly one request, also after a 500: a refused pin is not sent again.
        QCOMPARE(f.backend.server.requestsTo(u"/v1/sessions/c"_s).size(), 1);
        QCOMPARE(f.backend.server.requestsTo(u"/v1/sessions/c"_s).first().json(), (QJsonObject { { u"pinned"_s, true } }));
        if (accepted) {
            QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"c"_s, u"b"_s }));
            QCOMPARE(f.controller.error.get(), std::nullopt);
        } else {
            // The rollback restores both the flag and the place: "c" goes back below "b".
            QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"b"_s, u"c"_s }));
            QVERIFY(!f.row(id).pinned);
            QVERIFY(f.controller.error.get().has_value());
            // The same split as for loads: 500 gives the fixed text, while 403 passes on the
            // server's own message.
            if (*failure == 500)
                QCOMPARE(*f.controller.error.get(), kServerError);
            else
                QCOMPARE(*f.controller.error.get(), u"refused"_s);
        }
    }

    void unpinSortsByActivity()
    {
        Fixture f;
        f.load();
        const QString id = u"a"_s;
        QVERIFY(await(f.controller.setPinned(id, false)));
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"b"_s, u"c"_s })); // still the newest
        // With "a" unpinned, activity alone decides the order. Pinning "c", the oldest row, then
        // lifts it above both newer ones.
        const QString last = u"c"_s;
        QVERIFY(await(f.controller.setPinned(last, true)));
        QCOMPARE(idsOf(f.controller), QStringList({ u"c"_s, u"a"_s, u"b"_s }));
    }

    void pinOfUnknownRowSendsNothing()
    {
        Fixture f;
        f.load();
        const QString id = u"zzz"_s;
        // With no such row in the list, the call gives false before anything reaches the server.
        QVERIFY(!await(f.controller.setPinned(id, true)));
        QCOMPARE(f.backend.server.requestsTo(u"/v1/sessions/zzz"_s).size(), 0);
    }

    void rowDeletedWhilePinRequestRunsStaysDeleted()
    {
        Fixture f;
        f.load();
        // The pin has to fail, because only a failure triggers the rollback that could bring the
        // deleted row back.
        f.backend.mutationFailure = 500;
        const QString id = u"b"_s;
        auto pin = f.controller.setPinned(id, true);
        const QString deleted = u"b"_s;
        const QString op = u"DELETE"_s;
        QSignalSpy gone(&f.controller, &SessionsController::sessionDeleted);
        // The delete event arrives while the pin is still unanswered and takes "b" out of the
        // list.
        awaitVoid(f.controller.applyTenantEvent(op, deleted));
        QVERIFY(!await(std::move(pin)));
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"c"_s }));
        // A delete made elsewhere is announced through the same signal as a local one, and just
        // once.
        QCOMPARE(gone.size(), 1);
    }

    void renameAndDeleteFailures_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("renameText");
        QTest::addColumn<QString>("deleteText");
        QTest::newRow("English") << false << u"Couldn't rename the conversation. Please try again."_s
                                 << u"Couldn't delete the conversation. Please try again."_s;
        QTest::newRow("Chinese") << true << u"无法重命名会话，请稍后重试。"_s << u"无法删除会话，请稍后重试。"_s;
    }
    void renameAndDeleteFailures()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, renameText);
        QFETCH(QString, deleteText);
        Fixture f;
        f.texts = chinese ? &AppLocalizations::chinese() : &AppLocalizations::english();
        f.load();
        // Unlike loads and pins, failed renames and deletes have their own texts, so this 4xx does
        // not show the server's message.
        f.backend.mutationFailure = 422;
        const QString id = u"b"_s;
        const QString title = u"New title"_s;
        QVERIFY(!await(f.controller.rename(id, title)));
        QCOMPARE(f.row(id).title, std::optional<QString>(u"Beta"_s));
        QCOMPARE(f.controller.error.get(), std::optional<QString>(renameText));

        QSignalSpy deleted(&f.controller, &SessionsController::sessionDeleted);
        QVERIFY(!await(f.controller.softDelete(id)));
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"b"_s, u"c"_s }));
        // The signal must stay silent when the server refuses, since the session still exists and
        // remains listed.
        QCOMPARE(deleted.size(), 0);
        QCOMPARE(f.controller.error.get(), std::optional<QString>(deleteText));
    }

    void renameAndDeleteSucceed()
    {
        Fixture f;
        f.load();
        // An old error is planted to show that a successful rename clears it.
        f.controller.error.set(u"old failure"_s);
        const QString id = u"c"_s;
        const QString title = u"Zeta"_s;
        QVERIFY(await(f.controller.rename(id, title)));
        QCOMPARE(f.row(id).title, std::optional<QString>(title));
        // A rename changes the title in place and does not move the row.
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"b"_s, u"c"_s }));
        QCOMPARE(f.controller.error.get(), std::nullopt);

        const QString gone = u"b"_s;
        QSignalSpy deleted(&f.controller, &SessionsController::sessionDeleted);
        QVERIFY(await(f.controller.softDelete(gone)));
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"c"_s }));
        QCOMPARE(f.backend.indexOf(gone), -1);
        QCOMPARE(deleted.size(), 1);
        // The signal carries the id of the deleted session as its first argument.
        QCOMPARE(deleted.first().first().toString(), gone);
    }

    void tenantInsertReloadsWithoutDuplicates()
    {
        Fixture f;
        f.load();
        f.backend.add(SessionsBackend::row(u"d"_s, u"2026-03-04T10:00:00Z"_s), 0);
        // The event gives only an operation and an id, so the content of the new row has to come
        // from the backend.
        const QString op = u"INSERT"_s;
        const QString id = u"d"_s;
        awaitVoid(f.controller.applyTenantEvent(op, id));
        awaitVoid(f.controller.applyTenantEvent(op, id)); // the same event twice
        QCOMPARE(idsOf(f.controller), QStringList({ u"d"_s, u"a"_s, u"b"_s, u"c"_s }));
    }

    void tenantUpdate_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<std::optional<int>>("getFailure");
        QTest::addColumn<QStringList>("ids");
        // The expected count includes the request made by load(), so 1 means that the event caused
        // no reload and 2 means that it caused one.
        QTest::addColumn<int>("listRequests");
        // "c" has become pinned on the server but stays last: replacing a row does not sort the
        // list.
        QTest::newRow("loaded row replaced in place") << u"c"_s << std::optional<int>() << QStringList { u"a"_s, u"b"_s, u"c"_s } << 1;
        // "d" is not in the loaded list, so the first page is fetched again. The order stays the
        // server's, with "c" still above "d" although it is pinned.
        QTest::newRow("row not loaded reloads") << u"d"_s << std::optional<int>() << QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s } << 2;
        // A 404 is taken as proof that the session is gone. Other failures, 403 included, say
        // nothing certain about it, so the row stays.
        QTest::newRow("404 removes the row") << u"b"_s << std::optional<int>(404) << QStringList { u"a"_s, u"c"_s } << 1;
        QTest::newRow("other failures are ignored") << u"b"_s << std::optional<int>(500) << QStringList { u"a"_s, u"b"_s, u"c"_s } << 1;
        QTest::newRow("403 is ignored") << u"b"_s << std::optional<int>(403) << QStringList { u"a"_s, u"b"_s, u"c"_s } << 1;
    }
    void tenantUpdate()
    {
        QFETCH(QString, rowId);
        QFETCH(std::optional<int>, getFailure);
        QFETCH(QStringList, ids);
        QFETCH(int, listRequests);
        Fixture f;
        f.load();
        f.backend.add(SessionsBackend::row(u"d"_s, u"2026-02-01T10:00:00Z"_s, false, u"Delta"_s));
        // Changed elsewhere: renamed and pinned. The row keeps its place until the next reload.
        const qsizetype index = f.backend.indexOf(u"c"_s);
        // Edits the backend's rows directly, so the controller can learn of the change only
        // through the event.
        f.backend.rows[index].insert(u"title", u"Renamed elsewhere"_s);
        f.backend.rows[index].insert(u"pinned", true);
        f.backend.getFailure = getFailure;
        const QString op = u"UPDATE"_s;
        awaitVoid(f.controller.applyTenantEvent(op, rowId));
        QCOMPARE(idsOf(f.controller), ids);
        QCOMPARE(f.backend.listRequests(), listRequests);
        // "c" is changed in every data row, but its new title and pin are checked just where the
        // event names it.
        if (rowId == u"c") {
            QCOMPARE(f.row(rowId).title, std::optional<QString>(u"Renamed elsewhere"_s));
            QVERIFY(f.row(rowId).pinned);
        }
        // Events are not user actions, so a failed fetch behind one leaves no error on display,
        // not even for 500.
        QCOMPARE(f.controller.error.get(), std::nullopt);
    }

    void tenantDeleteAndOtherEvents()
    {
        Fixture f;
        f.load();
        // Drops the request made by load(), so the zero counts below speak for the events alone.
        f.backend.server.clearRequests();
        // This event mentions the listed session "a", yet its type is not session_changed, so
        // neither the rows nor the server are touched.
        TenantEvent transcript { u"transcript_appended"_s, u"row-9"_s, u"a"_s, QString() };
        awaitVoid(f.controller.applyTenantEvent(transcript));
        // The right type with an operation the controller does not handle is ignored as well,
        // without a reload.
        TenantEvent unknownOp { u"session_changed"_s, u"a"_s, std::nullopt, u"TRUNCATE"_s };
        awaitVoid(f.controller.applyTenantEvent(unknownOp));
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"b"_s, u"c"_s }));
        QCOMPARE(f.backend.server.requests().size(), 0);

        TenantEvent deleted { u"session_changed"_s, u"b"_s, std::nullopt, u"DELETE"_s };
        awaitVoid(f.controller.applyTenantEvent(deleted));
        // The second delivery finds the row already gone and changes nothing. Deleting needs no
        // request, as the event says all there is to know.
        awaitVoid(f.controller.applyTenantEvent(deleted));
        QCOMPARE(idsOf(f.controller), QStringList({ u"a"_s, u"c"_s }));
        QCOMPARE(f.backend.server.requests().size(), 0);
    }

    void orderingRule()
    {
        const auto summary = [](const QString& id, const QString& seen, bool pinned) {
            SessionSummary row;
            row.sessionId = id;
            row.lastSeenAt = seen;
            row.pinned = pinned;
            return row;
        };
        // Pinned rows come first, and within each group the latest lastSeenAt leads. So p2 (June
        // 2025) precedes p1 (January 2025), and both stand above u2, although u2 is newer.
        const QList<SessionSummary> rows { summary(u"u1"_s, u"2026-03-01"_s, false), summary(u"p1"_s, u"2025-01-01"_s, true),
            summary(u"u2"_s, u"2026-03-09"_s, false), summary(u"p2"_s, u"2025-06-01"_s, true) };
        QStringList ids;
        for (const auto& row : SessionsController::sorted(rows))
            ids.append(row.sessionId);
        QCOMPARE(ids, QStringList({ u"p2"_s, u"p1"_s, u"u2"_s, u"u1"_s }));
    }

    void bindingsRegisterApiThenController()
    {
        SessionsBackend backend;
        backend.addMany(2);
        ServiceRegistry registry;
        // The HTTP client goes in first and takes place 0 in the order, which is why the API and
        // the controller are expected at 1 and 2.
        registry.put(std::make_shared<KernelApiHttpClient>(KernelApiConfig::withBase(backend.server.baseUrl()),
            [] { return std::optional<QString>(); }));
        SessionsController& controller = SessionsBindings::registerIn(registry);
        // Comparing addresses shows that registerIn returns the registered controller itself and
        // not a second one.
        QCOMPARE(&registry.find<SessionsController>(), &controller);
        QVERIFY(registry.has<SessionsApi>());
        const auto& order = registry.order();
        QCOMPARE(order.size(), size_t(3));
        QVERIFY(order[1] == std::type_index(typeid(SessionsApi)));
        QVERIFY(order[2] == std::type_index(typeid(SessionsController)));
        // A real load proves that the registered parts are connected, not merely present.
        QVERIFY(await(controller.loadInitial()));
        QCOMPARE(controller.items.size(), 2);
    }
};

// The controller tests need an event loop for network replies and delays but no GUI, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSessionsController)
#include "tst_sessions_controller.moc"
