/*
 * Builds a conversation's messages out of streamed text. A delta grows a message that is still
 * streaming or opens a new one, so the streaming flag on the messages is what carries progress
 * from one event to the next. Reasoning closes an answer at the end of the list, a verdict closes
 * the verification, and a stop finishes the remaining open messages except the verification.
 * Positions in the list are looked up afresh for each event, since messages may have been added or
 * removed in between.
 */
#include "chat/application/stream_assembler.h"

namespace orvane {

namespace {

void appendStreaming(MessageList& list, QString id, MessageRole role, const QString& text)
{
    // Opened as streaming so that the next delta of the same role finds it.
    list.append(ChatMessage(std::move(id), role, { .streaming = true, .text = text }));
}

// Grows the last streaming message of the role, or opens one.
void appendTo(MessageList& list, MessageRole role, const QString& delta, const UuidSource& uuids)
{
    // The open message is found wherever it stands, even with other messages after it;
    // applyContentDelta() is stricter and extends only the newest one.
    const int open = list.lastStreaming(role);
    if (open >= 0)
        list.update(open, [&](ChatMessage& m) { m.text += delta; });
    else
        appendStreaming(list, uuids(), role, delta);
}

void copyTokens(ChatMessage& m, const MessageStop& stop)
{
    m.promptTokens = stop.promptTokens;
    m.completionTokens = stop.completionTokens;
}

/// Finishes every message still streaming: an empty answer placeholder goes, the rest is
/// finalised; with `keepVerification` a streaming verification goes on.
void finishOpenMessages(MessageList& list, bool keepVerification)
{
    // Walks backwards because removing message i shifts only the messages after it, which were
    // already handled. A verification that is kept holds hasStreaming() true, so the walk then
    // goes on to the start of the list.
    for (int i = list.size() - 1; i >= 0 && list.hasStreaming(); --i) {
        const ChatMessage& m = list.at(i);
        if (!m.streaming || (keepVerification && m.role == MessageRole::Verify))
            continue;
        if (m.role == MessageRole::Assistant && m.text.isEmpty())
            list.removeAt(i);
        else
            list.update(i, [](ChatMessage& message) { message.finalize(); });
    }
}

} // namespace

StreamAssembler::StreamAssembler(UuidSource uuids, LocalizationsProvider texts)
    : m_uuids(std::move(uuids))
    , m_texts(std::move(texts))
{
}

void StreamAssembler::applyContentDelta(SessionState& state, const ContentDelta& event)
{
    MessageList& list = state.messages();
    // The answer has begun: the reasoning stops streaming but is not given a finish time.
    if (const int thinking = list.lastStreaming(MessageRole::Thinking); thinking >= 0)
        list.update(thinking, [](ChatMessage& m) { m.streaming = false; });

    // An answer is extended only while it is the last message. If a verification was added after
    // it, the next delta opens a new answer below instead of growing text further up.
    const ChatMessage* newest = list.newest();
    if (newest && newest->role == MessageRole::Assistant && newest->streaming)
        list.update(list.size() - 1, [&](ChatMessage& m) { m.text += event.delta; });
    else
        appendStreaming(list, m_uuids(), MessageRole::Assistant, event.delta);
    state.notifyMessages(true);
}

void StreamAssembler::applyThinkingDelta(SessionState& state, const ThinkingDelta& event)
{
    // Has to come before the append: it looks only at the newest message, and once the reasoning
    // is added the answer is no longer that.
    endOpenAssistantSegment(state);
    appendTo(state.messages(), MessageRole::Thinking, event.delta, m_uuids);
    state.notifyMessages(true);
}

void StreamAssembler::applyVerifyDelta(SessionState& state, const VerifyDelta& event)
{
    appendTo(state.messages(), MessageRole::Verify, event.delta, m_uuids);
    state.notifyMessages(true);
}

void StreamAssembler::applyVerifyVerdict(SessionState& state, const VerifyVerdict& event)
{
    MessageList& list = state.messages();
    // A verdict with no streaming verification changes no message. Otherwise clearing the flag
    // makes a later verification delta open a message of its own.
    if (const int verify = list.lastStreaming(MessageRole::Verify); verify >= 0) {
        list.update(verify, [&](ChatMessage& m) {
            m.streaming = false;
            m.verifyAction = event.action;
            m.verifyDeficiency = event.deficiency;
        });
    }
    state.notifyMessages(true);
}

void StreamAssembler::applyAnswerReplace(SessionState& state)
{
    MessageList& list = state.messages();
    if (const int answer = list.lastStreaming(MessageRole::Assistant); answer >= 0)
        list.removeAt(answer);
    state.notifyMessages(true);
}

void StreamAssembler::applyMessageStop(SessionState& state, const MessageStop& event)
{
    MessageList& list = state.messages();
    const bool cancelled = event.stopReason == QStringLiteral("cancelled");

    // Later only the sign of this index is used, to tell whether there was an answer; after the
    // removal below it no longer points at that message.
    const int answer = list.lastStreaming(MessageRole::Assistant);
    if (answer >= 0) {
        // A cancelled answer is kept even when empty, so that a message remains to carry the
        // cancelled mark.
        if (cancelled || !list.at(answer).text.isEmpty()) {
            list.update(answer, [&](ChatMessage& m) {
                m.finalize();
                m.cancelled = cancelled;
                copyTokens(m, event);
            });
        } else {
            list.removeAt(answer);
        }
    }
    // Looked up after the answer is dealt with, because removing it may have shifted the
    // positions.
    if (const int thinking = list.lastStreaming(MessageRole::Thinking); thinking >= 0) {
        list.update(thinking, [&](ChatMessage& m) {
            m.finalize();
            if (cancelled)
                m.cancelled = true;
            // The token counts go to the reasoning only when the stop found no streaming answer.
            if (answer < 0)
                copyTokens(m, event);
        });
    }
    // The answer is over: nothing else of it is still arriving (the verification pass, which
    // follows the stop, ends with its verdict), or the finished turn would keep showing as a
    // streaming one and its activity would never fold.
    finishOpenMessages(list, /*keepVerification=*/true);
    state.notifyMessages(true);
    state.setStreaming(false);
}

void StreamAssembler::endOpenAssistantSegment(SessionState& state)
{
    MessageList& list = state.messages();
    const ChatMessage* newest = list.newest();
    if (!newest || newest->role != MessageRole::Assistant || !newest->streaming)
        return;
    // An empty answer is typically the placeholder opened after a tool call that got no text;
    // removing it leaves no blank message between the tool and what follows.
    if (newest->text.isEmpty())
        list.removeAt(list.size() - 1);
    else
        list.update(list.size() - 1, [](ChatMessage& m) { m.finalize(); });
}

void StreamAssembler::finalizeStaleStreaming(SessionState& state)
{
    // A verification still waiting for its verdict is closed here too, unlike at a message stop.
    finishOpenMessages(state.messages(), /*keepVerification=*/false);
    state.notifyMessages();
}

void StreamAssembler::applyTransportDrop(SessionState& state)
{
    // A drop while idle leaves no notice, and a second report of the same drop adds none, since
    // the first one ends the streaming state.
    if (!state.isStreaming())
        return;
    state.setStreaming(false);
    MessageList& list = state.messages();
    for (int i = list.size() - 1; i >= 0 && list.hasStreaming(); --i) {
        // Nothing is removed in this loop: an empty answer is finalised like the rest, and an open
        // verification as well.
        if (list.at(i).streaming)
            list.update(i, [](ChatMessage& m) { m.finalize(); });
    }
    const AppLocalizations& texts = textsOf(m_texts);
    state.setLastError(texts.chatSystemConnectionLost());
    list.append(ChatMessage(
        m_uuids(), MessageRole::System, { .text = texts.chatSystemConnectionLostMessage() }));
    state.notifyMessages(true);
}

} // namespace orvane
