/*
 * Feeds stream events to a StreamAssembler and checks the messages they leave in a SessionState.
 * Deltas open a streaming message or extend it, a stop or a verdict closes it, and separate calls
 * clean up after a stale or dropped stream. A session's streaming flag is distinct from the flag
 * on each message, so several tests set it by hand before the stop or drop that must clear it.
 * Most checks compare an outline, which lists role and text in conversation order.
 */
#include "chat/application/stream_assembler.h"
#include "chat_test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
ContentDelta content(const QString& d) { return { u"s"_s, d }; }
ThinkingDelta thinking(const QString& d) { return { u"s"_s, d }; }
// The two counts come back as promptTokens and completionTokens. They differ, so a mix-up of the
// two would show.
MessageStop stop(std::optional<QString> reason = std::nullopt)
{
    return { u"s"_s, std::move(reason), 12, 34 };
}
} // namespace

class TestStreamAssembler : public QObject {
    Q_OBJECT

private:
    // Qt Test runs the test methods on one object, so they share this assembler while each builds
    // its own state. The second argument supplies the localizations; with null the error texts
    // come out in English, as transportDrop checks.
    StreamAssembler m_assembler { test::countingUuids(), nullptr };

private Q_SLOTS:
    void contentDeltasJoinThenStopFinalises()
    {
        SessionState state;
        QSignalSpy published(&state, &SessionState::messagesChanged);
        m_assembler.applyContentDelta(state, content(u"Hel"_s));
        m_assembler.applyContentDelta(state, content(u"lo"_s));
        // Each delta publishes once, even when it only extends the open message.
        QCOMPARE(published.size(), 2);
        QCOMPARE(test::outline(state), QStringList { u"assistant:Hello"_s });
        const ChatMessage& answer = state.messages().at(0);
        QVERIFY(answer.streaming);
        QVERIFY(answer.startedAt.has_value());
        QVERIFY(!answer.finishedAt);

        // The deltas are applied without the session flag being set. It is raised here so that the
        // stop can be seen to clear it along with the message's own flag.
        state.setStreaming(true);
        m_assembler.applyMessageStop(state, stop(u"end_turn"_s));
        QVERIFY(!state.isStreaming());
        // Looked up again rather than read through answer, because the stop edits the list and the
        // earlier reference may not survive that.
        const ChatMessage& done = state.messages().at(0);
        QVERIFY(!done.streaming);
        QVERIFY(done.finishedAt.has_value());
        QCOMPARE(done.promptTokens, std::optional<qint64>(12));
        QCOMPARE(done.completionTokens, std::optional<qint64>(34));
        QVERIFY(!done.cancelled);
    }

    void emptyPlaceholderAtStop_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("remaining");
        QTest::newRow("normal stop removes it") << QString() << 0;
        QTest::newRow("cancel keeps it") << u"cancelled"_s << 1;
    }

    void emptyPlaceholderAtStop()
    {
        QFETCH(QString, reason);
        QFETCH(int, remaining);
        SessionState state;
        // A placeholder is a streaming assistant message that has no text yet.
        state.messages().append(ChatMessage(u"p"_s, MessageRole::Assistant, { .streaming = true }));
        state.notifyMessages();
        state.setStreaming(true);
        // An empty reason column stands for a stop without a reason, so it is passed as nullopt
        // and not as an empty string.
        m_assembler.applyMessageStop(
            state, stop(reason.isEmpty() ? std::nullopt : std::optional<QString>(reason)));
        QCOMPARE(state.messages().size(), remaining);
        QVERIFY(!state.isStreaming());
        if (remaining) {
            const ChatMessage& kept = state.messages().at(0);
            QVERIFY(kept.cancelled);
            QVERIFY(!kept.streaming);
            QVERIFY(kept.finishedAt.has_value());
            // The kept placeholder still receives the token counts, although no text ever arrived
            // for it.
            QCOMPARE(kept.promptTokens, std::optional<qint64>(12));
        }
    }

    // Whatever of the answer was still open when it stopped is finished with it, so the turn
    // shows as finished (its activity folds): an earlier answer segment, a tool without its
    // result. A verification goes on until its verdict.
    void stopFinishesEveryOpenMessageOfTheTurn()
    {
        SessionState state;
        state.messages().append(ChatMessage(u"u"_s, MessageRole::User, { .text = u"q"_s }));
        state.messages().append(ChatMessage(u"a1"_s, MessageRole::Assistant, { .streaming = true, .text = u"First"_s }));
        state.messages().append(ChatMessage(u"t"_s, MessageRole::Tool, { .streaming = true, .toolName = u"grep"_s }));
        // This sits at index 3, between two open assistant messages, so the stop has to pass over
        // it and still close a1 and the tool before it.
        state.messages().append(ChatMessage(u"v"_s, MessageRole::Verify, { .streaming = true, .text = u"ok"_s }));
        state.messages().append(ChatMessage(u"a2"_s, MessageRole::Assistant, { .streaming = true, .text = u"Last"_s }));
        state.notifyMessages();
        state.setStreaming(true);
        m_assembler.applyMessageStop(state, stop(u"end_turn"_s));
        QCOMPARE(state.messages().size(), 5);
        for (const QString& id : { u"a1"_s, u"t"_s, u"a2"_s })
            QVERIFY2(!state.messages().at(state.messages().indexOfId(id)).streaming, qPrintable(id));
        QVERIFY(state.messages().at(3).streaming);
        const VerifyVerdict verdict { QString(), u"pass"_s, QString() };
        // The verification was the only message left open, so its verdict ends all streaming in
        // the list.
        m_assembler.applyVerifyVerdict(state, verdict);
        QVERIFY(!state.messages().hasStreaming());
        // Finished: one working fold (tool and verification) under the question.
        QCOMPARE(state.displayItems().at(1).kind(), ChatListItem::Kind::Working);
    }

    // A change between reasoning and answer closes the open message and starts a new one, so four
    // alternating deltas give four messages in order of arrival.
    void reasoningSplitsTheAnswer()
    {
        SessionState state;
        m_assembler.applyThinkingDelta(state, thinking(u"A"_s));
        m_assembler.applyContentDelta(state, content(u"B"_s));
        // Content ends the reasoning's streaming without a finish time.
        QVERIFY(!state.messages().at(0).streaming);
        QVERIFY(!state.messages().at(0).finishedAt);
        m_assembler.applyThinkingDelta(state, thinking(u"C"_s));
        m_assembler.applyContentDelta(state, content(u"D"_s));
        QCOMPARE(test::outline(state),
            (QStringList { u"thinking:A"_s, u"assistant:B"_s, u"thinking:C"_s, u"assistant:D"_s }));
        const ChatMessage& firstAnswer = state.messages().at(1);
        QVERIFY(!firstAnswer.streaming);
        // Here the answer closed by new reasoning does get a finish time, unlike reasoning closed
        // by content.
        QVERIFY(firstAnswer.finishedAt.has_value());
        // No stop has been applied, so the latest answer is still open.
        QVERIFY(state.messages().at(3).streaming);
    }

    void thinkingRemovesEmptyPlaceholderAndGrowsOpenReasoning()
    {
        SessionState state;
        // If this stayed, the outline would show an empty assistant line before the reasoning.
        state.messages().append(ChatMessage(u"p"_s, MessageRole::Assistant, { .streaming = true }));
        m_assembler.applyThinkingDelta(state, thinking(u"x"_s));
        // The reasoning is still open, so the second delta extends it: x and y end up in one
        // message.
        m_assembler.applyThinkingDelta(state, thinking(u"y"_s));
        QCOMPARE(test::outline(state), QStringList { u"thinking:xy"_s });
    }

    // Token counts and the cancelled mark normally go to the answer. With no assistant message in
    // the list, the reasoning takes them.
    void stopWithoutAnswerGivesTokensToReasoning()
    {
        SessionState state;
        m_assembler.applyThinkingDelta(state, thinking(u"t"_s));
        m_assembler.applyMessageStop(state, stop(u"cancelled"_s));
        const ChatMessage& reasoning = state.messages().at(0);
        QVERIFY(!reasoning.streaming);
        QVERIFY(reasoning.cancelled);
        QCOMPARE(reasoning.completionTokens, std::optional<qint64>(34));
    }

    void stopLeavesVerifyStreaming()
    {
        SessionState state;
        m_assembler.applyContentDelta(state, content(u"a"_s));
        // The verification gets a message of its own after the answer, and the next delta extends
        // that message and not the answer.
        m_assembler.applyVerifyDelta(state, { u"s"_s, u"checking"_s });
        m_assembler.applyVerifyDelta(state, { u"s"_s, u" more"_s });
        m_assembler.applyMessageStop(state, stop());
        QCOMPARE(test::outline(state), (QStringList { u"assistant:a"_s, u"verify:checking more"_s }));
        QVERIFY(state.messages().at(1).streaming);

        // The action and the deficiency are stored on the verification message, which stops
        // streaming but gets no finish time.
        m_assembler.applyVerifyVerdict(state, { u"s"_s, u"revise"_s, u"too short"_s });
        const ChatMessage& verify = state.messages().at(1);
        QVERIFY(!verify.streaming);
        QVERIFY(!verify.finishedAt);
        QCOMPARE(verify.verifyAction, std::optional<QString>(u"revise"_s));
        QCOMPARE(verify.verifyDeficiency, std::optional<QString>(u"too short"_s));
    }

    void answerReplace()
    {
        SessionState state;
        QSignalSpy published(&state, &SessionState::messagesChanged);
        m_assembler.applyAnswerReplace(state);
        QCOMPARE(published.size(), 1); // notifies even without an answer
        QCOMPARE(state.messages().size(), 0);

        m_assembler.applyContentDelta(state, content(u"wrong"_s));
        // The text so far is discarded but the turn goes on, so the next delta must not be joined
        // to it. The outline would otherwise read wrongright.
        m_assembler.applyAnswerReplace(state);
        m_assembler.applyContentDelta(state, content(u"right"_s));
        QCOMPARE(test::outline(state), QStringList { u"assistant:right"_s });
    }

    void finalizeStaleStreaming()
    {
        SessionState state;
        QSignalSpy published(&state, &SessionState::messagesChanged);
        m_assembler.finalizeStaleStreaming(state);
        QCOMPARE(published.size(), 0); // nothing changed, nothing published

        m_assembler.applyThinkingDelta(state, thinking(u"t"_s));
        m_assembler.applyVerifyDelta(state, { u"s"_s, u"v"_s });
        // Appended directly, so the list holds three open messages: reasoning, verification and an
        // empty placeholder.
        state.messages().append(ChatMessage(u"p"_s, MessageRole::Assistant, { .streaming = true }));
        state.notifyMessages();
        // Clears the signals from the setup, so that the count below covers the clean-up call
        // alone.
        published.clear();
        m_assembler.finalizeStaleStreaming(state);
        QCOMPARE(published.size(), 1);
        // The empty placeholder is removed, and the two messages with text stay and are closed.
        // All of that is published as one change.
        QCOMPARE(test::outline(state), (QStringList { u"thinking:t"_s, u"verify:v"_s }));
        for (const ChatMessagePtr& m : state.messages().items()) {
            QVERIFY(!m->streaming);
            // Both get a finish time here, including the verification, which a verdict would close
            // without one.
            QVERIFY(m->finishedAt.has_value());
        }
    }

    void transportDrop()
    {
        // The session flag was never raised, so the drop adds no message and sets no error.
        SessionState idle;
        m_assembler.applyTransportDrop(idle);
        QCOMPARE(idle.messages().size(), 0);
        QVERIFY(!idle.lastError());

        SessionState state;
        state.messages().append(ChatMessage(u"p"_s, MessageRole::Assistant, { .streaming = true }));
        state.setStreaming(true);
        m_assembler.applyTransportDrop(state);
        m_assembler.applyTransportDrop(state); // a second drop finds nothing streaming
        QVERIFY(!state.isStreaming());
        QCOMPARE(state.lastError(), std::optional<QString>(u"Connection lost mid-response. Try again."_s));
        // The empty placeholder is kept and closed here, whereas finalizeStaleStreaming removes
        // one. The single system line shows that the second drop added nothing.
        QCOMPARE(test::outline(state),
            (QStringList { u"assistant:"_s, u"system:Error: connection lost while waiting for a reply."_s }));
        QVERIFY(!state.messages().at(0).streaming);
        QVERIFY(state.messages().at(0).finishedAt.has_value());
    }

    void chineseTexts()
    {
        // This assembler gets a function that returns the localizations, so both the session error
        // and the system message come out in Chinese.
        StreamAssembler chinese(test::countingUuids(), [] { return &AppLocalizations::chinese(); });
        SessionState state;
        state.setStreaming(true);
        // The list was empty, so the system message about the drop lands at index 0. The session
        // flag alone is enough to trigger it.
        chinese.applyTransportDrop(state);
        QCOMPARE(state.lastError(), std::optional<QString>(u"连接中断，请重试。"_s));
        QCOMPARE(state.messages().at(0).text, u"错误：等待回复时连接断开。"_s);
    }
};

QTEST_GUILESS_MAIN(TestStreamAssembler)
#include "tst_stream_assembler.moc"
