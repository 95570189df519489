/*
 * Checks the functions that turn chat messages into the words and groups shown in bubbles. They
 * cover timestamps, statistics, fold titles, tool activity, grouping of tool calls and the
 * handling of visual packages. The small helpers build messages with just the fields a case needs,
 * and "now" is passed in where a result depends on it, so most results do not hang on the real
 * clock. initTestCase() fixes the time zone before the data tables are built, and the local dates
 * in those tables rely on that.
 */
#include "bubble_texts.h"
#include "chat/domain/chat_message.h"
#include "richtext/visuals/visual_package.h"
#include "tool_activity.h"
#include "visual_error.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace orvane;
using namespace orvane::bubbles;

namespace {

// Read in the zone set by initTestCase(), so it must be called after that has run.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// By default a finished call. Both flags false means still running; `errored` alone means failed.
ChatMessagePtr tool(const QString& id, const QString& name, bool completed = true, bool errored = false)
{
    return std::make_shared<ChatMessage>(id, MessageRole::Tool,
        ChatMessageOptions { .toolCompleted = completed, .toolErrored = errored, .toolName = name });
}

ChatMessagePtr plain(const QString& id, MessageRole role)
{
    return std::make_shared<ChatMessage>(id, role, ChatMessageOptions { .text = u"x"_s });
}

/// A finished message that streamed from `start` for `seconds`, with the given token counts.
ChatMessage finished(qint64 ms, std::optional<qint64> prompt, std::optional<qint64> completion)
{
    ChatMessage m(u"a"_s, MessageRole::Assistant);
    m.startedAt = local(2026, 3, 1, 10, 0);
    // The end is derived from the start, so the duration is exactly `ms` and the date chosen above
    // does not affect the statistics.
    m.finishedAt = m.startedAt->addMSecs(ms);
    // An empty optional leaves the count unknown, which is not the same as a count of zero.
    m.promptTokens = prompt;
    m.completionTokens = completion;
    return m;
}

// Writes a chip as id and count, such as "3×3", so a whole grouping can be compared as one list of
// strings.
QStringList titlesOf(const std::vector<ToolChip>& chips)
{
    QStringList out;
    for (const auto& chip : chips)
        out << chip.message->id + u'×' + QString::number(chip.count);
    return out;
}

} // namespace

class TestBubbleLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A zone east of UTC, so that a UTC time near midnight falls on the next local day.
        qputenv("TZ", "Asia/Shanghai");
        // The C library keeps the zone it has read; tzset() makes it read TZ again, so that local
        // times do not follow the machine's own zone.
        tzset();
    }

    void timestamp_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // A fixed "now" for the rows below. The same day shows only the time, the same year adds
        // month and day, and another year adds the year.
        const QDateTime now = local(2026, 12, 15, 18, 30);
        QTest::newRow("same day") << local(2026, 12, 15, 7, 5) << now << u"07:05"_s;
        QTest::newRow("midnight, same day") << local(2026, 12, 15, 0, 0) << now << u"00:00"_s;
        QTest::newRow("yesterday") << local(2026, 12, 14, 23, 59) << now << u"12-14 23:59"_s;
        QTest::newRow("same year, padded month and day") << local(2026, 1, 2, 3, 4) << now << u"01-02 03:04"_s;
        // Exactly one year earlier: month, day and time all match, so only the year can tell them
        // apart.
        QTest::newRow("last year") << local(2025, 12, 15, 18, 30) << now << u"2025-12-15 18:30"_s;
        QTest::newRow("year not padded") << local(987, 6, 7, 8, 9) << now << u"987-06-07 08:09"_s;
        // Shanghai is eight hours ahead, so 02:30 UTC reads 10:30 on the same day.
        QTest::newRow("UTC shown in local time") << QDateTime(QDate(2026, 12, 15), QTime(2, 30), Qt::UTC) << now << u"10:30"_s;
        // 20:00 UTC on the 14th is 04:00 on the 15th. The day must be compared after conversion:
        // compared in UTC, both times would be on the 14th and the date would be left out.
        QTest::newRow("UTC evening is next local day")
            << QDateTime(QDate(2026, 12, 14), QTime(20, 0), Qt::UTC) << local(2026, 12, 14, 12, 0) << u"12-15 04:00"_s;
    }
    void timestamp()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(formatBubbleTimestamp(time, now), expected);
    }

    void statsLabel_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QVariant>("prompt");
        QTest::addColumn<QVariant>("completion");
        QTest::addColumn<QString>("expected");
        // 300 tokens over 12 seconds give 25.0 per second.
        QTest::newRow("all figures") << qint64(12'000) << QVariant(850) << QVariant(300) << u"12s · 850 in · 300 out · 25.0 tok/s"_s;
        // The speed uses the whole seconds that are shown: 300 / 12 is 25.0, while 300 / 12.999
        // would show 23.1.
        QTest::newRow("seconds truncated") << qint64(12'999) << QVariant(850) << QVariant(300) << u"12s · 850 in · 300 out · 25.0 tok/s"_s;
        // 900 ms is zero whole seconds, so there is nothing to divide by and the speed is left
        // out.
        QTest::newRow("under a second: no speed") << qint64(900) << QVariant() << QVariant(40) << u"0s · 40 out"_s;
        QTest::newRow("prompt only") << qint64(3'000) << QVariant(10) << QVariant() << u"3s · 10 in"_s;
        // 10 / 3 is 3.33, shown as 3.3.
        QTest::newRow("one decimal") << qint64(3'000) << QVariant() << QVariant(10) << u"3s · 10 out · 3.3 tok/s"_s;
        // A duration alone is not enough for a label.
        QTest::newRow("no counts: none") << qint64(3'000) << QVariant() << QVariant() << QString();
    }
    void statsLabel()
    {
        QFETCH(qint64, ms);
        QFETCH(QVariant, prompt);
        QFETCH(QVariant, completion);
        QFETCH(QString, expected);
        // An invalid QVariant in the table stands for an unknown count and becomes an empty
        // optional.
        const auto count = [](const QVariant& v) { return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt; };
        QCOMPARE(bubbles::statsLabel(finished(ms, count(prompt), count(completion))).value_or(QString()), expected);
    }

    void statsNeedStartAndEnd()
    {
        // Duration and counts would be enough for a label, so the start time removed next is the
        // only reason for none.
        ChatMessage m = finished(5000, 1, 2);
        m.startedAt.reset();
        QVERIFY(!bubbles::statsLabel(m));
    }

    void progressAndClock()
    {
        ChatMessage m(u"a"_s, MessageRole::Assistant, { .streaming = true });
        // The start time was set when the streaming message was constructed. Measuring from it
        // keeps the elapsed time exact, whatever the real clock says.
        const QDateTime start = *m.startedAt;
        // Nothing yet: no label rather than "0s · 0 chars".
        QVERIFY(!progressLabel(m, start));
        m.text = u"abcd"_s;
        // 2,500 ms is cut to 2s, and four characters are estimated as one token.
        QCOMPARE(*progressLabel(m, start.addMSecs(2'500)), u"2s · 4 chars · ~1 tok"_s);
        m.text = u"héllo 😀"_s; // 7 characters, the emoji one of them
        // Seven characters give about two tokens, so the estimate at four characters per token is
        // not rounded down.
        QCOMPARE(*progressLabel(m, start), u"0s · 7 chars · ~2 tok"_s);
        // With text but no start time there is still no progress label.
        m.startedAt.reset();
        QVERIFY(!progressLabel(m, start));

        const QDateTime now = local(2026, 12, 15, 18, 0);
        ChatMessage done(u"b"_s, MessageRole::Assistant, { .createdAt = local(2026, 12, 15, 9, 0) });
        QCOMPARE(*clockLabel(done, now), u"09:00"_s);
        // Once set, the finish time takes the place of the creation time in the clock label.
        done.finishedAt = local(2026, 12, 15, 9, 1);
        QCOMPARE(*clockLabel(done, now), u"09:01"_s);
        // With neither time there is no clock label.
        QVERIFY(!clockLabel(ChatMessage(u"c"_s, MessageRole::System), now));
    }

    void foldTitles()
    {
        ChatMessage thinking(u"t"_s, MessageRole::Thinking, { .streaming = true, .text = u"abcdef"_s });
        QCOMPARE(reasoningTitle(thinking, thinking.startedAt->addSecs(3)),
            u"Reasoning  (3s · 6 chars · ~2 tok, streaming…)"_s);
        // Without a start time only the elapsed seconds drop out; the character count and token
        // estimate stay.
        thinking.startedAt.reset();
        QCOMPARE(reasoningTitle(thinking, QDateTime::currentDateTime()), u"Reasoning  (6 chars · ~2 tok, streaming…)"_s);
        // The token estimate and the streaming note belong to a running message. A finished one
        // without statistics keeps just its character count.
        thinking.streaming = false;
        QCOMPARE(reasoningTitle(thinking, QDateTime::currentDateTime()), u"Reasoning  (6 chars)"_s);
        // Real statistics replace the character count: 8 tokens over 4 seconds give 2.0 per
        // second.
        ChatMessage withStats = finished(4000, std::nullopt, 8);
        // finished() makes an assistant message, so the role is changed for the reasoning title.
        withStats.role = MessageRole::Thinking;
        QCOMPARE(reasoningTitle(withStats, QDateTime::currentDateTime()), u"Reasoning  (4s · 8 out · 2.0 tok/s)"_s);
    }

    void verifyTitle_data()
    {
        QTest::addColumn<QVariant>("action");
        QTest::addColumn<QVariant>("deficiency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pass") << QVariant(u"pass"_s) << QVariant() << u"Verified  ✓"_s;
        QTest::newRow("revise with reason") << QVariant(u"revise"_s) << QVariant(u"missing units"_s) << u"Verified  — missing units"_s;
        // An empty reason counts as no reason, so the sign is shown instead of a dash with nothing
        // after it.
        QTest::newRow("revise without reason") << QVariant(u"revise"_s) << QVariant(QString()) << u"Verified  ↻"_s;
        QTest::newRow("no verdict yet") << QVariant() << QVariant() << u"Verifying…"_s;
        // An unknown verdict reads as still verifying, and its reason is not shown.
        QTest::newRow("unknown verdict") << QVariant(u"escalate"_s) << QVariant(u"x"_s) << u"Verifying…"_s;
    }
    void verifyTitle()
    {
        QFETCH(QVariant, action);
        QFETCH(QVariant, deficiency);
        QFETCH(QString, expected);
        ChatMessage m(u"v"_s, MessageRole::Verify);
        // The field stays unset when the table has no value, so "no verdict" is tested and not an
        // empty verdict.
        if (action.isValid())
            m.verifyAction = action.toString();
        if (deficiency.isValid())
            m.verifyDeficiency = deficiency.toString();
        QCOMPARE(bubbles::verifyTitle(m), expected);
    }

    void foldOpenState()
    {
        // An empty first argument means the user has not chosen; then either streaming or the hint
        // is enough to open the fold.
        QCOMPARE(foldOpen(std::nullopt, true, false), true);
        QCOMPARE(foldOpen(std::nullopt, false, false), false);
        QCOMPARE(foldOpen(std::nullopt, false, true), true);
        // The user's choice beats streaming and the hint.
        QCOMPARE(foldOpen(false, true, true), false);
        QCOMPARE(foldOpen(true, false, false), true);
    }

    void toolDoing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<QString>("expected");
        const QString long100 = QString(100, u'q');
        QTest::newRow("web search") << u"web_search"_s << QVariantMap { { u"query"_s, u"qt 6.4"_s } } << u"Searching: qt 6.4"_s;
        // The tool is recognised as a search by the end of its longer name. Only the query is cut
        // to 80, not the "Searching: " before it.
        QTest::newRow("mcp search, cut at 80") << u"mcp__docs__search"_s << QVariantMap { { u"query"_s, long100 } }
                                               << u"Searching: "_s + QString(80, u'q') + u'…';
        QTest::newRow("exactly 80 kept") << u"web_search"_s << QVariantMap { { u"query"_s, QString(80, u'q') } }
                                         << u"Searching: "_s + QString(80, u'q');
        QTest::newRow("fetch, any case") << u"WebFetch"_s << QVariantMap { { u"url"_s, u"https://a.example"_s } } << u"Fetching: https://a.example"_s;
        QTest::newRow("mcp fetch") << u"x__fetch_content"_s << QVariantMap { { u"url"_s, u"u"_s } } << u"Fetching: u"_s;
        QTest::newRow("read") << u"Read"_s << QVariantMap { { u"file_path"_s, u"/etc/hosts"_s } } << u"Reading: /etc/hosts"_s;
        // Without a path, the first text value in key order is shown with no verb in front.
        QTest::newRow("read without path falls to generic")
            << u"read"_s << QVariantMap { { u"command"_s, u"cat x"_s }, { u"limit"_s, 4 } } << u"cat x"_s;
        QTest::newRow("write") << u"Write"_s << QVariantMap { { u"file_path"_s, u"a.txt"_s } } << u"Editing: a.txt"_s;
        // For Bash the description is preferred to the command itself.
        QTest::newRow("bash description") << u"Bash"_s << QVariantMap { { u"command"_s, u"ls"_s }, { u"description"_s, u"List files"_s } } << u"Running: List files"_s;
        // An empty description is passed over and the command is used.
        QTest::newRow("bash empty description") << u"Bash"_s << QVariantMap { { u"command"_s, u"ls -la"_s }, { u"description"_s, QString() } } << u"Running: ls -la"_s;
        QTest::newRow("grep") << u"Grep"_s << QVariantMap { { u"pattern"_s, u"TODO"_s } } << u"Grepping: TODO"_s;
        QTest::newRow("glob") << u"Glob"_s << QVariantMap { { u"pattern"_s, u"**/*.qml"_s } } << u"Globbing: **/*.qml"_s;
        // Keys are tried in order: "a" is a number and "b" is empty, so "c" gives the line.
        QTest::newRow("generic skips non-text") << u"calc"_s << QVariantMap { { u"a"_s, 3 }, { u"b"_s, QString() }, { u"c"_s, u"2+2"_s } } << u"2+2"_s;
        QTest::newRow("nothing to say") << u"calc"_s << QVariantMap { { u"a"_s, 3 } } << QString();
        // Even a known tool gives an empty line when it has no input, and not a bare "Running: ".
        QTest::newRow("no input") << u"Bash"_s << QVariantMap {} << QString();
    }
    void toolDoing()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, input);
        QFETCH(QString, expected);
        QCOMPARE(toolDoingLine(name, input), expected);
    }

    void graphemeCut()
    {
        // A family emoji is one cluster of five code points; "e" and a combining accent are one.
        const QString family = u"👨‍👩‍👧"_s;
        const QString accented = u"e\u0301"_s;
        // Three families cut to two stay whole. Counting code points or UTF-16 units would break
        // the first one apart.
        QCOMPARE(cutGraphemes(family.repeated(3), 2), family.repeated(2) + u'…');
        // Two clusters are exactly the limit, so no ellipsis is added although there are four code
        // points.
        QCOMPARE(cutGraphemes(accented.repeated(2), 2), accented.repeated(2));
        QCOMPARE(cutGraphemes(accented.repeated(3), 2), accented.repeated(2) + u'…');
        QCOMPARE(cutGraphemes(QString(), 80), QString());
    }

    void sameToolGrouping()
    {
        const std::vector<ChatMessagePtr> run { tool(u"1"_s, u"Bash"_s), tool(u"2"_s, u"Bash"_s), tool(u"3"_s, u"Bash"_s),
            tool(u"4"_s, u"Read"_s), tool(u"5"_s, u"Bash"_s) };
        // Only neighbouring calls merge. The first three become one chip that carries the last
        // message, id 3; the Bash after Read starts a chip of its own.
        QCOMPARE(titlesOf(groupSameTool(run)), (QStringList { u"3×3"_s, u"4×1"_s, u"5×1"_s }));
        // Mixed tools show just the count, while one tool used throughout is named with its count.
        QCOMPARE(toolGroupTitle({ run.begin(), run.begin() + 4 }), u"Tool · 4"_s);
        QCOMPARE(toolGroupTitle({ run.begin(), run.begin() + 3 }), u"Tool: Bash ×3"_s);
    }

    void toolGroupStates()
    {
        const auto running = tool(u"r"_s, u"Bash"_s, false, false);
        const auto failed = tool(u"f"_s, u"Bash"_s, false, true);
        const auto done = tool(u"d"_s, u"Read"_s);
        // A call still running hides "tried" until the run settles.
        QCOMPARE(toolGroupState({ failed, running }), ToolGroupState::Running);
        QCOMPARE(toolGroupTitle({ failed, running }), u"Tool: Bash ×2"_s);
        // Once nothing is running, one failure marks the whole group even though the other call
        // succeeded.
        QCOMPARE(toolGroupState({ failed, done }), ToolGroupState::Errored);
        QCOMPARE(toolGroupTitle({ failed, done }), u"Tool · 2 · tried"_s);
        QCOMPARE(toolGroupState({ done }), ToolGroupState::Done);
    }

    void workingFold_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("entries");
        // t thinking, v verify, B/R tool chips (Bash, Read), x a failed Bash, a assistant.
        QTest::newRow("reasoning, two tools, verified") << u"tBRv"_s << u"Reasoning  ·  Tool ×2  ·  Verified"_s
                                                        << QStringList { u"t0×1+"_s, u"B1×1"_s, u"R2×1"_s, u"v3×1+"_s };
        // Three Bash calls become one entry that takes the id of the last, B2.
        QTest::newRow("tools only, same tool grouped") << u"BBB"_s << u"Tool ×3"_s << QStringList { u"B2×3"_s };
        // The summary adds tools across the whole run, 2 + 1 = 3, while the entries stay split
        // where reasoning came between.
        QTest::newRow("streaks split by reasoning") << u"BBtB"_s << u"Reasoning  ·  Tool ×3"_s
                                                    << QStringList { u"B1×2"_s, u"t2×1+"_s, u"B3×1"_s };
        // A failed call still counts as a tool and adds "tried" to the summary.
        QTest::newRow("failed tool") << u"tx"_s << u"Reasoning  ·  Tool ×1  ·  tried"_s << QStringList { u"t0×1+"_s, u"x1×1"_s };
        QTest::newRow("verification only") << u"v"_s << u"Verified"_s << QStringList { u"v0×1+"_s };
    }
    void workingFold()
    {
        QFETCH(QString, shape);
        QFETCH(QString, summary);
        QFETCH(QStringList, entries);
        std::vector<ChatMessagePtr> messages;
        for (int i = 0; i < shape.size(); ++i) {
            // The position makes ids unique: "BBtB" gives B0, B1, t2 and B3.
            const QString id = shape.at(i) + QString::number(i);
            switch (shape.at(i).unicode()) {
            case 't':
                messages.push_back(plain(id, MessageRole::Thinking));
                break;
            case 'v':
                messages.push_back(plain(id, MessageRole::Verify));
                break;
            case 'B':
                messages.push_back(tool(id, u"Bash"_s));
                break;
            case 'R':
                messages.push_back(tool(id, u"Read"_s));
                break;
            case 'x':
                // Not completed but errored, the same state a failed call has elsewhere in these
                // tests.
                messages.push_back(tool(id, u"Bash"_s, false, true));
                break;
            }
        }
        QCOMPARE(workingSummary(messages), summary);
        QStringList got;
        for (const auto& e : workingEntries(messages))
            got << e.message->id + u'×' + QString::number(e.count) + (e.expandedHint ? u"+"_s : QString());
        QCOMPARE(got, entries);
    }

    void rejectionMapping_data()
    {
        // The enum passes through the table as an int and is cast back in the test.
        QTest::addColumn<int>("rejection");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        using R = visuals::VisualPackageRejection;
        QTest::newRow("schema") << int(R::schemaInvalid) << u"VisualErrorReason.schemaInvalid"_s << u"Graphic format unrecognised"_s;
        QTest::newRow("kind") << int(R::unsupportedKind) << u"VisualErrorReason.unsupportedKind"_s << u"Graphic type not supported"_s;
        QTest::newRow("runtime") << int(R::runtimeMismatch) << u"VisualErrorReason.runtimeMismatch"_s << u"Graphic uses a newer runtime"_s;
        QTest::newRow("origin") << int(R::forbiddenOrigin) << u"VisualErrorReason.forbiddenOrigin"_s << u"Graphic source not allowed"_s;
    }
    void rejectionMapping()
    {
        QFETCH(int, rejection);
        QFETCH(QString, name);
        QFETCH(QString, title);
        const auto reason = mapRejection(visuals::VisualPackageRejection(rejection));
        QCOMPARE(visualErrorReasonName(reason), name);
        QCOMPARE(visualErrorTitle(reason), title);
        // The details line puts the reason name in front of the free text, so both can be read
        // from one string.
        QCOMPARE(visualErrorDetails(reason, u"boot threw: x"_s), u"reason="_s + name + u" details=boot threw: x"_s);
    }

    void bubbleVisual()
    {
        const QString chart = uR"({"kind":"echarts_spec","runtimeVersion":1,"visualId":"v1","title":"t","estimatedHeight":300,"option":{}})"_s;
        ChatMessage carried(u"t"_s, MessageRole::Tool, { .visualPackageJson = chart });
        // There are three outcomes: empty means no visual, a value with an error means a refused
        // one, and a value without an error carries the package to draw.
        auto visual = bubbleVisualOf(carried);
        QVERIFY(visual && !visual->error);
        QCOMPARE(visual->packageJson, chart);

        // A fence inside the carried text is unwrapped first.
        carried.visualPackageJson = u"```visualpackage\n"_s + chart + u"\n```"_s;
        visual = bubbleVisualOf(carried);
        QVERIFY(visual && !visual->error);
        QCOMPARE(visual->packageJson, chart);

        // A refused package still returns a value, so the bubble can show why. With only "kind"
        // present the answer is unsupportedKind, so the kind is judged before the other fields are
        // required.
        carried.visualPackageJson = uR"({"kind":"svg"})"_s;
        visual = bubbleVisualOf(carried);
        QVERIFY(visual && visual->error);
        QCOMPARE(*visual->error, VisualErrorReason::unsupportedKind);

        // In an answer the package is found between ordinary words, not only when it is the whole
        // text.
        ChatMessage answer(u"a"_s, MessageRole::Assistant, { .text = u"Here:\n```visualpackage\n"_s + chart + u"\n```\nDone."_s });
        visual = bubbleVisualOf(answer);
        QVERIFY(visual && !visual->error);
        // A fence that does not parse stays ordinary text (the Markdown view shows its card).
        answer.text = u"```visualpackage\nnot json\n```"_s;
        QVERIFY(!bubbleVisualOf(answer));
        answer.text = u"plain"_s;
        QVERIFY(!bubbleVisualOf(answer));
    }
};

QTEST_GUILESS_MAIN(TestBubbleLogic)
#include "tst_bubble_logic.moc"
