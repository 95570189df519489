/*
 * Tests that a list model tells its view what happened row by row, with a reset kept for a list
 * assigned as a whole. Watched puts the model over an observable list and writes its signals down
 * as text. The tests change that list, through updateSessionRows or through a controller talking
 * to a loopback server, then compare the log and the resulting rows. Rows are written as "id" or
 * "id:title", so list, model and target compare as strings. Watched has to exist before the change
 * under test, and take() empties its log between steps.
 */
#include "sessions/application/session_list_model.h"
#include "sessions/application/session_rows.h"
#include "sessions/application/sessions_controller.h"
#include "sessions_backend.h"
#include "support/await.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {

// Both ends are included, as in Qt's row signals: 3 and 4 give "3-4", a single row gives "3".
QString span(int first, int last)
{
    return first == last ? QString::number(first) : u"%1-%2"_s.arg(first).arg(last);
}

/// A list model under QAbstractItemModelTester, with the row operations a view saw written
/// down: "insert 3", "remove 1-2", "move 2 to 0" (the row's index afterwards), "change 1", "reset".
struct Watched {
    SessionListModel model;
    // Declared after the model it points to, so it is built later and destroyed sooner.
    QAbstractItemModelTester tester { &model,
        QAbstractItemModelTester::FailureReportingMode::QtTest };
    QStringList log;

    // Rows already in the list come in with the model's construction, before anything is
    // connected, so the log starts with the first change after it.
    explicit Watched(const ObservableList<SessionSummary>& rows)
        : model(rows)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
            [this](const QModelIndex&, int first, int last) {
                log.append(u"insert "_s + span(first, last));
            });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
            [this](const QModelIndex&, int first, int last) {
                log.append(u"remove "_s + span(first, last));
            });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
            [this](const QModelIndex&, int first, int, const QModelIndex&, int before) {
                // Qt names the row before which the moved one lands, counted while it is still in
                // its old place. Taking a from the front of abcde to give bcdae reports first 0
                // and before 4, so its index afterwards is 4 - 1 = 3. A move up, 3 to 0, needs no
                // correction. The end of the moved range isn't logged, so the text fits moves of
                // one row.
                log.append(u"move %1 to %2"_s.arg(first).arg(before > first ? before - 1 : before));
            });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
            [this](const QModelIndex& from, const QModelIndex& to) {
                log.append(u"change "_s + span(from.row(), to.row()));
            });
        QObject::connect(
            &model, &QAbstractItemModel::modelReset, &model, [this] { log.append(u"reset"_s); });
    }

    /// The log since the last call.
    QStringList take() { return std::exchange(log, {}); }

    /// "id" or "id:title" of every row, as the model shows it.
    [[nodiscard]] QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex at = model.index(i);
            // A title that isn't set comes as an invalid variant and gives "a"; an empty one would
            // give "a:", so the two stay distinct.
            const QVariant title = at.data(SessionListModel::TitleRole);
            out.append(at.data(SessionListModel::SessionIdRole).toString()
                + (title.isValid() ? u':' + title.toString() : QString()));
        }
        return out;
    }
};

/// The same picture of a list of rows.
QStringList rowsOf(const QList<SessionSummary>& rows)
{
    // Reads the rows themselves and not the model, so a model that has fallen behind its list
    // differs here from Watched::rows.
    QStringList out;
    for (const SessionSummary& row : rows)
        out.append(row.sessionId + (row.title ? u':' + *row.title : QString()));
    return out;
}

/// Rows from "id" or "id:title" texts.
QList<SessionSummary> summaries(const QStringList& texts)
{
    QList<SessionSummary> rows;
    for (const QString& text : texts) {
        SessionSummary row;
        row.sessionId = text.section(u':', 0, 0);
        // The first colon divides the text: "b:new" gives id b and title new, and further colons
        // stay in the title. Without a colon the title stays unset, which is not the same as
        // empty.
        if (text.contains(u':'))
            row.title = text.section(u':', 1);
        rows.append(row);
    }
    return rows;
}

QStringList idsOf(const SessionsController& controller)
{
    QStringList ids;
    for (const auto& row : controller.items.items())
        ids.append(row.sessionId);
    return ids;
}

} // namespace

// Each run builds its own list or backend, so the slots don't depend on their order.
class TestSessionListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAndRoles()
    {
        ObservableList<SessionSummary> list;
        SessionSummary row;
        row.sessionId = u"w"_s;
        row.firstPrompt = u"hello"_s;
        row.lastSeenAt = u"2026-03-01T10:00:00Z"_s;
        row.createdAt = u"2026-02-01T10:00:00Z"_s;
        row.messageCount = 4;
        row.channel = u"wechat"_s;
        row.pinned = true;
        list.append(row);
        Watched w(list);

        const QModelIndex at = w.model.index(0);
        QCOMPARE(at.data(SessionListModel::SessionIdRole).toString(), u"w"_s);
        // The title was left unset, so the role gives an invalid variant, which QML sees as
        // undefined, and not an empty text.
        QVERIFY(!at.data(SessionListModel::TitleRole).isValid());
        QCOMPARE(at.data(SessionListModel::FirstPromptRole).toString(), u"hello"_s);
        QCOMPARE(at.data(SessionListModel::LastSeenAtRole).toString(), u"2026-03-01T10:00:00Z"_s);
        QCOMPARE(at.data(SessionListModel::CreatedAtRole).toString(), u"2026-02-01T10:00:00Z"_s);
        QCOMPARE(at.data(SessionListModel::MessageCountRole).toInt(), 4);
        QCOMPARE(at.data(SessionListModel::ChannelRole).toString(), u"wechat"_s);
        QCOMPARE(at.data(SessionListModel::PinnedRole).toBool(), true);
        // The names that QML binds to are separate from the C++ roles read above. They come from a
        // hash, so their order means nothing.
        const QList<QByteArray> names = w.model.roleNames().values();
        for (const char* name : { "sessionId", "title", "firstPrompt", "lastSeenAt", "createdAt",
                 "messageCount", "channel", "pinned" })
            QVERIFY2(names.contains(name), name);

        // A whole new list is the one reset there is.
        list.assign(summaries({ u"x"_s, u"y"_s }));
        // The first row was appended before Watched connected and isn't in the log.
        QCOMPARE(w.take(), QStringList { u"reset"_s });
        QCOMPARE(w.model.property("count").toInt(), 2);
    }

    // The log is the exact sequence of steps, and each index counts in the list as the earlier
    // steps have left it. Reaching the same rows by other steps would fail.
    void updatesAreRowSteps_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("log");
        const QStringList five { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s };
        QTest::newRow("new activity moves a row to the top")
            << five << QStringList { u"d"_s, u"a"_s, u"b"_s, u"c"_s, u"e"_s }
            << QStringList { u"move 3 to 0"_s };
        // One move down, where putting b, c and d in place one at a time would take three moves
        // up.
        QTest::newRow("a row moves down")
            << five << QStringList { u"b"_s, u"c"_s, u"d"_s, u"a"_s, u"e"_s }
            << QStringList { u"move 0 to 3"_s };
        QTest::newRow("a row moves to the end")
            << five << QStringList { u"a"_s, u"c"_s, u"d"_s, u"e"_s, u"b"_s }
            << QStringList { u"move 1 to 4"_s };
        // Moving either row would do; the update brings the later one up.
        QTest::newRow("neighbours swap")
            << five << QStringList { u"b"_s, u"a"_s, u"c"_s, u"d"_s, u"e"_s }
            << QStringList { u"move 1 to 0"_s };
        // The move comes first, so the change is reported at the new index 0 and not at 3.
        QTest::newRow("moved and renamed")
            << five << QStringList { u"d:new"_s, u"a"_s, u"b"_s, u"c"_s, u"e"_s }
            << QStringList { u"move 3 to 0"_s, u"change 0"_s };
        // Two separate reports: a single change 1-4 would also cover c and d, which are the same
        // as before.
        QTest::newRow("changed in place")
            << five << QStringList { u"a"_s, u"b:new"_s, u"c"_s, u"d"_s, u"e:x"_s }
            << QStringList { u"change 1"_s, u"change 4"_s };
        // x goes in first, at 0. That shifts c from 2 to 3, so y and z enter at 3-4.
        QTest::newRow("new rows in runs")
            << five
            << QStringList { u"x"_s, u"a"_s, u"b"_s, u"y"_s, u"z"_s, u"c"_s, u"d"_s, u"e"_s }
            << QStringList { u"insert 0"_s, u"insert 3-4"_s };
        // Runs are removed from the back: once e is out, b and c are still at 1 and 2.
        QTest::newRow("rows gone in runs") << five << QStringList { u"a"_s, u"d"_s }
                                           << QStringList { u"remove 4"_s, u"remove 1-2"_s };
        QTest::newRow("from empty") << QStringList() << five << QStringList { u"insert 0-4"_s };
        QTest::newRow("to empty") << five << QStringList() << QStringList { u"remove 0-4"_s };
        QTest::newRow("nothing changed") << five << five << QStringList();
        // The front is put right row by row: abcd becomes dabc, then dcab, then dcba, and a ends
        // in place without a move of its own.
        QTest::newRow("reversed") << QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }
                                  << QStringList { u"d"_s, u"c"_s, u"b"_s, u"a"_s }
                                  << QStringList { u"move 3 to 0"_s, u"move 3 to 1"_s,
                                         u"move 3 to 2"_s };
        // The listed b serves the first b of the target. The second finds no row left to use and
        // is inserted, so an update copes with ids that aren't unique.
        QTest::newRow("a row the server lists twice")
            << QStringList { u"a"_s, u"b"_s } << QStringList { u"b"_s, u"a"_s, u"b"_s }
            << QStringList { u"move 1 to 0"_s, u"insert 2"_s };
    }
    void updatesAreRowSteps()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, log);
        ObservableList<SessionSummary> list;
        list.append(summaries(before));
        Watched w(list);
        updateSessionRows(list, summaries(after));
        // Checks the list, the model over it and the steps between them. A model can hold the
        // right rows after sending wrong signals, and a view that follows those signals would then
        // be out of step.
        QCOMPARE(rowsOf(list.items()), after);
        QCOMPARE(w.rows(), after);
        QCOMPARE(w.take(), log);
    }

    void randomUpdatesReachTheTarget_data()
    {
        // Each seed is a table row of its own, so a failure names its seed and can be repeated
        // alone with the same draws.
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    // Lists drawn from a small pool of ids (some listed twice, some with new titles): after an
    // update the list and the model equal the target, through row steps only.
    void randomUpdatesReachTheTarget()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const auto draw = [&random] {
            QStringList texts;
            // The limit of bounded is excluded: 0 to 11 rows, ids from a to j, and a title of 0, 1
            // or 2 on about one row in four.
            const int size = static_cast<int>(random.bounded(12u));
            for (int i = 0; i < size; ++i) {
                QString text = QString(QChar(u'a' + random.bounded(10)));
                if (random.bounded(4u) == 0)
                    text += u':' + QString::number(random.bounded(3u));
                texts.append(text);
            }
            return texts;
        };
        ObservableList<SessionSummary> list;
        Watched w(list);
        // The list isn't emptied between rounds, so each target is reached from the one before it.
        for (int round = 0; round < 30; ++round) {
            const QStringList target = draw();
            updateSessionRows(list, summaries(target));
            QCOMPARE(rowsOf(list.items()), target);
            QCOMPARE(w.rows(), target);
            QVERIFY(!w.take().contains(u"reset"_s));
        }
    }

    void loadMoreAppendsRows()
    {
        SessionsBackend backend;
        backend.addMany(250);
        SessionsClient client(backend.server.baseUrl());
        SessionsController controller(client.api);
        Watched w(controller.items);

        QVERIFY(await(controller.loadInitial()));
        QCOMPARE(w.take(), QStringList { u"insert 0-99"_s });
        QVERIFY(await(controller.loadMore()));
        QCOMPARE(w.take(), QStringList { u"insert 100-199"_s });
        // New activity on the server: the next page starts with a row already listed.
        backend.add(SessionsBackend::row(u"new"_s, u"2026-03-02T00:00:00Z"_s), 0);
        // Cursors are offsets, so with the new row in front, offset 200 holds s199, which is
        // already listed. The page brings 51 rows, s199 to s249, and 50 of them are added.
        QVERIFY(await(controller.loadMore()));
        QCOMPARE(w.take(), QStringList { u"insert 200-249"_s });
        QCOMPARE(w.rows(), idsOf(controller));

        // Pulling to refresh shows the first page again: the new row comes in on top and the
        // later pages go, while the rows that stay are left alone.
        QVERIFY(await(controller.loadInitial()));
        // The first page is now the new row and s0 to s98. So s99 to s249, at rows 99 to 249, are
        // removed, and the new row then comes in at 0: 99 + 1 = 100 rows.
        QCOMPARE(w.take(), (QStringList { u"remove 99-249"_s, u"insert 0"_s }));
        QCOMPARE(w.rows(), idsOf(controller));
        QCOMPARE(w.model.rowCount(), 100);
    }

    // The action is either a user's own (pin, unpin, rename, delete) or the name of a tenant event
    // in capitals. The failure is the status that the server gives for this row.
    void changesReachTheModelAsRowSteps_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<std::optional<int>>("failure");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("rows");
        // Typed, because a cell must have exactly its column's type and std::nullopt has a type of
        // its own.
        const std::optional<int> none;
        // c is newer than the pinned a and lands above it. The server's answer already carries the
        // title "Renamed elsewhere", yet the row stays "Gamma": a pin takes over no other field
        // from it.
        QTest::newRow("pin moves the row up")
            << u"pin"_s << u"c"_s << none << QStringList { u"change 2"_s, u"move 2 to 0"_s }
            << QStringList { u"c:Gamma"_s, u"a:Alpha"_s, u"b:Beta"_s };
        // The pin shows before the answer and is undone after the refusal, again as a change and a
        // move, so the log holds four steps.
        QTest::newRow("refused pin moves it back")
            << u"pin"_s << u"c"_s << std::optional(500)
            << QStringList { u"change 2"_s, u"move 2 to 0"_s, u"change 0"_s, u"move 0 to 2"_s }
            << QStringList { u"a:Alpha"_s, u"b:Beta"_s, u"c:Gamma"_s };
        // Without its pin, a is the oldest row, from February, and goes to the end.
        QTest::newRow("unpin moves the row down")
            << u"unpin"_s << u"a"_s << none << QStringList { u"change 0"_s, u"move 0 to 2"_s }
            << QStringList { u"b:Beta"_s, u"c:Gamma"_s, u"a:Alpha"_s };
        QTest::newRow("rename") << u"rename"_s << u"b"_s << none << QStringList { u"change 1"_s }
                                << QStringList { u"a:Alpha"_s, u"b:Renamed"_s, u"c:Gamma"_s };
        QTest::newRow("delete") << u"delete"_s << u"b"_s << none << QStringList { u"remove 1"_s }
                                << QStringList { u"a:Alpha"_s, u"c:Gamma"_s };
        QTest::newRow("changed elsewhere")
            << u"UPDATE"_s << u"c"_s << none << QStringList { u"change 2"_s }
            << QStringList { u"a:Alpha"_s, u"b:Beta"_s, u"c:Renamed elsewhere"_s };
        // A 500 says nothing about the row, so it stays as it was. The 404 in the next case says
        // that it is gone, and the row is removed.
        QTest::newRow("changed elsewhere, fetch fails")
            << u"UPDATE"_s << u"c"_s << std::optional(500) << QStringList()
            << QStringList { u"a:Alpha"_s, u"b:Beta"_s, u"c:Gamma"_s };
        QTest::newRow("changed elsewhere, gone since")
            << u"UPDATE"_s << u"b"_s << std::optional(404) << QStringList { u"remove 1"_s }
            << QStringList { u"a:Alpha"_s, u"c:Gamma"_s };
        // The server still holds b in this test, so the event alone takes the row out.
        QTest::newRow("deleted elsewhere")
            << u"DELETE"_s << u"b"_s << none << QStringList { u"remove 1"_s }
            << QStringList { u"a:Alpha"_s, u"c:Gamma"_s };
        // An id that isn't listed brings the first page in again, not just one row. That is why
        // c's new title arrives too, as change 3 once d is in at 0. d stands above the pinned a
        // because the server's order is kept.
        QTest::newRow("created elsewhere")
            << u"INSERT"_s << u"d"_s << none << QStringList { u"insert 0"_s, u"change 3"_s }
            << QStringList { u"d:Delta"_s, u"a:Alpha"_s, u"b:Beta"_s, u"c:Renamed elsewhere"_s };
        QTest::newRow("changed elsewhere, not listed yet")
            << u"UPDATE"_s << u"d"_s << none << QStringList { u"insert 0"_s, u"change 3"_s }
            << QStringList { u"d:Delta"_s, u"a:Alpha"_s, u"b:Beta"_s, u"c:Renamed elsewhere"_s };
    }
    // Against a loopback server holding "a" (pinned, least recent), "b", "c", plus "d" created
    // there after the list was loaded: every action reaches a view as the rows it touches, never a
    // reset.
    void changesReachTheModelAsRowSteps()
    {
        QFETCH(QString, action);
        QFETCH(QString, rowId);
        QFETCH(std::optional<int>, failure);
        QFETCH(QStringList, log);
        QFETCH(QStringList, rows);

        SessionsBackend backend;
        backend.add(SessionsBackend::row(u"a"_s, u"2026-02-01T10:00:00Z"_s, true, u"Alpha"_s));
        backend.add(SessionsBackend::row(u"b"_s, u"2026-03-02T10:00:00Z"_s, false, u"Beta"_s));
        backend.add(SessionsBackend::row(u"c"_s, u"2026-03-01T10:00:00Z"_s, false, u"Gamma"_s));
        SessionsClient client(backend.server.baseUrl());
        SessionsController controller(client.api);
        QVERIFY(await(controller.loadInitial()));
        // Added after the load, so the controller doesn't know d until an event names it.
        backend.add(SessionsBackend::row(u"d"_s, u"2026-03-04T10:00:00Z"_s, false, u"Delta"_s), 0);
        // "c" is renamed on the server too: its own event or a reload brings the new title.
        backend.rows[backend.indexOf(u"c"_s)].insert(u"title", u"Renamed elsewhere"_s);
        // Made after the load, so the log holds the steps of the action alone. c still reads
        // "Gamma", since its new title hasn't been fetched.
        Watched w(controller.items);
        QCOMPARE(w.rows(), (QStringList { u"a:Alpha"_s, u"b:Beta"_s, u"c:Gamma"_s }));

        backend.mutationFailure = failure;
        backend.getFailure = failure;
        if (action == u"pin" || action == u"unpin") {
            // The result isn't checked, because one of these cases is refused; the log and the
            // rows tell them apart.
            await(controller.setPinned(rowId, action == u"pin"));
        } else if (action == u"rename") {
            const QString title = u"Renamed"_s;
            QVERIFY(await(controller.rename(rowId, title)));
        } else if (action == u"delete") {
            QVERIFY(await(controller.softDelete(rowId)));
        } else {
            awaitVoid(controller.applyTenantEvent(action, rowId));
        }
        // Read when the action has finished, so the steps taken after the server's answer are in
        // the log as well.
        QCOMPARE(w.take(), log);
        QCOMPARE(w.rows(), rows);
        QCOMPARE(rowsOf(controller.items.items()), rows);
    }
};

QTEST_GUILESS_MAIN(TestSessionListModel)
#include "tst_session_list_model.moc"
