/*
 * Checks how a conversation's messages turn into the rows a chat view shows. Fixed transcripts pin
 * down the grouping rules of groupForDisplay(), which then serves as the reference for the rows
 * SessionState updates step by step. The random test drives one state through the stream
 * assembler, the tool applier and direct list edits. After each published change it compares the
 * state's rows, a DisplayRowsModel and a replay of the reported row changes. Direct edits of the
 * message list take effect on the rows once notifyMessages() is called, so each edit ends with it.
 */
#include "chat/application/display_rows_model.h"
#include "chat/application/tool_event_applier.h"
#include "chat/domain/chat_list_item.h"
#include "chat_test_support.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Shared pointers, because groupForDisplay() works on the same pointer type that a state's message
// list holds.
ChatMessagePtr msg(const QString& id, MessageRole role, ChatMessageOptions options = {})
{
    return std::make_shared<ChatMessage>(id, role, std::move(options));
}
// The tool name is what lets a tool message be folded; without one it stays a row of its own, as
// the "nameless tool" case shows.
ChatMessagePtr chip(const QString& id, bool streaming = false)
{
    return msg(id, MessageRole::Tool, { .streaming = streaming, .toolName = u"grep"_s });
}

// A row as text: its key, "+" when its fold starts open.
QStringList describe(const std::vector<ChatListItem>& rows)
{
    // Keys show the grouping: "m:id" is a single message, while "w:" (folded work) and "r:" (a run
    // of chips) are followed by the first id, the last id and the number of messages. Thinking t,
    // chips A and B and verify v fold to "w:t:v:4".
    QStringList out;
    for (const ChatListItem& row : rows)
        out.append(row.key() + (row.expandedHint() ? u"+"_s : QString()));
    return out;
}

// Everything a view shows of a row, to tell whether it changed.
QString signature(const ChatListItem& row)
{
    // Starts with the key, so a fold that gains or loses a member changes its signature even if
    // the other members are untouched.
    QString s = row.key() + (row.expandedHint() ? u"+"_s : u"-"_s);
    // finishedAt counts as present or absent, not by its time. A field left out here could change
    // unreported without the random test noticing.
    const auto add = [&s](const ChatMessage& m) {
        s += u'|' + m.id + u'/' + messageRoleName(m.role) + u'/' + m.text + u'/'
            + QString::number(m.streaming) + QString::number(m.toolCompleted)
            + QString::number(m.toolErrored) + QString::number(m.cancelled)
            + QString::number(m.finishedAt.has_value()) + u'/' + m.toolName.value_or(u"-"_s)
            + u'/' + m.visualPackageJson.value_or(u"-"_s) + u'/' + m.verifyAction.value_or(u"-"_s);
    };
    // A single message is read through messagePtr(), the members of a fold through group().
    if (row.kind() == ChatListItem::Kind::Message)
        add(*row.messagePtr());
    for (const ChatMessagePtr& m : row.group())
        add(*m);
    return s;
}

} // namespace

// Fixed transcripts first, then random histories, then the exact changes reported for one streamed
// answer.
class TestDisplayRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groups_data();
    void groups();
    void randomChangesMatchFullRegrouping_data();
    void randomChangesMatchFullRegrouping();
    void streamingDeltaChangesOneRow();
};

void TestDisplayRows::groups_data()
{
    QTest::addColumn<std::vector<ChatMessagePtr>>("messages");
    QTest::addColumn<QStringList>("rows");

    const auto user = msg(u"u"_s, MessageRole::User, { .text = u"q"_s });
    const auto think = msg(u"t"_s, MessageRole::Thinking, { .text = u"hm"_s });
    const auto answer = msg(u"a"_s, MessageRole::Assistant, { .text = u"ans"_s });
    const auto verify = msg(u"v"_s, MessageRole::Verify, { .text = u"ok"_s });
    // Same id and text as the finished one; the streaming flag alone makes the turn count as still
    // running.
    const auto openVerify = msg(u"v"_s, MessageRole::Verify, { .streaming = true, .text = u"ok"_s });

    // Nothing streams, so t, A, B and v, four messages, fold into one row above the answer,
    // although B and v came after it.
    QTest::newRow("finished turn folds its work under the question")
        << std::vector { user, think, chip(u"A"_s), answer, chip(u"B"_s), verify }
        << QStringList { u"m:u"_s, u"w:t:v:4"_s, u"m:a"_s };
    // One streaming message keeps the whole turn unfolded. The answer between A and B splits the
    // chips into two runs of one, and the thinking and verify rows carry the open hint.
    QTest::newRow("streaming turn shows runs of chips")
        << std::vector { user, think, chip(u"A"_s), answer, chip(u"B"_s), openVerify }
        << QStringList { u"m:u"_s, u"m:t+"_s, u"r:A:A:1"_s, u"m:a"_s, u"r:B:B:1"_s, u"m:v+"_s };
    // Here the streaming chip B is what keeps the turn open. Three neighbours make one run, named
    // after its ends: A, C and 3.
    QTest::newRow("consecutive chips form one run")
        << std::vector { user, chip(u"A"_s), chip(u"B"_s, true), chip(u"C"_s), answer }
        << QStringList { u"m:u"_s, u"r:A:C:3"_s, u"m:a"_s };
    // V keeps its own row, yet A and B still share one fold across it, placed above V.
    QTest::newRow("visual package is never folded")
        << std::vector { user, chip(u"A"_s),
               msg(u"V"_s, MessageRole::Tool,
                   { .toolName = u"chart"_s, .visualPackageJson = u"{\"x\":1}"_s }),
               chip(u"B"_s), answer }
        << QStringList { u"m:u"_s, u"w:A:B:2"_s, u"m:V"_s, u"m:a"_s };
    // In an open turn order is kept, so V ends the first run and B starts another.
    QTest::newRow("visual package splits a streaming run")
        << std::vector { user, chip(u"A"_s, true),
               msg(u"V"_s, MessageRole::Tool,
                   { .toolName = u"chart"_s, .visualPackageJson = u"{}"_s }),
               chip(u"B"_s) }
        << QStringList { u"m:u"_s, u"r:A:A:1"_s, u"m:V"_s, u"r:B:B:1"_s };
    // The optional is set but holds an empty string, which counts as no visual package, so the
    // message folds like any chip.
    QTest::newRow("empty visual package is a chip")
        << std::vector { user,
               msg(u"E"_s, MessageRole::Tool, { .toolName = u"x"_s, .visualPackageJson = QString() }) }
        << QStringList { u"m:u"_s, u"w:E:E:1"_s };
    QTest::newRow("nameless tool stays a message")
        << std::vector { user, msg(u"N"_s, MessageRole::Tool, { .text = u"Tool result"_s }) }
        << QStringList { u"m:u"_s, u"m:N"_s };
    // Messages before the first question form a turn too: the thinking folds above the answer even
    // though it came later.
    QTest::newRow("transcript starting with an answer")
        << std::vector { answer, think, user }
        << QStringList { u"w:t:t:1"_s, u"m:a"_s, u"m:u"_s };
    QTest::newRow("two turns") << std::vector { user, answer,
        msg(u"u2"_s, MessageRole::User), msg(u"a2"_s, MessageRole::Assistant, { .streaming = true }) }
                               << QStringList { u"m:u"_s, u"m:a"_s, u"m:u2"_s, u"m:a2"_s };
    QTest::newRow("empty") << std::vector<ChatMessagePtr>() << QStringList();
}

void TestDisplayRows::groups()
{
    QFETCH(std::vector<ChatMessagePtr>, messages);
    QFETCH(QStringList, rows);
    const std::vector<ChatListItem> items = groupForDisplay(messages);
    QCOMPARE(describe(items), rows);
    // initiallyExpanded() is not the hint shown as "+": a streaming turn's thinking row has the
    // hint but does not start expanded; tool runs do.
    for (const ChatListItem& item : items)
        QCOMPARE(item.initiallyExpanded(), item.kind() == ChatListItem::Kind::ToolRun);
}

void TestDisplayRows::randomChangesMatchFullRegrouping_data()
{
    QTest::addColumn<quint32>("seed");
    // The seed is the name of the data row, so a failing history can be repeated by running that
    // row alone.
    for (quint32 seed = 1; seed <= 24; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Drives a conversation with random engine events and list edits. After every published change
// the incremental rows must equal a full regrouping, and the reported row changes, applied to
// the previous rows as a list view would apply them, must give the new rows, with every row
// whose content changed either inserted or reported changed.
void TestDisplayRows::randomChangesMatchFullRegrouping()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // One source for the assembler, the applier and the test's own messages. Copies share the
    // counter, so ids stay unique across all three, which the row keys need.
    auto uuids = test::countingUuids();
    StreamAssembler assembler(uuids, nullptr);
    ToolEventApplier tools(uuids, nullptr, assembler);
    SessionState state(u"s"_s);
    int toolUses = 0;

    // The model follows the rows only through the reported changes, as a view sees them.
    DisplayRowsModel model;
    model.setSessionState(&state);
    // Checks the model's signals and indexes against Qt's model rules during the whole run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Created after setSessionState(), so the reset made by attaching the state is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    // Starts empty because the state has no messages yet.
    std::vector<QString> previous; // signatures of the rows before the change
    RowChanges reported;
    bool published = false;
    connect(&state, &SessionState::displayItemsChanged, this, [&](const RowChanges& changes) {
        // One operation may publish more than once; a view applies them in turn.
        reported.insert(reported.end(), changes.begin(), changes.end());
        published = true;
    });

    // Gives 0 to size - 1, so size must be positive; callers rule out an empty list first.
    const auto pick = [&](int size) { return static_cast<int>(random.bounded(quint32(size))); };
    const auto someText = [&] { return QString::number(random.bounded(100u)); };

    // All 400 steps act on the same state, so later operations meet whatever odd history the
    // earlier ones left behind.
    for (int step = 0; step < 400; ++step) {
        MessageList& list = state.messages();
        published = false;
        reported.clear();
        // Sixteen equally likely numbers; operations with several cases come up more often, such
        // as content deltas with 3 in 16.
        const int op = pick(16);
        QString what;
        switch (op) {
        case 0:
        case 1:
            what = u"user"_s;
            // Closes what the last turn left streaming before a new question and its empty answer
            // are added.
            assembler.finalizeStaleStreaming(state);
            list.append(ChatMessage(uuids(), MessageRole::User, { .text = someText() }));
            list.append(ChatMessage(uuids(), MessageRole::Assistant, { .streaming = true }));
            state.notifyMessages();
            state.setStreaming(true);
            break;
        case 2:
        case 3:
        case 4:
            what = u"content"_s;
            assembler.applyContentDelta(state, { u"s"_s, someText() });
            break;
        case 5:
            what = u"thinking"_s;
            assembler.applyThinkingDelta(state, { u"s"_s, someText() });
            break;
        case 6:
            what = u"verify"_s;
            // Half of the time a verdict comes instead of text, possibly with no verify message
            // open.
            if (random.bounded(2u))
                assembler.applyVerifyDelta(state, { u"s"_s, someText() });
            else
                assembler.applyVerifyVerdict(state, { u"s"_s, u"pass"_s, {} });
            break;
        case 7:
            what = u"tool call"_s;
            tools.applyToolCall(state, { u"s"_s, u"use%1"_s.arg(++toolUses), u"grep"_s, {} });
            break;
        case 8: {
            what = u"tool result"_s;
            // Picks from use1 to one past the last call. After three calls that is use1 to use4,
            // so results for unknown calls and repeated results both occur.
            ToolResult result { u"s"_s, u"use%1"_s.arg(1 + pick(toolUses + 1)), std::nullopt,
                someText(), random.bounded(2u) == 0, std::nullopt };
            // A visual package, given to one result in three, takes a chip out of its fold or run
            // and forces a regrouping in the middle of a turn.
            if (random.bounded(3u) == 0)
                result.visualPackage = u"{\"v\":1}"_s;
            tools.applyToolResult(state, result);
            break;
        }
        case 9:
            what = u"stop"_s;
            // A zero, one time in four, makes this a cancelled stop; otherwise the reason is left
            // out.
            assembler.applyMessageStop(state,
                { u"s"_s, random.bounded(4u) ? std::nullopt : std::optional(u"cancelled"_s), 1, 2 });
            break;
        case 10:
            what = u"answer replace"_s;
            assembler.applyAnswerReplace(state);
            break;
        case 11:
            // Inside the switch, continue moves the outer loop on, so a step that cannot apply
            // skips the checks below.
            if (list.isEmpty())
                continue;
            what = u"remove"_s;
            // May take away a question, so that two turns become one.
            list.removeAt(pick(list.size()));
            state.notifyMessages();
            break;
        case 12: {
            // Edit a user message: new id and text, everything after it gone.
            const int at = list.isEmpty() ? -1 : pick(list.size());
            // The index is tested first: -1 stands for an empty list and must not reach at().
            // Editing is also skipped while an answer streams.
            if (at < 0 || list.at(at).role != MessageRole::User || state.isStreaming())
                continue;
            what = u"edit"_s;
            list.truncate(at + 1);
            // The id changes in place, so the row gets a new key at an unchanged position.
            list.update(at, [&](ChatMessage& m) {
                m.id = uuids();
                m.text = someText();
            });
            list.append(ChatMessage(uuids(), MessageRole::Assistant, { .streaming = true }));
            state.notifyMessages();
            break;
        }
        case 13: {
            what = u"older page"_s;
            std::vector<ChatMessage> older;
            const int count = 1 + pick(4);
            for (int i = 0; i < count; ++i) {
                // Any of the four roles can come first, so a page may start in the middle of a
                // turn.
                const auto role = std::array { MessageRole::User, MessageRole::Assistant,
                    MessageRole::Thinking, MessageRole::Tool }[pick(4)];
                older.emplace_back(uuids(), role,
                    ChatMessageOptions { .text = someText(),
                        .toolName = role == MessageRole::Tool ? std::optional(u"ls"_s)
                                                              : std::nullopt });
            }
            // Every existing row moves down, and old rows may merge with the end of the page that
            // now stands before them.
            list.insert(0, std::move(older));
            state.notifyMessages();
            break;
        }
        case 14: {
            // Replace a message in the middle by a different record.
            if (list.isEmpty())
                continue;
            what = u"replace"_s;
            const int at = pick(list.size());
            const auto role = std::array { MessageRole::User, MessageRole::System,
                MessageRole::Verify }[pick(3)];
            // The new role can move turn borders: a user message splits a turn, and the streaming
            // verify message reopens a finished one.
            list.replace(at, ChatMessage(uuids(), role, { .streaming = role == MessageRole::Verify }));
            state.notifyMessages();
            break;
        }
        case 15:
            // A zero, one time in eight, empties the list; the other draws simulate a lost
            // connection.
            what = random.bounded(8u) ? u"drop"_s : u"reset"_s;
            if (what == u"drop"_s) {
                assembler.applyTransportDrop(state);
            } else {
                list.assign({});
                state.notifyMessages();
            }
            break;
        }
        // Without a publication `previous` still describes the last published rows, so the next
        // change can be checked against it.
        if (!published)
            continue;

        const std::vector<ChatListItem>& rows = state.displayItems();
        // The reference: rows built from scratch from the current messages.
        const std::vector<ChatListItem> expected = groupForDisplay(state.messages().items());
        QVERIFY2(rows.size() == expected.size(), qPrintable(u"step %1 (%2)"_s.arg(step).arg(what)));
        for (size_t i = 0; i < rows.size(); ++i)
            QVERIFY2(rows[i].sameShape(expected[i]),
                qPrintable(u"step %1 (%2) row %3: %4 vs %5"_s.arg(step).arg(what).arg(i).arg(
                    rows[i].key(), expected[i].key())));

        QCOMPARE(size_t(model.count()), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            QVERIFY(model.item(int(i)).sameShape(rows[i]));
        // Even emptying the list has to reach the view as removed rows, not as a model reset.
        QCOMPARE(resets.size(), 0);

        // Replay the reported changes over the previous rows.
        struct Slot {
            // Slots move along with erase and insert, so an old signature stays with its row
            // whatever its new index.
            QString signature; // empty for an inserted row
            bool marked = false;
        };
        std::vector<Slot> view;
        for (const QString& s : previous)
            view.push_back({ s, false });
        // Order matters, since each change counts in the rows left by the one before. From [x, y],
        // removing one at 0 gives [y], and inserting one at 1 then gives [y, new].
        for (const RowChange& c : reported) {
            QVERIFY(c.count > 0);
            switch (c.kind) {
            case RowChange::Kind::Removed:
                // Checked before erasing, because a range past the end would be undefined
                // behaviour.
                QVERIFY(c.first + c.count <= int(view.size()));
                view.erase(view.begin() + c.first, view.begin() + c.first + c.count);
                break;
            case RowChange::Kind::Inserted:
                // An index equal to the size is valid and means appending.
                QVERIFY(c.first <= int(view.size()));
                view.insert(view.begin() + c.first, size_t(c.count), Slot { QString(), true });
                break;
            case RowChange::Kind::Changed:
                QVERIFY(c.first + c.count <= int(view.size()));
                for (int i = c.first; i < c.first + c.count; ++i)
                    view[i].marked = true;
                break;
            }
        }
        // Has to hold before the loop below uses one index for both lists.
        QCOMPARE(view.size(), rows.size());
        std::vector<QString> current;
        for (size_t i = 0; i < rows.size(); ++i) {
            current.push_back(signature(rows[i]));
            // An unmarked row must look exactly as before. A marked row that did not change is
            // accepted, so reporting too much does not fail here.
            if (!view[i].marked)
                QVERIFY2(view[i].signature == current.back(),
                    qPrintable(u"step %1 (%2): row %3 changed unreported"_s.arg(step).arg(what).arg(i)));
        }
        previous = std::move(current);
    }
}

void TestDisplayRows::streamingDeltaChangesOneRow()
{
    StreamAssembler assembler(test::countingUuids(), nullptr);
    SessionState state;
    for (int i = 0; i < 50; ++i) {
        state.messages().append(ChatMessage(u"u%1"_s.arg(i), MessageRole::User, { .text = u"q"_s }));
        state.messages().append(ChatMessage(u"a%1"_s.arg(i), MessageRole::Assistant, { .text = u"a"_s }));
    }
    state.messages().append(ChatMessage(u"last"_s, MessageRole::User, { .text = u"q"_s }));
    state.notifyMessages();
    // Fifty turns of two rows each, plus the question still waiting for its answer.
    QCOMPARE(int(state.displayItems().size()), 101);

    QSignalSpy rows(&state, &SessionState::displayItemsChanged);
    // No answer is open after the last question, so the first delta creates one, as row 101
    // counted from 0.
    assembler.applyContentDelta(state, { u"s"_s, u"x"_s });
    // takeFirst() also removes the signal from the spy, so the next takeFirst() reads the one sent
    // for the second delta.
    QCOMPARE(rows.takeFirst().at(0).value<RowChanges>(),
        (RowChanges { { RowChange::Kind::Inserted, 101, 1 } }));
    // The open answer grows: one changed row, with the hundred and one before it left alone.
    assembler.applyContentDelta(state, { u"s"_s, u"y"_s });
    QCOMPARE(rows.takeFirst().at(0).value<RowChanges>(),
        (RowChanges { { RowChange::Kind::Changed, 101, 1 } }));
    QCOMPARE(state.displayItems().back().messagePtr()->text, u"xy"_s);
}

QTEST_GUILESS_MAIN(TestDisplayRows)
#include "tst_display_rows.moc"
