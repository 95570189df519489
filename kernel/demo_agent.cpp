/*
 * Turns one user message into the ordered list of steps that a scripted chat turn plays back.
 * turnFor picks the flows to show from commands and keywords in the text, and each flow appends
 * its events to a shared Script, which stamps the session id and the pacing delay on them. Flows
 * that need the user add a waiting step whose callback builds the follow-up steps from the answer.
 * Ordinary turns end with a passing verification and message_stop; the error turn ends with its
 * error event, and the benchmark turn bypasses Script to put its deltas on absolute due times.
 */
#include "demo_agent.h"

#include "demo_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Id128 prints a UUID as 32 hex digits without braces or dashes, so the 12 kept are all hex and
// the id is the prefix plus 12 characters. Ids differ from one turn to the next even when the text
// is the same.
QString shortId(const QString& prefix) {
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Splits text into words that keep their trailing whitespace, so joining the pieces gives back the
// exact input: "Hi  there" becomes "Hi  " and "there". The second alternative catches whitespace
// at the very start, which no word precedes. Empty text gives an empty list, and streaming it adds
// no events.
QStringList tokens(const QString& text) {
    static const QRegularExpression pattern(u"\\S+\\s*|\\s+"_s);
    QStringList out;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        out.append(it.next().captured(0));
    return out;
}

// Builds the step list of one turn, pacing streamed tokens at the configured rate.
class Script {
public:
    Script(QString sessionId, int tokenDelayMs)
        : m_sid(std::move(sessionId))
        , m_delay(tokenDelayMs) { }

    // A negative delayMs means the normal token pace. At 20 tokens per second that is 50 ms, while
    // a tool result passing 150 waits 150 ms. An object that already names a session keeps its own
    // id.
    void event(QJsonObject object, int delayMs = -1) {
        if (!object.contains(u"sessionId"_s))
            object.insert(u"sessionId"_s, m_sid);
        // Explicit pauses (a tool "working") scale away with an unthrottled stream.
        const int delay = delayMs < 0 || m_delay == 0 ? m_delay : delayMs;
        m_steps.append(TurnStep::sending(std::move(object), delay));
    }
    void stream(const QString& type, const QString& text) {
        for (const QString& token : tokens(text))
            event(QJsonObject { { u"type"_s, type }, { u"delta"_s, token } });
    }
    void thinking(const QString& text) { stream(u"thinking_delta"_s, text); }
    void content(const QString& text) { stream(u"content_delta"_s, text); }
    void verifyPass() {
        stream(u"verify_delta"_s, u"Checking the answer against the question… it holds up."_s);
        event(QJsonObject { { u"type"_s, u"verify_verdict"_s }, { u"action"_s, u"pass"_s } });
    }
    void stop() {
        event(QJsonObject { { u"type"_s, u"message_stop"_s }, { u"stopReason"_s, u"end_turn"_s } });
    }
    // Queues a step that depends on the user's reply. The requestId must equal the one in the
    // request event sent just before, since that is what ties an answer to this step.
    void wait(TurnStep::Kind kind, const QString& requestId,
        std::function<QList<TurnStep>(const QJsonObject&)> then) {
        TurnStep step;
        step.kind = kind;
        step.requestId = requestId;
        step.then = std::move(then);
        m_steps.append(std::move(step));
    }
    // An empty script with the same session and pace, so a callback can build follow-up steps
    // without repeating those already queued.
    [[nodiscard]] Script sub() const { return Script(m_sid, m_delay); }
    [[nodiscard]] const QString& sid() const { return m_sid; }
    [[nodiscard]] QList<TurnStep> steps() const { return m_steps; }

private:
    QString m_sid;
    int m_delay;
    QList<TurnStep> m_steps;
};

// Emits a call and its successful result, tied together by one toolUseId. An empty visualPackage
// leaves the key out of the result altogether rather than sending an empty string.
void toolRun(Script& s, const QString& toolName, const QJsonObject& input,
    const QString& description, const QJsonValue& content,
    const QString& visualPackage = QString()) {
    const QString toolUseId = shortId(u"toolu_"_s);
    s.event(QJsonObject { { u"type"_s, u"tool_call"_s }, { u"toolUseId"_s, toolUseId },
        { u"toolName"_s, toolName }, { u"input"_s, input } });
    QJsonObject result { { u"type"_s, u"tool_result"_s }, { u"toolUseId"_s, toolUseId },
        { u"toolName"_s, toolName }, { u"description"_s, description }, { u"content"_s, content },
        { u"isError"_s, false } };
    if (!visualPackage.isEmpty())
        result.insert(u"visualPackage"_s, visualPackage);
    s.event(result, 150);
}

void permissionFlow(Script& s) {
    s.content(u"I'll save a short note for you. Writing files needs your approval.\n\n"_s);
    const QString toolUseId = shortId(u"toolu_"_s);
    const QString requestId = shortId(u"perm_"_s);
    const QJsonObject input { { u"path"_s, u"notes/orvane-demo.md"_s },
        { u"content"_s, u"# Demo note\nWritten by the demo agent."_s } };
    s.event(QJsonObject { { u"type"_s, u"tool_call"_s }, { u"toolUseId"_s, toolUseId },
        { u"toolName"_s, u"write_file"_s }, { u"input"_s, input } });
    s.event(QJsonObject { { u"type"_s, u"permission_request"_s }, { u"requestId"_s, requestId },
        { u"toolName"_s, u"write_file"_s }, { u"input"_s, input } });
    // The callback runs after turnFor has returned and its Script is gone, so it captures a copy,
    // not a reference to s. It returns just the tool result and closing sentence: the verification
    // and message_stop are already queued behind the wait by turnFor.
    const Script base = s.sub();
    s.wait(TurnStep::Kind::WaitPermission, requestId, [base, toolUseId](const QJsonObject& answer) {
        Script out = base.sub();
        // Anything but the exact string "allow" counts as a refusal, including a missing or
        // non-string decision. The same flag drives the description, content, isError and the
        // closing text, so they cannot disagree.
        const bool allowed = answer.value(u"decision"_s).toString() == u"allow"_s;
        out.event(
            QJsonObject { { u"type"_s, u"tool_result"_s }, { u"toolUseId"_s, toolUseId },
                { u"toolName"_s, u"write_file"_s },
                { u"description"_s,
                    allowed ? u"Wrote notes/orvane-demo.md (41 bytes)"_s
                            : u"Permission denied by the user"_s },
                { u"content"_s, allowed ? u"ok"_s : u"denied"_s }, { u"isError"_s, !allowed } },
            100);
        out.content(allowed ? u"Done — the note is saved as `notes/orvane-demo.md`.\n\n"_s
                            : u"Understood — I did not write the file.\n\n"_s);
        return out.steps();
    });
}

void questionFlow(Script& s) {
    const QString requestId = shortId(u"ask_"_s);
    const QJsonArray options {
        QJsonObject { { u"label"_s, u"Bar"_s }, { u"description"_s, u"Compare categories"_s } },
        QJsonObject {
            { u"label"_s, u"Line"_s }, { u"description"_s, u"Show a trend over time"_s } },
        QJsonObject { { u"label"_s, u"Pie"_s }, { u"description"_s, u"Show shares of a whole"_s } },
    };
    const QJsonArray questions {
        QJsonObject { { u"question"_s, u"Which chart type should I draw?"_s },
            { u"header"_s, u"Chart"_s }, { u"options"_s, options }, { u"multiSelect"_s, false } },
        QJsonObject {
            { u"question"_s, u"Anything else I should know?"_s }, { u"header"_s, u"Notes"_s } },
    };
    s.content(u"Before I continue I need one decision from you.\n\n"_s);
    s.event(QJsonObject { { u"type"_s, u"question_request"_s }, { u"requestId"_s, requestId },
        { u"questions"_s, questions } });
    const Script base = s.sub();
    s.wait(TurnStep::Kind::WaitQuestion, requestId, [base](const QJsonObject& answer) {
        Script out = base.sub();
        // A missing "answers" or one that is not an object becomes an empty object here, and so
        // takes the skipped path.
        const QJsonObject answers = answer.value(u"answers"_s).toObject();
        if (answers.isEmpty()) {
            out.content(u"You skipped the question, so I'll go with a bar chart.\n\n"_s);
        } else {
            QString text = u"Thanks! Your answers:\n\n"_s;
            // Both values go into one arg call, which substitutes in a single pass, so a "%2"
            // inside the user's text stays as typed. An answer that is not a string shows as
            // blank.
            for (auto it = answers.begin(); it != answers.end(); ++it)
                text += u"- **%1** %2\n"_s.arg(it.key(), it.value().toString());
            out.content(text + u"\n"_s);
        }
        return out.steps();
    });
}

// Builds a full snapshot of the list, not a change to it. The states match the items by position,
// and a short list is filled up with "pending": { "completed" } marks the first item done and the
// other two pending. The items and active lists must stay the same length.
QJsonObject todos(const QStringList& states) {
    static const QStringList items { u"Collect the figures"_s, u"Draw the chart"_s,
        u"Write the summary"_s };
    static const QStringList active { u"Collecting the figures"_s, u"Drawing the chart"_s,
        u"Writing the summary"_s };
    QJsonArray list;
    for (qsizetype i = 0; i < items.size(); ++i)
        list.append(QJsonObject { { u"content"_s, items[i] },
            { u"status"_s, states.value(i, u"pending"_s) }, { u"activeForm"_s, active[i] } });
    return QJsonObject { { u"type"_s, u"todo_update"_s }, { u"todos"_s, list } };
}

void todoFlow(Script& s) {
    const QString p = u"pending"_s, a = u"in_progress"_s, c = u"completed"_s;
    // Each update finishes one item and starts the next in the same snapshot, so one item at most
    // is in progress at a time.
    s.event(todos({ p, p, p }));
    s.event(todos({ a, p, p }), 200);
    s.content(u"Collected the quarterly figures. "_s);
    s.event(todos({ c, a, p }), 200);
    s.content(u"Drew the chart. "_s);
    s.event(todos({ c, c, a }), 200);
    s.content(u"Wrote the summary.\n\n"_s);
    s.event(todos({ c, c, c }), 200);
}

// Streams a wrong answer on purpose, then a "revise" verdict, then answer_replace ahead of the
// corrected text. The order matters: deltas sent before answer_replace belong to the rejected
// answer, those after it to the new one.
void reviseFlow(Script& s) {
    s.content(u"The capital of Australia is Sydney."_s);
    s.stream(u"verify_delta"_s, u"Checking facts… Sydney is the largest city, not the capital."_s);
    s.event(QJsonObject { { u"type"_s, u"verify_verdict"_s }, { u"action"_s, u"revise"_s },
        { u"deficiency"_s, u"Named the wrong city as the capital."_s } });
    s.event(QJsonObject { { u"type"_s, u"answer_replace"_s } });
    s.content(u"The capital of Australia is **Canberra**; Sydney is its largest city."_s);
}

void mcpFlow(Script& s) {
    auto status = [&](const QString& server, const QString& state, const QString& error) {
        QJsonObject event { { u"type"_s, u"mcp_status"_s }, { u"server"_s, server },
            { u"status"_s, state } };
        if (!error.isEmpty())
            event.insert(u"error"_s, error);
        s.event(event, 100);
    };
    status(u"filesystem"_s, u"connecting"_s, {});
    status(u"filesystem"_s, u"connected"_s, {});
    status(u"calendar"_s, u"failed"_s, u"connection refused"_s);
    s.content(u"MCP servers reported: **filesystem** connected, **calendar** failed.\n\n"_s);
}

void scheduledFlow(Script& s) {
    s.event(QJsonObject { { u"type"_s, u"scheduled_task_completed"_s },
        { u"taskId"_s, shortId(u"task_"_s) }, { u"description"_s, u"Daily summary"_s },
        { u"status"_s, u"ok"_s },
        { u"replyText"_s, u"Your daily summary is ready: 3 new messages."_s } });
    s.content(u"Your scheduled task **Daily summary** has completed.\n\n"_s);
}

// The command must stand as a whole word, so "/chart" is not found in "/toolchart", while the
// keyword matches anywhere, even inside "flowchart". The text is lowercased first, so both
// arguments have to be given in lower case.
bool has(const QString& text, const QString& command, const QString& keyword = QString()) {
    const QString lower = text.toLower();
    if (lower.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).contains(command))
        return true;
    return !keyword.isEmpty() && lower.contains(keyword);
}

} // namespace

// The delay is cut to whole milliseconds: 30 tokens per second gives 33 ms, and rates above 1000
// give 0, the same as no throttling. A rate of zero or less also gives 0, which avoids the
// division.
DemoAgent::DemoAgent(double tokensPerSecond, double benchRate, const QString& benchAnswer)
    : m_tokenDelayMs(tokensPerSecond > 0 ? static_cast<int>(1000.0 / tokensPerSecond) : 0)
    , m_benchRate(benchRate)
    , m_benchAnswer(benchAnswer.isEmpty() ? demo::benchAnswer() : benchAnswer) { }

QList<TurnStep> DemoAgent::benchTurn(const QString& sessionId) const {
    // Deltas of 10 characters (11 where a surrogate pair would be cut), each due at its place on
    // a fixed schedule from the start of the turn; no reasoning and no verification, so that the
    // stream is the answer alone.
    constexpr qsizetype kDeltaLength = 10;
    QList<TurnStep> steps;
    // Room for a partial last delta and the stop step: 25 characters make deltas of 10, 10 and 5
    // plus the stop, which is 25 / 10 + 2 = 4.
    steps.reserve(m_benchAnswer.size() / kDeltaLength + 2);
    qsizetype from = 0;
    qint64 index = 0;
    while (from < m_benchAnswer.size()) {
        qsizetype length = std::min(kDeltaLength, m_benchAnswer.size() - from);
        if (from + length < m_benchAnswer.size() && m_benchAnswer.at(from + length).isLowSurrogate())
            ++length;
        TurnStep step = TurnStep::sending(QJsonObject { { u"type"_s, u"content_delta"_s },
            { u"sessionId"_s, sessionId }, { u"delta"_s, m_benchAnswer.mid(from, length) } });
        // Computed from the index rather than by adding up intervals, so rounding does not build
        // up: at 300 per second the deltas fall due at 0, 3, 6 and 10 ms.
        step.dueMs = m_benchRate > 0 ? static_cast<qint64>(index * 1000.0 / m_benchRate) : 0;
        steps.append(std::move(step));
        from += length;
        ++index;
    }
    TurnStep stop = TurnStep::sending(QJsonObject { { u"type"_s, u"message_stop"_s },
        { u"sessionId"_s, sessionId }, { u"stopReason"_s, u"end_turn"_s } });
    // The stop is due together with the last delta, so it adds no time to the measured stream.
    stop.dueMs = steps.isEmpty() ? 0 : steps.last().dueMs;
    steps.append(std::move(stop));
    return steps;
}

// Uses the same split as streaming, so a run of text without spaces, such as a Chinese sentence,
// counts as one token.
int DemoAgent::countTokens(const QString& text) {
    return static_cast<int>(tokens(text).size());
}

QList<TurnStep> DemoAgent::turnFor(const DemoRequest& request) const {
    Script s(request.sessionId, m_tokenDelayMs);
    const QString& t = request.text;
    // Tested before everything else, so the benchmark stream stays free of other flows even when
    // the message names them too.
    if (has(t, u"/bench-stream"_s))
        return benchTurn(request.sessionId);
    // "/demo" switches on the flows that go through pick. The error, slow and revise flows test
    // the text with has instead, so they have to be asked for by name.
    const bool all = has(t, u"/demo"_s);

    // Returns without verifyPass or stop: the error event is the last step of this turn. It also
    // wins over "/demo" and other commands in the same message.
    if (has(t, u"/error"_s, u"fail please"_s)) {
        s.thinking(u"The user asked me to fail; I'll start and then report an error."_s);
        s.content(u"Let me look that up… "_s);
        s.event(QJsonObject { { u"type"_s, u"error"_s }, { u"code"_s, u"agent_failed"_s },
            { u"kind"_s, u"upstream"_s },
            { u"message"_s, u"The model provider returned an error. Please try again."_s } });
        return s.steps();
    }

    s.thinking(u"Reading the request: \"%1\". Deciding which parts of the demo to show."_s.arg(
        t.left(80)));
    if (!request.imageMime.isEmpty())
        s.content(u"I received an image (%1, %2 bytes).\n\n"_s.arg(request.imageMime)
                      .arg(request.imageBytes));

    bool any = false;
    // Records in any that some flow was chosen, which later suppresses the fallback reply. The
    // flows run in the order of the checks below, not in the order the user typed them.
    auto pick = [&](const QString& command, const QString& keyword = QString()) {
        const bool hit = all || has(t, command, keyword);
        any = any || hit;
        return hit;
    };
    if (pick(u"/mcp"_s))
        mcpFlow(s);
    if (pick(u"/todo"_s, u"to-do"_s))
        todoFlow(s);
    if (pick(u"/markdown"_s, u"markdown"_s) || has(t, u"/math"_s, u"math"_s)) {
        // The math test bypasses pick, so any has to be set by hand; otherwise a message with just
        // "/math" would get the fallback reply as well.
        any = true;
        s.content(demo::markdownTour());
    }
    if (pick(u"/tool"_s, u"search"_s))
        toolRun(s, u"web_search"_s, QJsonObject { { u"query"_s, u"orvane release notes"_s } },
            u"Found 3 results for \"orvane release notes\""_s,
            QJsonArray { u"Release 0.1"_s, u"Release 0.2"_s, u"Roadmap"_s });
    if (pick(u"/toolchart"_s))
        toolRun(s, u"render_chart"_s, QJsonObject { { u"metric"_s, u"weekly visitors"_s } },
            u"Rendered a line chart of weekly visitors"_s, u"chart ready"_s,
            demo::toolChartPackage());
    if (pick(u"/chart"_s, u"chart"_s))
        s.content(demo::chartAnswer());
    // The flows that wait for the user take phrases, not single words, so that an ordinary
    // message mentioning "question" does not leave a turn waiting.
    if (pick(u"/permission"_s, u"ask for permission"_s))
        permissionFlow(s);
    if (pick(u"/question"_s, u"ask me a question"_s))
        questionFlow(s);
    if (pick(u"/scheduled"_s))
        scheduledFlow(s);
    if (has(t, u"/slow"_s)) {
        any = true;
        s.content(demo::longAnswer());
    }
    // Comes after the picked flows, so their output precedes the wrong answer. Returning here
    // skips the fallback, and verifyPass then approves the corrected text.
    if (has(t, u"/verify"_s, u"revise"_s) || has(t, u"/replace"_s)) {
        reviseFlow(s);
        s.verifyPass();
        s.stop();
        return s.steps();
    }
    if (!any) {
        const bool chinese = request.locale.startsWith(u"zh"_s);
        s.content(chinese
                ? u"你说：*%1*\n\n试试 `/demo`、`/markdown`、`/chart`、`/permission` 或 `/question`。"_s
                      .arg(t)
                : u"You said: *%1*\n\nTry `/demo`, `/markdown`, `/chart`, `/permission` "
                  "or `/question` to see more of what I can show."_s.arg(t));
    }
    s.verifyPass();
    s.stop();
    return s.steps();
}

} // namespace kernel
