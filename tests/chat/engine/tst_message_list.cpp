/*
 * Exercises the list that holds a conversation's messages: how its edits are merged into one
 * pending splice, and how it finds messages that are still streaming. Each splice scenario starts
 * from five messages whose own pending change has been taken, applies at most two edits, and
 * compares the next change taken with its table row. The streaming test instead leads one list
 * through a chain of edits, so its later checks depend on the earlier ones.
 */
#include "chat/domain/message_list.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
ChatMessage plain(const QString& id, MessageRole role = MessageRole::User)
{
    return ChatMessage(id, role, { .text = id });
}
} // namespace

class TestMessageList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void streamingConstructionStamps()
    {
        const ChatMessage streaming(u"a"_s, MessageRole::Assistant, { .streaming = true });
        QVERIFY(streaming.startedAt.has_value());
        QVERIFY(!streaming.finishedAt);
        const ChatMessage done(u"b"_s, MessageRole::Assistant, { .text = u"x"_s });
        QVERIFY(!done.startedAt);
    }

    void roleNames()
    {
        // The cast relies on the roles being numbered from zero without gaps up to
        // kMessageRoleCount.
        for (int r = 0; r < kMessageRoleCount; ++r) {
            const auto role = static_cast<MessageRole>(r);
            QCOMPARE(messageRoleFromName(messageRoleName(role)), std::optional(role));
        }
        QCOMPARE(messageRoleName(MessageRole::Thinking), u"thinking"_s);
        QVERIFY(!messageRoleFromName(u"summary"_s));
    }

    // Several edits between two notifications are reported as one splice that covers them all.
    void splicesAccumulate_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<MessagesChange>("change");
        // The three numbers are the start index, the old messages covered from there, and the
        // messages now in their place. An append to five messages starts at 5, covers none and
        // adds one.
        QTest::newRow("append") << 0 << MessagesChange { 5, 0, 1 };
        QTest::newRow("update last") << 1 << MessagesChange { 4, 1, 1 };
        // The span runs from the updated index 2 to the end: old messages 2, 3 and 4 become those
        // three plus the appended one.
        QTest::newRow("update middle then append") << 2 << MessagesChange { 2, 3, 4 };
        // After the removal, index 3 is the former index 4. The union therefore covers old 1 to 4,
        // four messages, and new 1 to 3, three messages.
        QTest::newRow("remove middle then update last") << 3 << MessagesChange { 1, 4, 3 };
        QTest::newRow("insert front") << 4 << MessagesChange { 0, 0, 2 };
        QTest::newRow("truncate") << 5 << MessagesChange { 3, 2, 0 };
        // With no edit the start is the list size and both counts are zero.
        QTest::newRow("nothing") << 6 << MessagesChange { 5, 0, 0 };
        QTest::newRow("assign") << 7 << MessagesChange { 0, 5, 1 };
    }

    void splicesAccumulate()
    {
        QFETCH(int, scenario);
        QFETCH(MessagesChange, change);
        MessageList list;
        for (int i = 0; i < 5; ++i)
            list.append(plain(u"m%1"_s.arg(i)));
        (void)list.takePendingChange();

        const auto touch = [](ChatMessage& m) { m.text += u"!"_s; };
        switch (scenario) {
        case 0:
            list.append(plain(u"n"_s));
            break;
        case 1:
            list.update(4, touch);
            break;
        case 2:
            list.update(2, touch);
            list.append(plain(u"n"_s));
            break;
        case 3:
            list.removeAt(1);
            list.update(3, touch);
            break;
        case 4: {
            std::vector<ChatMessage> older;
            older.push_back(plain(u"o1"_s));
            older.push_back(plain(u"o2"_s));
            list.insert(0, std::move(older));
            break;
        }
        case 5:
            list.truncate(3);
            break;
        case 6:
            break;
        case 7: {
            std::vector<ChatMessage> fresh;
            fresh.push_back(plain(u"f"_s));
            list.assign(std::move(fresh));
            break;
        }
        }
        // This has to be asked before takePendingChange, which resets the pending state.
        QCOMPARE(list.hasPendingChange(), scenario != 6);
        QCOMPARE(list.takePendingChange(), change);
        QVERIFY(!list.hasPendingChange());
    }

    void lastStreamingFollowsEveryEdit()
    {
        MessageList list;
        list.append(ChatMessage(u"t1"_s, MessageRole::Thinking, { .streaming = true }));
        list.append(plain(u"u"_s));
        list.append(ChatMessage(u"t2"_s, MessageRole::Thinking, { .streaming = true }));
        QCOMPARE(list.lastStreaming(MessageRole::Thinking), 2);
        QCOMPARE(list.lastStreaming(MessageRole::Assistant), -1);

        // Closing the later reasoning makes the lookup fall back to index 0, skipping the user
        // message between them.
        list.update(2, [](ChatMessage& m) { m.finalize(); });
        QCOMPARE(list.lastStreaming(MessageRole::Thinking), 0);
        list.replace(0, plain(u"x"_s, MessageRole::Thinking));
        QCOMPARE(list.lastStreaming(MessageRole::Thinking), -1);
        QVERIFY(!list.hasStreaming());

        list.append(ChatMessage(u"a"_s, MessageRole::Assistant, { .streaming = true }));
        QVERIFY(list.hasStreaming());
        // Only x is left, so the streaming answer at the end is gone from both the streaming state
        // and the id lookup.
        list.truncate(1);
        QVERIFY(!list.hasStreaming());
        QCOMPARE(list.indexOfId(u"x"_s), 0);
        QCOMPARE(list.indexOfId(u"a"_s), -1);
    }
};

QTEST_GUILESS_MAIN(TestMessageList)
#include "tst_message_list.moc"
