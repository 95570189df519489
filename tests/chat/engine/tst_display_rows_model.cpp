/*
 * Tests DisplayRowsModel from the side of a view: the data its roles return and the signals it
 * sends while a SessionState changes underneath. Rows are turned into short strings, so a whole
 * model can be compared with a list. The tests fill a state, publish it with notifyMessages(),
 * attach it with setSessionState() and then change the state, not the model. Qt's model tester
 * runs alongside in each test. Signal spies are mostly created after the state is attached, so
 * they count just the changes under test.
 */
#include "chat/application/chat_message_view.h"
#include "chat/application/display_rows_model.h"
#include "chat/application/stream_assembler.h"
#include "chat_test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

using Model = DisplayRowsModel;

// Reads through index() and data(), the way a view does, so the index handling is tested as well.
QVariant roleOf(const QAbstractItemModel& model, int row, int role)
{
    return model.data(model.index(row, 0), role);
}

// One row as the delegates see it: "kind key [+hint] [+open] message-id | group ids".
QString describeRow(const QAbstractItemModel& model, int row)
{
    // After the kind, key and flags, a message row adds its text and a grouped row the ids of its
    // members. Chips A and B in an open turn read "toolRun r:A:B:2 +open |A |B".
    QString s = roleOf(model, row, Model::KindRole).toString() + u' '
        + roleOf(model, row, Model::KeyRole).toString();
    if (roleOf(model, row, Model::ExpandedHintRole).toBool())
        s += u" +hint"_s;
    if (roleOf(model, row, Model::InitiallyExpandedRole).toBool())
        s += u" +open"_s;
    // An invalid value marks a row with no single message, and then no text is added.
    const QVariant message = roleOf(model, row, Model::MessageItemRole);
    if (message.isValid())
        s += u' ' + message.value<ChatMessageView>().text();
    const QVariantList group = roleOf(model, row, Model::GroupRole).toList();
    for (const QVariant& m : group)
        s += u" |"_s + m.value<ChatMessageView>().id();
    return s;
}

QStringList describeRows(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows.append(describeRow(model, i));
    return rows;
}

// Returned by value, because a state's message list is filled with messages rather than shared
// pointers. The tool name is what makes it foldable.
ChatMessage chip(const QString& id) { return { id, MessageRole::Tool, { .toolName = u"grep"_s } }; }

// Fills the state with `turns` finished question-and-answer turns and a last question.
void fillTurns(SessionState& state, int turns)
{
    // Gives 2 * turns + 1 rows, as no turn has work to fold: 3 turns make 7 rows, 100 make 201.
    for (int i = 0; i < turns; ++i) {
        state.messages().append(
            ChatMessage(u"u%1"_s.arg(i), MessageRole::User, { .text = u"q"_s }));
        state.messages().append(
            ChatMessage(u"a%1"_s.arg(i), MessageRole::Assistant, { .text = u"a"_s }));
    }
    state.messages().append(ChatMessage(u"last"_s, MessageRole::User, { .text = u"q"_s }));
    // Published once at the end, so filling counts as one change.
    state.notifyMessages();
}

} // namespace

class TestDisplayRowsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rolesTellTheDelegate_data();
    void rolesTellTheDelegate();
    void streamedDeltaChangesOnlyItsRow();
    void repointingResetsAndFollowsTheNewConversation();
    void destroyedConversationEmptiesTheModel();
    void newestFirstMirrorsEveryChange();
};

void TestDisplayRowsModel::rolesTellTheDelegate_data()
{
    QTest::addColumn<std::vector<ChatMessage>>("messages");
    QTest::addColumn<QStringList>("rows");

    const ChatMessage user(u"u"_s, MessageRole::User, { .text = u"q"_s });
    // The streaming answer keeps the turn open: thinking and verify have their own rows with the
    // hint, and the two chips form a run that starts open.
    QTest::newRow("streaming turn")
        << std::vector { user, ChatMessage(u"t"_s, MessageRole::Thinking, { .text = u"hm"_s }),
               chip(u"A"_s), chip(u"B"_s),
               ChatMessage(u"a"_s, MessageRole::Assistant, { .streaming = true, .text = u"ans"_s }),
               ChatMessage(u"v"_s, MessageRole::Verify, { .text = u"ok"_s }) }
        << QStringList { u"user m:u q"_s, u"thinking m:t +hint hm"_s,
               u"toolRun r:A:B:2 +open |A |B"_s, u"answer m:a ans"_s, u"verify m:v +hint ok"_s };
    // With nothing streaming, t and A fold into a single row that has neither flag set.
    QTest::newRow("finished turn")
        << std::vector { user, ChatMessage(u"t"_s, MessageRole::Thinking, { .text = u"hm"_s }),
               chip(u"A"_s), ChatMessage(u"a"_s, MessageRole::Assistant, { .text = u"ans"_s }) }
        << QStringList { u"user m:u q"_s, u"working w:t:A:2 |t |A"_s, u"answer m:a ans"_s };
    // Each of these messages keeps its own row, and the kind tells the delegates apart. The visual
    // message has no text, so its line ends with the separating space.
    QTest::newRow("tool rows of their own")
        << std::vector { user,
               ChatMessage(u"V"_s, MessageRole::Tool,
                   { .toolName = u"chart"_s, .visualPackageJson = u"{}"_s }),
               ChatMessage(u"N"_s, MessageRole::Tool, { .text = u"Tool result"_s }),
               ChatMessage(u"s"_s, MessageRole::System, { .text = u"Reconnected"_s }) }
        << QStringList { u"user m:u q"_s, u"visual m:V "_s, u"tool m:N Tool result"_s,
               u"system m:s Reconnected"_s };
}

void TestDisplayRowsModel::rolesTellTheDelegate()
{
    QFETCH(std::vector<ChatMessage>, messages);
    QFETCH(QStringList, rows);
    SessionState state(u"s"_s);
    state.messages().assign(std::move(messages));
    state.notifyMessages();

    Model model;
    // Attached to the empty model first, so the reset caused by setSessionState() is checked too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSessionState(&state);
    QCOMPARE(describeRows(model), rows);

    // Every role a delegate reads has its name.
    const QHash<int, QByteArray> names = model.roleNames();
    // Delegates reach data by these names; the reverse lookup fails if a name is missing or spelt
    // differently.
    for (const char* name :
        { "kind", "key", "message", "messages", "expandedHint", "initiallyExpanded" })
        QVERIFY2(!names.keys(name).isEmpty(), name);
}

// A long conversation streams its answer: the first delta inserts the answer row, every later
// one changes that row alone, and the model never resets.
void TestDisplayRowsModel::streamedDeltaChangesOnlyItsRow()
{
    StreamAssembler assembler(test::countingUuids(), nullptr);
    SessionState state(u"s"_s);
    // A hundred turns, so that touching more rows than needed would show up in the signals.
    fillTurns(state, 100);
    Model model;
    model.setSessionState(&state);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 201);

    // From here on just the streaming counts; the reset from attaching the state is already over.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy counts(&model, &Model::countChanged);

    assembler.applyContentDelta(state, { u"s"_s, u"Two "_s });
    QCOMPARE(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. Rows 0 to 200 existed, so
    // the answer is row 201 at both ends.
    QCOMPARE(inserted.first().at(1).toInt(), 201);
    QCOMPARE(inserted.first().at(2).toInt(), 201);
    QCOMPARE(counts.size(), 1);

    for (const QString& delta : { u"warn"_s, u"ings"_s, u"."_s })
        assembler.applyContentDelta(state, { u"s"_s, delta });
    QCOMPARE(changed.size(), 3);
    for (const QList<QVariant>& change : changed) {
        // The first and last index of each dataChanged are the same row, so the 201 rows above
        // need no repaint.
        QCOMPARE(change.at(0).toModelIndex().row(), 201);
        QCOMPARE(change.at(1).toModelIndex().row(), 201);
    }
    // The four deltas join into one text, in the first message the counting source named.
    QCOMPARE(describeRow(model, 201), u"answer m:id1 Two warnings."_s);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(resets.size(), 0);
    // Growing text leaves the number of rows alone, so the insertion remains the only count
    // change.
    QCOMPARE(counts.size(), 1);
}

void TestDisplayRowsModel::repointingResetsAndFollowsTheNewConversation()
{
    SessionState first(u"one"_s);
    fillTurns(first, 2);
    SessionState second(u"two"_s);
    fillTurns(second, 5);

    Model model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.sessionId(), QString());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy states(&model, &Model::sessionStateChanged);
    QSignalSpy counts(&model, &Model::countChanged);
    model.setSessionState(&first);
    // Two turns and an open question give 5 rows; the second conversation's five turns give 11.
    QCOMPARE(model.rowCount(), 5);
    model.setSessionState(&second);
    QCOMPARE(model.rowCount(), 11);
    // Read by name through the meta-object, which is how QML bindings see these properties.
    QCOMPARE(model.property("sessionId").toString(), u"two"_s);
    QCOMPARE(model.property("count").toInt(), 11);
    // One reset, one state change and one count change for each of the two switches.
    QCOMPARE(resets.size(), 2);
    QCOMPARE(states.size(), 2);
    QCOMPARE(counts.size(), 2);
    model.setSessionState(&second); // the same conversation again is no change
    QCOMPARE(resets.size(), 2);

    // The conversation left behind no longer reaches the model; the one shown does.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Changing the old conversation after the switch shows that the model has dropped its
    // connection to it.
    first.messages().append(ChatMessage(u"late"_s, MessageRole::User));
    first.notifyMessages();
    QCOMPARE(model.rowCount(), 11);
    second.messages().append(ChatMessage(u"next"_s, MessageRole::User));
    second.notifyMessages();
    QCOMPARE(model.rowCount(), 12);
    // One insertion in total: the late message sent nothing, and the new one arrived as a row, not
    // as a reset.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(roleOf(model, 11, Model::KeyRole).toString(), u"m:next"_s);

    // A null state is allowed and detaches the model.
    model.setSessionState(nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.sessionId(), QString());
}

void TestDisplayRowsModel::destroyedConversationEmptiesTheModel()
{
    // Held by a unique_ptr so that it can be destroyed while the model still points at it.
    auto state = std::make_unique<SessionState>(u"s"_s);
    fillTurns(*state, 3);
    Model model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSessionState(state.get());
    QCOMPARE(model.rowCount(), 7);

    QSignalSpy states(&model, &Model::sessionStateChanged);
    // The model does not own the state, so it has to forget the pointer when the state goes away;
    // otherwise the next read would use freed memory.
    state.reset();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.sessionState(), nullptr);
    // Listeners are told once that the conversation is gone.
    QCOMPARE(states.size(), 1);
}

// Newest first, every step lands on the mirrored rows: older history arrives at the end of the
// model (above a bottom-up list), a streamed answer at row 0, an edit's truncation removes the
// newest rows.
void TestDisplayRowsModel::newestFirstMirrorsEveryChange()
{
    StreamAssembler assembler(test::countingUuids(), nullptr);
    SessionState state(u"s"_s);
    fillTurns(state, 3);
    // A second model in normal order over the same state; its rows, reversed, are the expected
    // result after each step.
    Model forward;
    forward.setSessionState(&state);
    Model reversed;
    // Set before the state is attached and before the spies exist, so this switch is not counted
    // as a reset.
    reversed.setNewestFirst(true);
    reversed.setSessionState(&state);
    QAbstractItemModelTester tester(&reversed, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&reversed, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&reversed, &QAbstractItemModel::modelAboutToBeReset);

    const auto mirrored = [&] {
        QStringList rows = describeRows(forward);
        std::reverse(rows.begin(), rows.end());
        return rows;
    };
    QCOMPARE(describeRows(reversed), mirrored());
    // The newest message, the open question, is at row 0.
    QCOMPARE(roleOf(reversed, 0, Model::KeyRole).toString(), u"m:last"_s);

    // Older history above.
    state.messages().insert(0,
        { ChatMessage(u"o1"_s, MessageRole::User, { .text = u"old"_s }),
            ChatMessage(u"o2"_s, MessageRole::Assistant, { .text = u"older answer"_s }) });
    state.notifyMessages();
    QCOMPARE(describeRows(reversed), mirrored());
    QCOMPARE(inserted.size(), 1);
    // With nine rows, forward row r is reversed row 8 - r. The two old messages are forward rows 0
    // and 1, hence reversed rows 8 and 7, reported as the range 7 to 8.
    QCOMPARE(inserted.last().at(1).toInt(), 7);
    QCOMPARE(inserted.last().at(2).toInt(), 8);

    // A streamed answer below.
    for (const QString& delta : { u"Par"_s, u"tial"_s })
        assembler.applyContentDelta(state, { u"s"_s, delta });
    QCOMPARE(describeRows(reversed), mirrored());
    // The first delta inserted the answer at row 0 and pushed the others up by one; the second
    // changed that row without another insertion.
    QCOMPARE(inserted.last().at(1).toInt(), 0);
    QCOMPARE(describeRow(reversed, 0), u"answer m:id1 Partial"_s);

    // An edit drops everything after the second user message.
    state.messages().truncate(4);
    state.notifyMessages();
    QCOMPARE(describeRows(reversed), mirrored());
    QCOMPARE(reversed.rowCount(), 4);
    // Prepending, streaming and truncating all arrived as row changes, so a view can keep its
    // scroll position and delegates.
    QCOMPARE(resets.size(), 0);

    // Switching the order is a reset and keeps the rows.
    reversed.setNewestFirst(false);
    // Every row moves at once, so a single reset is expected here, with the same state still
    // attached.
    QCOMPARE(describeRows(reversed), describeRows(forward));
    QCOMPARE(resets.size(), 1);
}

QTEST_GUILESS_MAIN(TestDisplayRowsModel)
#include "tst_display_rows_model.moc"
