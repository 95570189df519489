/*
 * Merges fetched transcript pages into a SessionState and checks both the messages and the two
 * bookmarks that go with them: olderCursor for paging back, and lastUuid for the newest entry
 * taken in. The latest page competes with the local list, an older page goes in front of it, and a
 * tenant delta is added at the end without what already streamed live. The uuid returned by the
 * latest and delta merges is empty when the page brought nothing usable.
 */
#include "chat/data/transcript_merge.h"
#include "chat_test_support.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

TranscriptEntry entry(const QString& uuid, const QString& type, const QJsonValue& message)
{
    // The zero is the timestamp, which the mapper treats as no known time.
    return { uuid, type, 0, message };
}

// A page of `count` user entries "e<first>"…, newest last.
TranscriptPage userPage(int first, int count, std::optional<QString> cursor = std::nullopt)
{
    TranscriptPage page;
    for (int i = first; i < first + count; ++i)
        page.entries.push_back(entry(u"e%1"_s.arg(i), u"user"_s, u"text %1"_s.arg(i)));
    page.nextCursor = std::move(cursor);
    return page;
}

// The ids start with l while page entries start with e, so a test can tell which list survived a
// merge.
void fillLocal(SessionState& state, int count)
{
    for (int i = 0; i < count; ++i)
        state.messages().append(ChatMessage(u"l%1"_s.arg(i), MessageRole::User, { .text = u"x"_s }));
    state.notifyMessages();
}

} // namespace

class TestTranscriptMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void latestKeepsALongerLocalList()
    {
        SessionState state;
        fillLocal(state, 80);
        // The page holds e0 to e49, fewer than the 80 local messages, so the local list stays. The
        // bookmarks are still taken from the page: its cursor and its last entry, e49.
        const auto stored = TranscriptMerge::mergeLatest(state, userPage(0, 50, u"older"_s), u"seen"_s);
        QCOMPARE(state.messages().size(), 80);
        QCOMPARE(state.messages().at(0).id, u"l0"_s);
        QCOMPARE(state.olderCursor, std::optional<QString>(u"older"_s));
        QCOMPARE(state.lastUuid, std::optional<QString>(u"e49"_s));
        QCOMPARE(stored, std::optional<QString>(u"e49"_s));
    }

    void latestReplacesAShorterList()
    {
        SessionState state;
        fillLocal(state, 3);
        // These leftovers of an earlier run are set so that the merge can be seen to clear them
        // along with the old messages.
        state.setLastError(u"boom"_s);
        state.setTodos({ QVariantMap { { u"content"_s, u"a"_s } } });
        state.setToolCalls({ QVariantMap { { u"toolUseId"_s, u"u"_s } } });
        state.setActivePermissionRequest(PermissionRequest { u"s"_s, u"r"_s, u"bash"_s, {}, {} });
        state.setActiveQuestionRequest(QuestionRequest { u"s"_s, u"q"_s, {} });

        // Five stored entries outnumber three local messages, so the page replaces the list. It
        // has no cursor, so there is nothing older to fetch.
        const auto stored = TranscriptMerge::mergeLatest(state, userPage(0, 5), u"seen"_s);
        QCOMPARE(state.messages().size(), 5);
        QCOMPARE(state.messages().at(4).id, u"e4"_s);
        QCOMPARE(int(state.displayItems().size()), 5);
        QVERIFY(!state.lastError());
        QVERIFY(state.todos().isEmpty());
        QVERIFY(state.toolCalls().isEmpty());
        QVERIFY(!state.activePermissionRequest());
        QVERIFY(!state.activeQuestionRequest());
        QVERIFY(!state.olderCursor);
        QCOMPARE(stored, std::optional<QString>(u"e4"_s));
    }

    void latestEmptyPageTakesTheStoredUuid()
    {
        SessionState state;
        // There is no last entry to report, so nothing is returned and lastUuid falls back to the
        // uuid passed in.
        const auto stored = TranscriptMerge::mergeLatest(state, TranscriptPage {}, u"seen"_s);
        QVERIFY(!stored);
        QCOMPARE(state.lastUuid, std::optional<QString>(u"seen"_s));
    }

    void latestUnmappablePageActsAsAFailure()
    {
        TranscriptPage bad;
        // A tool entry needs an object as its message, so this one makes the mapping of the whole
        // page fail.
        bad.entries.push_back(entry(u"t"_s, u"tool"_s, u"not an object"_s));

        SessionState fresh;
        fillLocal(fresh, 2);
        QVERIFY(!TranscriptMerge::mergeLatest(fresh, bad, u"seen"_s));
        QCOMPARE(fresh.messages().size(), 2);
        QCOMPARE(fresh.lastUuid, std::optional<QString>(u"seen"_s));

        SessionState known;
        known.lastUuid = u"mine"_s;
        // The uuid passed in only fills a gap: a session that already has its own lastUuid keeps
        // it.
        TranscriptMerge::keepLastSeenAfterFailure(known, u"seen"_s);
        QCOMPARE(known.lastUuid, std::optional<QString>(u"mine"_s));
    }

    void olderPagesGoFirst()
    {
        SessionState state;
        fillLocal(state, 2);
        state.olderCursor = u"c1"_s;
        // The page keeps its own order in front of the local messages: e0, e1, e2, then l0 and l1.
        QVERIFY(TranscriptMerge::mergeOlder(state, userPage(0, 3)));
        QCOMPARE(test::outline(state).first(), u"user:text 0"_s);
        QCOMPARE(state.messages().size(), 5);
        QVERIFY(!state.olderCursor); // the beginning is reached

        state.olderCursor = u"c2"_s;
        TranscriptPage bad;
        bad.entries.push_back(entry(u"t"_s, u"tool"_s, 5));
        QVERIFY(!TranscriptMerge::mergeOlder(state, bad));
        // The cursor survives the failure, so the same older page can be asked for again.
        QCOMPARE(state.olderCursor, std::optional<QString>(u"c2"_s));
        QCOMPARE(state.messages().size(), 5);
    }

    void tenantDeltaSkipsWhatStreamedLive()
    {
        SessionState state;
        state.messages().append(ChatMessage(u"q"_s, MessageRole::User, { .text = u"hi"_s }));
        state.messages().append(ChatMessage(u"a"_s, MessageRole::Assistant, { .text = u"hello"_s }));
        state.notifyMessages();
        state.lastUuid = u"e0"_s;

        TranscriptPage repeat;
        // This repeats the text and role of the live answer a under another uuid. The entry adds
        // no message, but lastUuid still moves on to e1.
        repeat.entries.push_back(entry(u"e1"_s, u"assistant"_s, u"hello"_s));
        QCOMPARE(TranscriptMerge::mergeTenantDelta(state, repeat), std::optional<QString>(u"e1"_s));
        QCOMPARE(state.messages().size(), 2);
        QCOMPARE(state.lastUuid, std::optional<QString>(u"e1"_s));

        TranscriptPage added;
        added.entries.push_back(entry(u"e2"_s, u"user"_s, u"from the phone"_s));
        QCOMPARE(TranscriptMerge::mergeTenantDelta(state, added), std::optional<QString>(u"e2"_s));
        QCOMPARE(test::outline(state).last(), u"user:from the phone"_s);

        TranscriptPage nothing;
        // This type maps to no message at all, so lastUuid stays at e2. That differs from the
        // repeated answer above, which was mapped and then dropped as a duplicate.
        nothing.entries.push_back(entry(u"e3"_s, u"summary"_s, u"skipped"_s));
        QVERIFY(!TranscriptMerge::mergeTenantDelta(state, nothing));
        QCOMPARE(state.lastUuid, std::optional<QString>(u"e2"_s));
    }
};

QTEST_GUILESS_MAIN(TestTranscriptMerge)
#include "tst_transcript_merge.moc"
