/*
 * Drives a chat controller against a loopback WebSocket server and a loopback HTTP server, so the
 * tests see both the frames it sends and the transcript pages it asks for. A conversation test
 * builds its own ChatRig, connects if it needs a live socket, acts on the controller, then plays
 * the server by broadcasting JSON frames. Results that cross a socket arrive through the event
 * loop and are awaited with the QTRY_ macros; plain comparisons check what the controller changes
 * at once. The lifecycle test stands apart and uses only counting callbacks.
 */
#include "chat/application/chat_controller.h"
#include "chat/data/transcript_api.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "platform/preference_store.h"
#include "realtime/mcp_status_controller.h"
#include "support/await.h"
#include "support/test_http_server.h"
#include "support/test_ws_server.h"
#include "transport/tenant_event_dispatcher.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {
// One transcript row as the REST page carries it. Every row gets the same timestamp, so rows
// differ only by uuid, type, text and their place in the array.
QJsonObject entry(const QString& uuid, const QString& type, const QString& text)
{
    return QJsonObject { { u"uuid"_s, uuid }, { u"type"_s, type }, { u"timestamp"_s, 1700000000000.0 }, { u"message"_s, text } };
}

/// The chat engine over a real socket and a real REST server on loopback.
struct ChatRig {
    // Declaration order matters: members are destroyed in reverse, so the chat goes before the
    // transport, API, store and status controller it was built from, and the two servers go last.
    TestWsServer ws;
    TestHttpServer http;
    MemoryPreferenceStore preferences;
    std::unique_ptr<KernelApiHttpClient> client;
    std::unique_ptr<LiveTransport> transport;
    std::unique_ptr<TranscriptApi> api;
    std::unique_ptr<LastSeenStore> lastSeen;
    McpStatusController mcp;
    std::unique_ptr<ChatController> chat;
    // Counter behind the id callback below. It is raised before use, so a rig hands out id-1, id-2
    // and so on, and a new rig starts over.
    int ids = 0;

    ChatRig()
    {
        client = std::make_unique<KernelApiHttpClient>(KernelApiConfig::withBase(http.baseUrl()), [] { return std::optional<QString>(u"tok"_s); });
        transport = std::make_unique<LiveTransport>(KernelApiConfig::withBase(ws.baseUrl()));
        transport->setBackoffBase(std::chrono::seconds(30)); // no reconnect inside a test
        api = std::make_unique<TranscriptApi>(*client);
        lastSeen = std::make_unique<LastSeenStore>(preferences);
        // The id callback captures this, so the rig has to stay at the address where it was built
        // for as long as the chat lives.
        chat = std::make_unique<ChatController>(ChatController::Collaborators { *transport, *api, *lastSeen, mcp,
            {}, [] { return std::optional<QString>(u"en"_s); }, {}, [this] { return u"id-%1"_s.arg(++ids); } });
        chat->onInit();
    }

    // Kept out of the constructor so a test can register pages first, or stay offline on purpose.
    // It waits for Authed rather than for an open socket, so a test starts sending only after the
    // login is through.
    void connect()
    {
        transport->connect(u"tok"_s);
        QTRY_VERIFY(transport->state() == LiveState::Authed);
    }

    void servePage(const QString& sessionId, const QJsonArray& entries, const QString& nextCursor = {})
    {
        QJsonObject body { { u"entries"_s, entries } };
        // Without an older page the key is left out altogether rather than sent as an empty
        // string.
        if (!nextCursor.isEmpty())
            body.insert(u"nextCursor", nextCursor);
        http.onJson(u"/v1/sessions/%1/transcript"_s.arg(sessionId), 200, body);
    }

    // Needs at least one received frame, because last() on an empty Qt list is invalid. A frame
    // just sent may not have arrived yet, so callers first wait on a field that tells it from the
    // frame before.
    QJsonObject lastSent() const { return ws.received.last(); }
};
} // namespace

class TestChatController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no conversation, cancel() returns quietly even though the socket was never connected.
    // Once a conversation is active, the same call offline throws, as
    // unreachableHistoryKeepsRememberedUuid checks.
    void nothingActive()
    {
        ChatRig rig;
        QCOMPARE(rig.chat->activeState(), nullptr);
        rig.chat->sendUserMessage(u"hi"_s); // no conversation: nothing happens
        rig.chat->cancel();
        QCOMPARE(rig.chat->laterUserMessageCount(u"x"_s), 0);
    }

    void sendingTurns()
    {
        ChatRig rig;
        rig.connect();
        const QString id = rig.chat->startNewSession();
        // The id is made on the client, so the conversation is active before the server has seen
        // the start_session frame.
        QCOMPARE(rig.chat->activeSessionId.get(), std::optional<QString>(id));
        QTRY_COMPARE(rig.ws.types().last(), u"start_session"_s);

        rig.chat->sendUserMessage(u"   "_s); // blank, no image: nothing
        QCOMPARE(rig.chat->activeState()->messages().size(), 0);

        rig.chat->sendUserMessage(u"  hello  "_s);
        // Held by reference for the rest of the test: the later look at row 1 sees the text that
        // streaming has added since.
        const MessageList& list = rig.chat->activeState()->messages();
        // Sending adds two rows at once, the user's trimmed text and an assistant row already
        // marked as streaming, before the server has answered anything.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).text, u"hello"_s);
        QVERIFY(list.at(1).streaming);
        QVERIFY(rig.chat->activeState()->isStreaming());
        // Waiting on the type is enough here, because the frame before it was start_session. Once
        // it matches, the other fields belong to the same frame and can be compared directly.
        QTRY_COMPARE(rig.lastSent().value(u"type").toString(), u"user_input"_s);
        QCOMPARE(rig.lastSent().value(u"text").toString(), u"hello"_s);
        QCOMPARE(rig.lastSent().value(u"locale").toString(), u"en"_s);
        // A turn without an image leaves the key out instead of sending an empty array.
        QVERIFY(!rig.lastSent().contains(u"attachments"));

        // The server streams the answer and ends the turn.
        rig.ws.broadcast(uR"({"type":"content_delta","sessionId":"%1","delta":"Hi "})"_s.arg(id));
        rig.ws.broadcast(uR"({"type":"content_delta","sessionId":"%1","delta":"there"})"_s.arg(id));
        rig.ws.broadcast(uR"({"type":"message_stop","sessionId":"%1"})"_s.arg(id));
        // Frames on one socket keep their order, so once message_stop has taken effect both deltas
        // have too: "Hi " and "there" make "Hi there".
        QTRY_VERIFY(!rig.chat->activeState()->isStreaming());
        QCOMPARE(list.at(1).text, u"Hi there"_s);

        // An image alone is sent with empty text and one attachment.
        rig.chat->sendUserMessage(QString(), ImageAttachment(u"image/png"_s, u"AAAA"_s));
        // Waits on the attachment count and not on the type: the previous turn's frame was a
        // user_input as well and would match before the new one arrives.
        QTRY_COMPARE(rig.lastSent().value(u"attachments").toArray().size(), 1);
        QCOMPARE(rig.lastSent().value(u"text").toString(), QString());
    }

    void editingTheFirstOfThreeTurns()
    {
        ChatRig rig;
        rig.connect();
        const QString id = rig.chat->startNewSession();
        QStringList userIds;
        // Each turn adds a user row and an assistant row, so the user rows sit at 0, 2 and 4,
        // which is turn * 2. Every turn is ended before the next begins, which also leaves the
        // conversation idle for the edit.
        for (int turn = 0; turn < 3; ++turn) {
            rig.chat->sendUserMessage(u"question %1"_s.arg(turn));
            userIds << rig.chat->activeState()->messages().at(turn * 2).id;
            rig.ws.broadcast(uR"({"type":"content_delta","sessionId":"%1","delta":"answer"})"_s.arg(id));
            rig.ws.broadcast(uR"({"type":"message_stop","sessionId":"%1"})"_s.arg(id));
            QTRY_VERIFY(!rig.chat->activeState()->isStreaming());
        }
        // Only user rows after the given one count: three questions, the first one asked about,
        // gives 2, although five rows follow it.
        QCOMPARE(rig.chat->laterUserMessageCount(userIds[0]), 2);
        rig.chat->beginEdit(userIds[0]);
        rig.chat->submitEdit(u"better question"_s);
        const MessageList& list = rig.chat->activeState()->messages();
        // Six rows shrink to two: the edit drops everything from the edited question on, then adds
        // the new question and a fresh streaming row.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).text, u"better question"_s);
        // The edited question gets a new id. The frame names the old one as targetId and the new
        // one as newId, so both ends agree on which row replaces which.
        QVERIFY(list.at(0).id != userIds[0]);
        QVERIFY(list.at(1).streaming);
        QTRY_COMPARE(rig.lastSent().value(u"type").toString(), u"edit_user_message"_s);
        QCOMPARE(rig.lastSent().value(u"targetId").toString(), userIds[0]);
        QCOMPARE(rig.lastSent().value(u"newId").toString(), list.at(0).id);

        // While streaming, an edit cannot begin.
        rig.chat->beginEdit(list.at(0).id);
        // No message_stop followed the edit, so its turn is still open and beginEdit() must leave
        // the editing id unset.
        QCOMPARE(rig.chat->editingMessageId.get(), std::nullopt);
    }

    // A connection lost during an answer has to end the streaming state, set the error text and
    // leave exactly one system row, however many closing signals follow.
    void droppedSocketMidTurnNotifiesOnce()
    {
        ChatRig rig;
        rig.connect();
        const QString id = rig.chat->startNewSession();
        rig.chat->sendUserMessage(u"hello"_s);
        rig.ws.broadcast(uR"({"type":"content_delta","sessionId":"%1","delta":"par"})"_s.arg(id));
        // The partial text must have arrived before the sockets are dropped, otherwise the loss
        // might not fall in the middle of an answer.
        QTRY_COMPARE(rig.chat->activeState()->messages().at(1).text, u"par"_s);
        rig.ws.dropAll();
        QTRY_VERIFY(!rig.chat->activeState()->isStreaming());
        // The rig's long backoff keeps the transport from reconnecting, so Closed stays in place
        // long enough to be seen.
        QTRY_COMPARE(rig.chat->connectionState.get(), LiveState::Closed);
        const MessageList& list = rig.chat->activeState()->messages();
        // Counted by role over the whole list, so the check does not depend on where the notice is
        // inserted.
        int notices = 0;
        for (int i = 0; i < list.size(); ++i)
            notices += list.at(i).role == MessageRole::System ? 1 : 0;
        QCOMPARE(notices, 1);
        QCOMPARE(rig.chat->activeState()->lastError(), std::optional<QString>(u"Connection lost mid-response. Try again."_s));
        // A later close of the same transport adds nothing more.
        awaitVoid(rig.transport->close());
        // Nothing is expected to happen, so there is no condition to wait for; the short pause
        // lets queued events run before the second count.
        QTest::qWait(20);
        notices = 0;
        for (int i = 0; i < list.size(); ++i)
            notices += list.at(i).role == MessageRole::System ? 1 : 0;
        QCOMPARE(notices, 1);
    }

    void resumeLoadsLatestAndResumesAfterIt()
    {
        ChatRig rig;
        // The newest page lists its rows newest first, so the answer e2 stands before its question
        // e1. The cursor given here must come back as olderCursor.
        rig.servePage(u"s1"_s, QJsonArray { entry(u"e2"_s, u"assistant"_s, u"answer"_s), entry(u"e1"_s, u"user"_s, u"question"_s) }, u"older"_s);
        rig.connect();
        await(rig.chat->resumeSession(u"s1"_s));
        SessionState* state = rig.chat->activeState();
        // Ends the test here if there is no state, before the pointer is used below.
        QVERIFY(state);
        QCOMPARE(state->messages().size(), 2);
        QCOMPARE(state->olderCursor, std::optional<QString>(u"older"_s));
        QTRY_COMPARE(rig.lastSent().value(u"type").toString(), u"resume_session"_s);
        // The "?" stands in for an unset lastUuid, so a missing value on both sides cannot pass as
        // a match.
        QCOMPARE(rig.lastSent().value(u"afterUuid").toString(), state->lastUuid.value_or(u"?"_s));
        QCOMPARE(rig.lastSeen->read(u"s1"_s), state->lastUuid);
        const auto requests = rig.http.requestsTo(u"/v1/sessions/s1/transcript"_s);
        QCOMPARE(requests.size(), 1);
        // The first page is asked for without a cursor, backwards from the end.
        QCOMPARE(requests[0].query, u"limit=50&direction=before"_s);
    }

    // A click asks for the newest page before the page that shows it is built: the resume that
    // follows, whether the answer is already here or still on its way, asks nothing more and
    // shows it.
    void aResumeAfterAPrefetchTakesItsAnswer_data()
    {
        QTest::addColumn<bool>("waitForThePrefetch");
        QTest::newRow("answer already here") << true;
        QTest::newRow("answer still on its way") << false;
    }
    void aResumeAfterAPrefetchTakesItsAnswer()
    {
        QFETCH(bool, waitForThePrefetch);
        ChatRig rig;
        rig.servePage(u"s1"_s, QJsonArray { entry(u"e2"_s, u"assistant"_s, u"answer"_s), entry(u"e1"_s, u"user"_s, u"question"_s) });
        rig.connect();
        // Created before the prefetch starts, so the finishing signal cannot be missed.
        QSignalSpy prefetched(rig.chat.get(), &ChatController::prefetchFinished);
        rig.chat->prefetchSession(u"s1"_s);
        // Nothing is shown by the prefetch itself.
        QCOMPARE(rig.chat->activeSessionId.get(), std::optional<QString>());
        if (waitForThePrefetch)
            QVERIFY(prefetched.wait());
        const TranscriptPageOutcome opened = await(rig.chat->resumeSession(u"s1"_s));
        QVERIFY(!opened.failure);
        QCOMPARE(rig.chat->activeSessionId.get(), std::optional<QString>(u"s1"_s));
        QCOMPARE(rig.chat->activeState()->messages().size(), 2);
        // One request serves both calls in either row. In the second row the resume joins a
        // request that is still running instead of starting its own.
        QCOMPARE(rig.http.requestsTo(u"/v1/sessions/s1/transcript"_s).size(), 1);
        QTRY_COMPARE(rig.lastSent().value(u"type").toString(), u"resume_session"_s);
        // A later resume (the answer taken) asks again.
        await(rig.chat->resumeSession(u"s1"_s));
        QCOMPARE(rig.http.requestsTo(u"/v1/sessions/s1/transcript"_s).size(), 2);
    }

    // A conversation in mid-answer already holds its live state, so going back to it only changes
    // which one is active.
    void resumingAStreamingConversationNeitherReloadsNorResumes()
    {
        ChatRig rig;
        rig.servePage(u"s1"_s, QJsonArray {});
        rig.connect();
        const QString id = rig.chat->startNewSession();
        rig.chat->sendUserMessage(u"long task"_s);
        await(rig.chat->resumeSession(u"s1"_s)); // switch away
        // The resume frame for s1 must be in before the frames are counted, otherwise it would
        // arrive later and look as if switching back had sent it.
        QTRY_COMPARE(rig.lastSent().value(u"sessionId").toString(), u"s1"_s);
        const int sent = rig.ws.received.size();
        const int loads = rig.http.requests().size();
        await(rig.chat->resumeSession(id)); // back to the one still streaming
        QCOMPARE(rig.chat->activeSessionId.get(), std::optional<QString>(id));
        // Silence has no signal to wait for; the pause gives an unwanted frame or request time to
        // show up in the counts.
        QTest::qWait(50);
        QCOMPARE(rig.ws.received.size(), sent);
        QCOMPARE(rig.http.requests().size(), loads);
    }

    void unreachableHistoryKeepsRememberedUuid()
    {
        ChatRig rig;
        rig.http.onRaw(u"/v1/sessions/s9/transcript"_s, 503, QByteArray(), QByteArray());
        rig.lastSeen->write(u"s9"_s, u"seen-before"_s);
        await(rig.chat->resumeSession(u"s9"_s)); // not connected: the send failure is ignored
        // The 503 leaves the list empty, but lastUuid is still taken from the store, so the place
        // reached earlier is not lost.
        QCOMPARE(rig.chat->activeState()->messages().size(), 0);
        QCOMPARE(rig.chat->activeState()->lastUuid, std::optional<QString>(u"seen-before"_s));
        // Here a conversation is active and the socket is not connected, so cancel() throws,
        // unlike in nothingActive.
        QVERIFY_THROWS_EXCEPTION(TransportNotConnected, rig.chat->cancel());
    }

    void tenantDeltaWithoutDuplicates()
    {
        ChatRig rig;
        rig.connect();
        const QString id = rig.chat->startNewSession();
        rig.chat->sendUserMessage(u"question"_s);
        rig.ws.broadcast(uR"({"type":"content_delta","sessionId":"%1","delta":"the answer"})"_s.arg(id));
        rig.ws.broadcast(uR"({"type":"message_stop","sessionId":"%1"})"_s.arg(id));
        QTRY_VERIFY(!rig.chat->activeState()->isStreaming());
        // Another device's view of the same turn arrives as a transcript delta, plus one new entry.
        rig.servePage(id, QJsonArray { entry(u"e1"_s, u"user"_s, u"question"_s), entry(u"e2"_s, u"assistant"_s, u"the answer"_s), entry(u"e3"_s, u"user"_s, u"from my phone"_s) });
        // Listens on the rig's own transport. The event only says which conversation has grown;
        // applyTenantEvent() gets the session id and fetches the rows over REST.
        TenantEventDispatcher dispatcher(*rig.transport);
        dispatcher.addTranscriptAppendedListener([&](const QString& sessionId, const QString&) { rig.chat->applyTenantEvent(sessionId); });
        dispatcher.start();
        rig.ws.broadcast(uR"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t1","rowId":"e3","sessionId":"%1","op":"INSERT"})"_s.arg(id));
        // The page repeats the question and answer already shown and adds e3, so two rows become
        // three and not five.
        QTRY_COMPARE(rig.chat->activeState()->messages().size(), 3);
        QCOMPARE(rig.chat->activeState()->messages().at(2).text, u"from my phone"_s);
        QCOMPARE(rig.chat->activeState()->lastUuid, std::optional<QString>(u"e3"_s));
        // The same event again brings nothing new (the server answers after e3 with nothing).
        rig.servePage(id, QJsonArray {});
        rig.ws.broadcast(uR"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t1","rowId":"e3","sessionId":"%1","op":"INSERT"})"_s.arg(id));
        // The row count should stay at 3 and so cannot show that the event was handled; the second
        // request can.
        QTRY_COMPARE(rig.http.requestsTo(u"/v1/sessions/%1/transcript"_s.arg(id)).size(), 2);
        // The lastUuid left by the first delta is now the cursor, and no direction is given,
        // unlike for the newest page.
        QCOMPARE(rig.http.requestsTo(u"/v1/sessions/%1/transcript"_s.arg(id)).last().query, u"limit=50&cursor=e3"_s);
        QCOMPARE(rig.chat->activeState()->messages().size(), 3);
    }

    void permissionFlow()
    {
        ChatRig rig;
        rig.connect();
        const QString id = rig.chat->startNewSession();
        rig.chat->sendUserMessage(u"delete the logs"_s);
        rig.ws.broadcast(uR"({"type":"permission_request","sessionId":"%1","requestId":"r1","toolName":"bash","input":{"command":"rm"}})"_s.arg(id));
        QTRY_VERIFY(rig.chat->activeState()->activePermissionRequest().has_value());
        rig.chat->respondPermission(u"r1"_s, u"allow"_s, u"once"_s);
        // The request is cleared locally as soon as the user answers, without waiting for the
        // server.
        QVERIFY(!rig.chat->activeState()->activePermissionRequest());
        QTRY_COMPARE(rig.lastSent().value(u"type").toString(), u"permission_response"_s);
        QCOMPARE(rig.lastSent().value(u"decision").toString(), u"allow"_s);
        QCOMPARE(rig.lastSent().value(u"persistAs").toString(), u"once"_s);

        // An approval answered elsewhere closes the request with a notice.
        rig.ws.broadcast(uR"({"type":"permission_request","sessionId":"%1","requestId":"r2","toolName":"bash","input":{}})"_s.arg(id));
        // The request must be open before it is resolved, or there would be nothing to close.
        QTRY_VERIFY(rig.chat->activeState()->activePermissionRequest().has_value());
        rig.chat->onPermissionResolved(u"r2"_s, id);
        QVERIFY(!rig.chat->activeState()->activePermissionRequest());
        QCOMPARE(rig.chat->activeState()->messages().newest()->text, u"Permission resolved on another device"_s);
    }

    void lifecycle()
    {
        int reconnects = 0;
        int refreshes = 0;
        // The refresh callback checks the order itself: the reconnect must have run first, so on
        // the first return reconnects is 1 while refreshes is still 0.
        LifecycleReconnector reconnector([&] { ++reconnects; }, [&] { QCOMPARE(reconnects, refreshes + 1); ++refreshes; });
        using L = LifecycleReconnector::Lifecycle;
        reconnector.onLifecycle(L::Inactive);
        reconnector.onLifecycle(L::Resumed); // a focus change: nothing
        QCOMPARE(reconnects, 0);
        // Only a return from Hidden reconnects; the earlier Inactive and Resumed pair did not.
        reconnector.onLifecycle(L::Hidden);
        reconnector.onLifecycle(L::Resumed);
        QCOMPARE(reconnects, 1);
        QCOMPARE(refreshes, 1);
        // A second Resumed without another Hidden in between must not reconnect again.
        reconnector.onLifecycle(L::Resumed);
        QCOMPARE(reconnects, 1);
    }
};

// Runs on a QCoreApplication: the sockets need an event loop, but no display.
QTEST_GUILESS_MAIN(TestChatController)
#include "tst_chat_controller.moc"
