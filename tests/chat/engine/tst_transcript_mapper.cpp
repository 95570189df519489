/*
 * Follows stored transcript JSON on its way to chat messages. decodeTranscriptPage first turns a
 * page body into entries and a cursor, then TranscriptMapper::toMessages turns the entries into
 * messages. Either step can fail as a whole by giving an empty optional, while some unusable items
 * are merely skipped, and the tests pin down which case is which. The last test covers the filter
 * that removes answers from a delta when the conversation already shows them.
 */
#include "chat/data/transcript_mapper.h"

#include <QJsonDocument>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

std::optional<TranscriptPage> page(const char* json)
{
    // Malformed JSON gives a null document, whose object is empty. A typo in a test literal
    // therefore decodes like the empty body in the row "neither", as a page without entries, and
    // not as a failure.
    return decodeTranscriptPage(QJsonDocument::fromJson(QByteArray(json)).object());
}

// A failure of either step ends as an empty vector, so this suits only tests that expect messages.
// Callers check the size before they index.
std::vector<ChatMessage> mapped(const char* json)
{
    const auto p = page(json);
    if (!p)
        return {};
    return TranscriptMapper::toMessages(p->entries).value_or(std::vector<ChatMessage> {});
}

} // namespace

class TestTranscriptMapper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("entries"); // -1: the page fails
        // An empty string here stands for a page without a cursor.
        QTest::addColumn<QString>("cursor");

        QTest::newRow("entries") << R"({"entries":[{"uuid":"a","type":"user"}],"nextCursor":"c"})"_ba << 1 << u"c"_s;
        // The unknown type x still counts as an entry, because decoding does not check whether a
        // type has a role.
        QTest::newRow("items instead") << R"({"items":[{"uuid":"a","type":"user"},{"uuid":"b","type":"x"}]})"_ba << 2 << QString();
        QTest::newRow("entries null, items used") << R"({"entries":null,"items":[{"uuid":"a","type":"user"}]})"_ba << 1 << QString();
        QTest::newRow("neither") << R"({})"_ba << 0 << QString();
        // Of the four elements only one is an object, so one entry remains and the page is still
        // valid.
        QTest::newRow("non-objects skipped") << R"({"entries":[1,"x",{"uuid":"a","type":"user"},null]})"_ba << 1 << QString();
        // Unlike null, a value of the wrong kind fails the page.
        QTest::newRow("entries not a list") << R"({"entries":{"uuid":"a"}})"_ba << -1 << QString();
        // An element that is not an object is skipped, but an object without its uuid fails the
        // whole page.
        QTest::newRow("missing uuid") << R"({"entries":[{"type":"user"}]})"_ba << -1 << QString();
        QTest::newRow("type wrong") << R"({"entries":[{"uuid":"a","type":1}]})"_ba << -1 << QString();
        QTest::newRow("parentUuid wrong") << R"({"entries":[{"uuid":"a","type":"user","parentUuid":5}]})"_ba << -1 << QString();
        QTest::newRow("cwd wrong") << R"({"entries":[{"uuid":"a","type":"user","cwd":[]}]})"_ba << -1 << QString();
        QTest::newRow("cursor wrong") << R"({"entries":[],"nextCursor":3})"_ba << -1 << QString();
    }

    void pageBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, entries);
        QFETCH(QString, cursor);
        const auto p = page(body.constData());
        if (entries < 0) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QCOMPARE(int(p->entries.size()), entries);
        QCOMPARE(p->nextCursor.value_or(QString()), cursor);
    }

    void timestamps_data()
    {
        QTest::addColumn<QByteArray>("timestamp");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("integer") << "1700000000123"_ba << qint64(1700000000123);
        QTest::newRow("zero fraction") << "1700000000123.0"_ba << qint64(1700000000123);
        // Rounding would give a value ending in 124.
        QTest::newRow("fraction truncated") << "1700000000123.9"_ba << qint64(1700000000123);
        QTest::newRow("digits in a string") << "\"1700000000123\""_ba << qint64(1700000000123);
        // An unusable timestamp becomes zero and the page still decodes, unlike a wrong type,
        // parentUuid or cwd.
        QTest::newRow("non-digit string") << "\"yesterday\""_ba << qint64(0);
        QTest::newRow("bool") << "true"_ba << qint64(0);
        QTest::newRow("zero") << "0"_ba << qint64(0);
    }

    void timestamps()
    {
        QFETCH(QByteArray, timestamp);
        QFETCH(qint64, ms);
        // The column value is pasted in as raw JSON, which is why the string rows carry their own
        // quotes.
        const QByteArray body = R"({"entries":[{"uuid":"a","type":"user","message":"hi","timestamp":)"_ba
            + timestamp + "}]}";
        const auto p = page(body.constData());
        QVERIFY(p);
        QCOMPARE(p->entries.at(0).timestamp, ms);
        const auto messages = TranscriptMapper::toMessages(p->entries);
        QVERIFY(messages);
        const ChatMessage& m = messages->at(0);
        // Zero means that no time is known, so the message has no creation time rather than one in
        // 1970.
        if (ms > 0)
            QCOMPARE(m.createdAt, std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(ms)));
        else
            QVERIFY(!m.createdAt);
    }

    void textAndImages()
    {
        // Of nine entries, 1, 3, 4 and 9 become messages. Entry 2 has empty content and is dropped
        // despite its attachment, 5 has a number as content, 6 has a type without a role, and 7
        // and 8 have no message.
        const auto messages = mapped(R"({"entries":[
            {"uuid":"1","type":"user","message":{"content":[{"type":"text","text":"look"},{"type":"image","source":{}},{"type":"text","text":"here"}],
                "attachments":[7,{"mime":"image/png","dataBase64":""},{"mime":"image/jpeg","dataBase64":"AAEC"}]}},
            {"uuid":"2","type":"user","message":{"content":"","attachments":[{"mime":"image/jpeg","dataBase64":"AAEC"}]}},
            {"uuid":"3","type":"assistant","message":"plain"},
            {"uuid":"4","type":"thinking","message":{"content":"why"}},
            {"uuid":"5","type":"system","message":{"content":42}},
            {"uuid":"6","type":"summary","message":"skipped"},
            {"uuid":"7","type":"assistant"},
            {"uuid":"8","type":"assistant","message":null},
            {"uuid":"9","type":"system","message":"note"}
        ]})");
        QCOMPARE(int(messages.size()), 4);
        QCOMPARE(messages[0].id, u"1"_s);
        QCOMPARE(messages[0].role, MessageRole::User);
        // The text blocks are joined by a line break, and the image block between them leaves no
        // trace.
        QCOMPARE(messages[0].text, u"look\nhere"_s);
        // The first usable attachment wins: the number is no object and the PNG has no data, so
        // the JPEG is taken.
        QCOMPARE(messages[0].image, std::optional(ImageAttachment(u"image/jpeg"_s, u"AAEC"_s)));
        QVERIFY(!messages[0].streaming);
        QCOMPARE(messages[1].text, u"plain"_s);
        QVERIFY(!messages[1].image);
        QCOMPARE(messages[2].role, MessageRole::Thinking);
        QCOMPARE(messages[2].text, u"why"_s);
        QCOMPARE(messages[3].role, MessageRole::System);
        QCOMPARE(messages[3].id, u"9"_s);
    }

    void toolEntries()
    {
        const auto messages = mapped(R"({"entries":[
            {"uuid":"t1","type":"tool","message":{"tool_use_id":"u","toolName":"grep","isError":true}},
            {"uuid":"t2","type":"tool","message":{"description":"Searched 3 files","toolName":"grep","visualPackage":"{}"}},
            {"uuid":"t3","type":"tool","message":{"description":""}}
        ]})");
        QCOMPARE(int(messages.size()), 3);
        const ChatMessage& failed = messages[0];
        QCOMPARE(failed.role, MessageRole::Tool);
        // The default text stands in both for a missing description, as here, and for an empty
        // one, as in t3.
        QCOMPARE(failed.text, u"Tool result"_s);
        QVERIFY(failed.toolErrored);
        // A failed tool is marked as errored and not also as completed.
        QVERIFY(!failed.toolCompleted);
        QCOMPARE(failed.toolUseId, std::optional<QString>(u"u"_s));
        QCOMPARE(messages[1].text, u"Searched 3 files"_s);
        QVERIFY(messages[1].toolCompleted);
        QCOMPARE(messages[1].visualPackageJson, std::optional<QString>(u"{}"_s));
        QCOMPARE(messages[2].text, u"Tool result"_s);
        QVERIFY(!messages[2].toolName);

        // A plain string is a valid message for a user or an assistant entry but not for a tool.
        // The page still decodes, and it is the mapping that fails, for all entries at once.
        const auto bad = page(R"({"entries":[{"uuid":"t","type":"tool","message":"oops"}]})");
        QVERIFY(bad);
        QVERIFY(!TranscriptMapper::toMessages(bad->entries));
    }

    void deltaDropsWhatArrivedLive()
    {
        MessageList conversation;
        conversation.append(ChatMessage(u"a"_s, MessageRole::Assistant, { .text = u"old answer"_s }));
        // With a in front and b behind, the list has 14 messages. The last 12 are f1 to f11 and b,
        // which leaves a outside the window.
        for (int i = 0; i < 12; ++i)
            conversation.append(ChatMessage(u"f%1"_s.arg(i), MessageRole::System, { .text = u"filler"_s }));
        conversation.append(ChatMessage(u"b"_s, MessageRole::Assistant, { .text = u"streamed"_s }));

        std::vector<ChatMessage> delta;
        // Dropped because b has the same role and text, although the ids differ.
        delta.emplace_back(u"x1"_s, MessageRole::Assistant, ChatMessageOptions { .text = u"streamed"_s });
        // The same text under another role is kept, so text alone does not make a duplicate.
        delta.emplace_back(u"x2"_s, MessageRole::User, ChatMessageOptions { .text = u"streamed"_s });
        // Older than the last 12: it is not a live duplicate.
        delta.emplace_back(u"x3"_s, MessageRole::Assistant, ChatMessageOptions { .text = u"old answer"_s });
        const auto kept = TranscriptMapper::withoutRecentDuplicates(std::move(delta), conversation);
        QCOMPARE(int(kept.size()), 2);
        QCOMPARE(kept[0].id, u"x2"_s);
        QCOMPARE(kept[1].id, u"x3"_s);
    }
};

QTEST_GUILESS_MAIN(TestTranscriptMapper)
#include "tst_transcript_mapper.moc"
