/*
 * Feeds JSON server events through the decoder into a ChatEventRouter and checks what comes out:
 * conversation states, messages, notices and hook calls. A fixture stands in for the chat
 * controller: its hooks create a conversation's state when the router asks for it and record the
 * rest in plain lists. A test builds its own fixture, pushes events with handle() in the order a
 * server would send them, then reads the state back. Conversations are compared as "role:text"
 * outlines, so the expected values rarely depend on generated ids.
 */
#include "chat/application/chat_event_router.h"
#include "chat_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// The arguments of one showNotice call, in the order the hook receives them, so the hook can
// append them as a braced list.
struct Notice {
    QString title;
    QString message;
    NoticeEdge edge;
    std::chrono::milliseconds duration;
};

// The router with the collaborators a chat controller gives it, recording what reaches them.
struct RouterFixture {
    // Each state lives on the heap, so a SessionState reference taken by a test stays valid while
    // later events add other conversations.
    std::map<QString, std::unique_ptr<SessionState>> sessions;
    // Unset means that no conversation is open, which is different from an open one with an empty
    // id.
    std::optional<QString> active;
    QList<McpStatusEvent> mcp;
    QList<Notice> notices;
    QStringList resumed;
    // Members are built in declaration order: the assembler must come before the tools that refer
    // to it, and both before the router. Each countingUuids() call starts a counter of its own, so
    // the three sources can hand out equal ids such as "id1".
    StreamAssembler assembler { test::countingUuids(), nullptr };
    ToolEventApplier tools { test::countingUuids(), nullptr, assembler };
    // hooks() runs while the fixture is still being built. Its lambdas hold `this`, so the
    // containers they use are declared above, and the fixture has to stay at one address.
    ChatEventRouter router { hooks(), assembler, tools, test::countingUuids(), nullptr };

    ChatEventRouterHooks hooks()
    {
        return {
            .sessionFor =
                [this](const QString& id) -> SessionState& {
                // operator[] leaves a null slot for an id not seen before, and the check fills it
                // once. Later lookups return the same state, so sessions.size() tells how many
                // conversations the router has asked for.
                auto& slot = sessions[id];
                if (!slot)
                    slot = std::make_unique<SessionState>(id);
                return *slot;
            },
            .activeSessionId = [this] { return active; },
            .applyMcpStatus = [this](const McpStatusEvent& e) { mcp.append(e); },
            .showNotice =
                [this](const QString& title, const QString& message, NoticeEdge edge,
                    std::chrono::milliseconds duration) {
                    notices.append({ title, message, edge, duration });
                },
            .sessionResumed = [this](const QString& id) { resumed.append(id); },
        };
    }

    // A failed decode ends this helper, not the test that called it: the event is then not routed,
    // and the JSON is printed as the failure message.
    void handle(const char* json)
    {
        const auto event = decodeServerEvent(QByteArray(json));
        QVERIFY2(event.has_value(), json);
        router.handle(*event);
    }

    // at() throws for an unknown id, so looking at a state cannot create one and upset the counts.
    SessionState& state(const QString& id) { return *sessions.at(id); }
};

} // namespace

class TestChatEventRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The open conversation and the one in the event differ on purpose. One session in the map
    // afterwards shows that the delta went by the event's id and that "shown" was never asked for.
    void deltaForUnknownConversationCreatesItsState()
    {
        RouterFixture f;
        f.active = u"shown"_s;
        f.handle(R"({"type":"content_delta","sessionId":"other","delta":"hi"})");
        QCOMPARE(f.sessions.size(), size_t(1));
        QCOMPARE(test::outline(f.state(u"other"_s)), QStringList { u"assistant:hi"_s });
    }

    // Two of the four events carry a session id, "a" and "b", hence two states. The same auth_ack
    // without an id, and the error without one, add none.
    void eventsWithSessionIdCreateStateEvenWhenIgnored()
    {
        RouterFixture f;
        f.handle(R"({"type":"session_ready","sessionId":"a"})");
        f.handle(R"({"type":"auth_ack","tenantId":"t","sessionId":"b"})");
        f.handle(R"({"type":"auth_ack","tenantId":"t"})");
        f.handle(R"({"type":"error","message":"no session"})");
        QCOMPARE(f.sessions.size(), size_t(2));
        QCOMPARE(f.state(u"a"_s).messages().size(), 0);
    }

    void toolCallThenResult()
    {
        RouterFixture f;
        f.handle(R"({"type":"content_delta","sessionId":"s","delta":"Let me look."})");
        f.handle(R"({"type":"tool_call","sessionId":"s","toolUseId":"u1","toolName":"grep","input":{"q":"x"}})");
        // The reference is kept across the next event, whose changes are then read through it.
        SessionState& s = f.state(u"s"_s);
        // The call cuts the answer in two: the text so far, the tool message, and an empty
        // assistant message that can take what the model says next.
        QCOMPARE(test::outline(s),
            (QStringList { u"assistant:Let me look."_s, u"tool:Tool: grep"_s, u"assistant:"_s }));
        QVERIFY(!s.messages().at(0).streaming); // the answer segment was closed
        QVERIFY(s.messages().at(2).streaming); // the placeholder for the rest
        // Remembered to show that the result updates this very message instead of adding or
        // replacing one.
        const QString toolId = s.messages().at(1).id;
        QCOMPARE(s.toolCalls().size(), 1);
        QCOMPARE(s.toolCalls().at(0).value(u"completed"_s).toBool(), false);

        // The result names neither the tool nor a description and refers to the call by toolUseId
        // alone, so the values from the call have to survive.
        f.handle(R"({"type":"tool_result","sessionId":"s","toolUseId":"u1","isError":true,"visualPackage":"{}"})");
        const ChatMessage& tool = s.messages().at(1);
        QCOMPARE(tool.id, toolId);
        QCOMPARE(tool.text, u"Tool: grep"_s); // no description: the old text stays
        QCOMPARE(tool.toolName, std::optional<QString>(u"grep"_s)); // kept from the call
        QVERIFY(tool.toolErrored);
        QVERIFY(!tool.toolCompleted);
        QCOMPARE(tool.toolInput->value(u"q"_s).toString(), u"x"_s);
        QCOMPARE(tool.visualPackageJson, std::optional<QString>(u"{}"_s));
        // The call list is a second record of the same tool use and has to agree with the message:
        // errored, and not completed.
        QCOMPARE(s.toolCalls().at(0).value(u"errored"_s).toBool(), true);
        QCOMPARE(s.toolCalls().at(0).value(u"completed"_s).toBool(), false);
    }

    void resultBeforeCallChangesNothing()
    {
        RouterFixture f;
        // Creates the state first, so the signal spy has an object to watch before the result
        // arrives.
        f.handle(R"({"type":"session_ready","sessionId":"s"})");
        SessionState& s = f.state(u"s"_s);
        QSignalSpy calls(&s, &SessionState::toolCallsChanged);
        f.handle(R"({"type":"tool_result","sessionId":"s","toolUseId":"u1","description":"done"})");
        QCOMPARE(s.messages().size(), 0);
        QCOMPARE(s.toolCalls().size(), 0);
        QCOMPARE(calls.size(), 0);
    }

    void pendingRequestsAndRemoteResolution()
    {
        RouterFixture f;
        f.handle(R"({"type":"permission_request","sessionId":"s","requestId":"r1","toolName":"bash"})");
        f.handle(R"({"type":"permission_request","sessionId":"s","requestId":"r2","toolName":"bash","agentId":"sub"})");
        SessionState& s = f.state(u"s"_s);
        // One permission request is pending at a time: r2 has taken the place of r1.
        QCOMPARE(s.activePermissionRequest()->requestId, u"r2"_s);
        QCOMPARE(s.activePermissionRequest()->agentId, std::optional<QString>(u"sub"_s));

        // Goes straight to the applier, past the router. An id that is not pending must neither
        // clear r2 nor leave a message.
        f.tools.applyPermissionResolved(s, u"r1"_s); // not the pending one
        QVERIFY(s.activePermissionRequest().has_value());
        QCOMPARE(s.messages().size(), 0);

        f.tools.applyPermissionResolved(s, u"r2"_s);
        QVERIFY(!s.activePermissionRequest().has_value());
        QCOMPARE(test::outline(s), QStringList { u"system:Permission resolved on another device"_s });

        f.handle(R"({"type":"question_request","sessionId":"s","requestId":"q","questions":[{"question":"Why?"}]})");
        QCOMPARE(s.activeQuestionRequest()->questions.size(), 1);
    }

    void errorClosesTheTurn()
    {
        RouterFixture f;
        f.handle(R"({"type":"session_ready","sessionId":"s"})");
        SessionState& s = f.state(u"s"_s);
        // An empty streaming answer, as it stands between a question and the first delta.
        s.messages().append(ChatMessage(u"p"_s, MessageRole::Assistant, { .streaming = true }));
        s.notifyMessages();
        s.setStreaming(true);
        f.handle(R"({"type":"error","sessionId":"s","message":"quota","code":"rate_limited"})");
        // The outline covers the whole conversation, so this single line also proves that the
        // empty placeholder is gone. The error code does not appear in the text.
        QCOMPARE(test::outline(s), QStringList { u"system:Error: quota"_s });
        QCOMPARE(s.lastError(), std::optional<QString>(u"quota"_s));
        QVERIFY(!s.isStreaming());
    }

    void todosReplaceTheList()
    {
        RouterFixture f;
        f.handle(R"({"type":"todo_update","sessionId":"s","todos":[{"content":"a"},{"content":"b"}]})");
        QCOMPARE(f.state(u"s"_s).todos().size(), 2);
        f.handle(R"({"type":"todo_update","sessionId":"s"})");
        QCOMPARE(f.state(u"s"_s).todos().size(), 0);
    }

    void resumedAndMcpStatusGoToTheirHooks()
    {
        RouterFixture f;
        f.handle(R"({"type":"session_resumed","sessionId":"s","messageCount":4})");
        f.handle(R"({"type":"mcp_status","sessionId":"m","server":"fs","status":"up"})");
        QCOMPARE(f.resumed, QStringList { u"s"_s });
        QCOMPARE(f.mcp.size(), 1);
        QCOMPARE(f.mcp.at(0).server, u"fs"_s);
        QVERIFY(!f.sessions.count(u"m"_s)); // status is global, not a conversation
    }

    void scheduledTask_data()
    {
        // An empty "active" stands for no conversation open; scheduledTask() then leaves the
        // optional unset.
        QTest::addColumn<QString>("active");
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("messages");

        // The reply is trimmed and becomes an assistant message in the open conversation, while
        // the notice carries the description instead.
        QTest::newRow("ok with reply")
            << u"shown"_s
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Stand-up","status":"ok","replyText":"  Time to meet  ","sessionId":"elsewhere"})"_ba
            << u"Reminder fired: Stand-up"_s << QStringList { u"assistant:Time to meet"_s };
        // Three spaces trim to nothing, so the notice text itself is stored, as a system message.
        QTest::newRow("ok with blank reply")
            << u"shown"_s
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Stand-up","status":"ok","replyText":"   "})"_ba
            << u"Reminder fired: Stand-up"_s
            << QStringList { u"system:Reminder fired: Stand-up"_s };
        // With status "timeout" the reply "x" is dropped, and the status is shown in brackets
        // after the description.
        QTest::newRow("failed")
            << u"shown"_s
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Backup","status":"timeout","replyText":"x"})"_ba
            << u"Reminder failed: Backup (timeout)"_s
            << QStringList { u"system:Reminder failed: Backup (timeout)"_s };
        // The notice still appears, but there is no conversation to write to.
        QTest::newRow("no conversation open")
            << QString()
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Stand-up","status":"ok","replyText":"hi"})"_ba
            << u"Reminder fired: Stand-up"_s << QStringList();
    }

    void scheduledTask()
    {
        QFETCH(QString, active);
        QFETCH(QByteArray, event);
        QFETCH(QString, notice);
        QFETCH(QStringList, messages);

        RouterFixture f;
        // Assigning the empty string would make the optional count as set, and the router would
        // see an open conversation.
        if (!active.isEmpty())
            f.active = active;
        f.handle(event.constData());
        QCOMPARE(f.notices.size(), 1);
        QCOMPARE(f.notices.at(0).title, u"System"_s);
        QCOMPARE(f.notices.at(0).message, notice);
        QCOMPARE(f.notices.at(0).edge, NoticeEdge::Top);
        QCOMPARE(f.notices.at(0).duration, std::chrono::milliseconds(4000));
        QVERIFY(!f.sessions.count(u"elsewhere"_s)); // the event's own session id is not used
        if (active.isEmpty()) {
            // Nothing may be created just to hold the reminder.
            QVERIFY(f.sessions.empty());
            return;
        }
        QCOMPARE(test::outline(f.state(active)), messages);
        // The message arrives complete, so it must not look like an answer still being written.
        QVERIFY(!f.state(active).messages().at(0).streaming);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestChatEventRouter)
#include "tst_chat_event_router.moc"
