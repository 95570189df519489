// What the chat benchmarks ask of the kernel: conversations seeded at start-up
// (--seed-conversation), served like conversations made by real turns, and the "/bench-stream"
// turn that streams a fixed answer (--bench-rate, --bench-answer).

#include "kernel_harness.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

namespace {

// Tally of Markdown constructs in one or more answers. The two kinds of formula are kept apart so
// that a caller can require both to occur, while formulas() gives the sum in which the expected
// totals are stated.
struct Mix {
    int inlineFormulas = 0;
    int displayFormulas = 0;
    int tables = 0;
    int codeBlocks = 0;

    [[nodiscard]] int formulas() const { return inlineFormulas + displayFormulas; }
};

// Counts matches that do not overlap, from left to right. The call to it.next() in the loop header
// is what advances the iterator; its result is dropped, but without it hasNext() would stay true
// for ever.
int countMatches(const QRegularExpression& pattern, const QString& text) {
    int count = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

// Counts the constructs of a Markdown text the way a reader would see them.
Mix mixOf(QString text) {
    // The body may hold line breaks, so a display formula written over several lines counts once.
    static const QRegularExpression display(u"\\$\\$[^$]+\\$\\$"_s);
    // Unlike the display pattern this one stops at a line break, so two lone dollar signs on
    // different lines do not pair up.
    static const QRegularExpression inlineMath(u"\\$[^$\\n]+\\$"_s);
    // A table is recognised by its delimiter row, such as "|---|:---:|", which occurs once per
    // table however many rows follow. Every cell needs at least three dashes.
    static const QRegularExpression tableRule(
        u"^\\|(\\s*:?-{3,}:?\\s*\\|)+\\s*$"_s, QRegularExpression::MultilineOption);
    // Matches the opening and the closing line of a block alike, hence the halving below; an
    // unpaired fence is dropped by the integer division, so three fences give one block.
    static const QRegularExpression fence(u"^```"_s, QRegularExpression::MultilineOption);
    Mix mix;
    mix.displayFormulas = countMatches(display, text);
    // Display formulas have to be gone before inline ones are counted. In "$$a$$ and $b$" the
    // inline pattern would otherwise match "$a$" and then "$ and $", giving 2 instead of 1. The
    // text is passed by value, so the caller's copy keeps its formulas.
    text.remove(display);
    mix.inlineFormulas = countMatches(inlineMath, text);
    mix.tables = countMatches(tableRule, text);
    mix.codeBlocks = countMatches(fence, text) / 2;
    return mix;
}

// Joins the text blocks of an answer in order. A block without a "text" string adds nothing, and
// an entry whose content is a plain string, as in user entries, gives an empty result because it
// is not an array.
QString assistantText(const QJsonObject& entry) {
    QString out;
    for (const QJsonValue& block : entry.value(u"message"_s).toObject().value(u"content"_s).toArray())
        out += block.toObject().value(u"text"_s).toString();
    return out;
}

// The packages of the "visualpackage" fences in a text.
QList<QJsonObject> chartPackagesOf(const QString& text) {
    // The dot does not match a line break, so a package is found only when its JSON stands on a
    // single line between the fences.
    static const QRegularExpression fence(
        u"^```visualpackage\n(.*)\n```$"_s, QRegularExpression::MultilineOption);
    QList<QJsonObject> out;
    // A fence body that is not a JSON object is still appended, as an empty object. It therefore
    // counts as a package, and the caller's check of "kind" fails on it instead of the chart going
    // unnoticed.
    for (auto it = fence.globalMatch(text); it.hasNext();)
        out.append(QJsonDocument::fromJson(it.next().captured(1).toUtf8()).object());
    return out;
}

// Ids from the "seeded conversation <id> …" lines, in order.
QStringList seededIds(const QString& output) {
    // Takes 36 hexadecimal digits and hyphens, the length of a UUID in its usual form. The space
    // after the group makes a longer id fail to match instead of being cut short.
    static const QRegularExpression line(
        u"^seeded conversation ([0-9a-f-]{36}) "_s, QRegularExpression::MultilineOption);
    QStringList ids;
    auto it = line.globalMatch(output);
    while (it.hasNext())
        ids.append(it.next().captured(1));
    return ids;
}

} // namespace

// Each test function runs kernel processes of its own, so no state passes from one to the next.
// The seeding tests take the conversation ids from the start output, read the transcripts back
// over HTTP and examine the Markdown with the helpers above; the streaming tests drive a turn over
// the live socket and compare the joined deltas with the answer. The two transcript readers return
// an empty list when a request fails, which the size checks in the callers then report.
class TestKernelBench : public QObject {
    Q_OBJECT

private:
    // The whole transcript, read newest page first as the chat reads it, returned oldest first.
    QList<QJsonObject> readBackwards(Rest& rest, const QString& token, const QString& id) {
        QList<QJsonObject> out;
        QString cursor;
        // The bound ends the loop should the kernel keep handing out cursors. It is far from
        // normal use: 2000 messages at 100 a page take 20 rounds.
        for (int page = 0; page < 1000; ++page) {
            QString path = u"/v1/sessions/%1/transcript?limit=100&direction=before"_s.arg(id);
            if (!cursor.isEmpty())
                path += u"&cursor="_s + cursor;
            const Reply reply = rest.get(path, token);
            // Pages already gathered are thrown away too, so a failure halfway cannot pass for a
            // shorter conversation.
            if (reply.status != 200)
                return {};
            QList<QJsonObject> entries;
            for (const QJsonValue& v : reply.json.value(u"entries"_s).toArray())
                entries.append(v.toObject());
            // Entries within a page are oldest first, but each further page is older than the
            // last, so it goes in front: pages [3, 4] and [1, 2] become [1, 2, 3, 4].
            out = entries + out;
            cursor = reply.json.value(u"nextCursor"_s).toString();
            // A missing or null nextCursor also reads as an empty string, so either form marks the
            // last page.
            if (cursor.isEmpty())
                break;
        }
        return out;
    }

    // Same paging without the direction parameter: pages arrive oldest first and are simply
    // appended. The result must equal that of readBackwards, which makes each reader a check on
    // the other.
    QList<QJsonObject> readForwards(Rest& rest, const QString& token, const QString& id) {
        QList<QJsonObject> out;
        QString cursor;
        for (int page = 0; page < 1000; ++page) {
            QString path = u"/v1/sessions/%1/transcript?limit=100"_s.arg(id);
            if (!cursor.isEmpty())
                path += u"&cursor="_s + cursor;
            const Reply reply = rest.get(path, token);
            if (reply.status != 200)
                return {};
            for (const QJsonValue& v : reply.json.value(u"entries"_s).toArray())
                out.append(v.toObject());
            cursor = reply.json.value(u"nextCursor"_s).toString();
            if (cursor.isEmpty())
                break;
        }
        return out;
    }

    // Runs "/bench-stream" in a new conversation; returns the events up to message_stop.
    QList<QJsonObject> benchTurn(
        KernelProcess& kernel, const QString& token, const QString& sessionId) {
        Live live;
        if (!live.openAuthed(kernel.wsUrl(), token))
            return {};
        // The session is opened under the id chosen by the caller, who can then read its
        // transcript over HTTP. Waiting for session_ready before sending the input also keeps that
        // event out of the list returned below.
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, sessionId } });
        if (!live.waitFor(u"session_ready"_s))
            return {};
        live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, sessionId },
            { u"text"_s, u"/bench-stream"_s }, { u"messageId"_s, newUuid() } });
        return live.until(u"message_stop"_s, 120000);
    }

private Q_SLOTS:
    // Totals follow the message count with a floor of one: 2000 / 10 = 200 formulas and 2000 / 40
    // = 50 tables, while 2 messages would give none of either and are raised to 1. The first title
    // contains a colon, so it comes back whole only if the option is split at its first two
    // colons.
    void seededConversationsAreServedLikeRealOnes_data() {
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("formulas");
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("codeBlocks");
        // Per 2,000 messages: 200 formulas, 50 tables, 50 code blocks; at least one of each.
        QTest::newRow("2000") << 2000 << u"Long chat: two thousand"_s << 200 << 50 << 50;
        QTest::newRow("20") << 20 << u"Short"_s << 2 << 1 << 1;
        // Entry 20, the last of 21, is a prompt. There are still 10 answers, so the totals equal
        // those of the row with 20 messages.
        QTest::newRow("odd, ends on a prompt") << 21 << u"Odd"_s << 2 << 1 << 1;
        QTest::newRow("one exchange") << 2 << u"Tiny"_s << 1 << 1 << 1;
    }

    void seededConversationsAreServedLikeRealOnes() {
        QFETCH(int, messages);
        QFETCH(QString, title);
        QFETCH(int, formulas);
        QFETCH(int, tables);
        QFETCH(int, codeBlocks);

        KernelProcess kernel;
        // Taken before the kernel starts, so the timestamp check below proves that seeded messages
        // lie in the past and not at the moment of seeding.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // The second conversation belongs to another account. It gives the checks below something
        // that exists but must stay out of the member's list.
        QVERIFY2(kernel.start({ u"--seed-conversation"_s,
                     u"%1:%2:%3"_s.arg(kMemberEmail).arg(messages).arg(title),
                     u"--seed-conversation"_s, kAdminEmail + u":4:Someone else's"_s }),
            qPrintable(kernel.errorOutput()));
        const QStringList ids = seededIds(kernel.startOutput());
        QCOMPARE(ids.size(), 2);
        // Relies on the start output naming the conversations in the order of the options: the
        // member's first, the administrator's second.
        const QString id = ids.first();
        Rest rest(kernel.baseUrl());
        const QString token = rest.token(kMemberEmail);

        // Listed for its owner only, with its title and count.
        const QJsonArray items = rest.get(u"/v1/sessions"_s, token).json.value(u"items"_s).toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject row = items.first().toObject();
        QCOMPARE(row.value(u"sessionId"_s).toString(), id);
        QCOMPARE(row.value(u"title"_s).toString(), title);
        QCOMPARE(row.value(u"messageCount"_s).toInt(), messages);
        QVERIFY(!row.value(u"firstPrompt"_s).toString().isEmpty());
        // The answer is 404 and not 403, so it does not tell the member that the id exists.
        QCOMPARE(rest.get(u"/v1/sessions/"_s + ids.at(1), token).status, 404);

        const QList<QJsonObject> all = readBackwards(rest, token, id);
        QCOMPARE(all.size(), messages);
        // Compares entry by entry, so an entry skipped, repeated or moved at a page boundary in
        // one direction shows up here.
        QCOMPARE(readForwards(rest, token, id), all);

        Mix mix;
        qint64 previousMs = 0;
        for (int i = 0; i < all.size(); ++i) {
            const QJsonObject& entry = all[i];
            // Prompts and answers alternate starting with a prompt, so even indexes are user
            // entries.
            const bool user = i % 2 == 0;
            QCOMPARE(entry.value(u"type"_s).toString(), user ? u"user"_s : u"assistant"_s);
            // The entries form one chain, each naming the one before it. The first has no parent,
            // which reads as an empty string.
            QCOMPARE(entry.value(u"parentUuid"_s).toString(),
                i == 0 ? QString() : all[i - 1].value(u"uuid"_s).toString());
            const qint64 ms = entry.value(u"timestamp"_s).toInteger();
            // Times must rise strictly, so two entries may not share a millisecond. As previousMs
            // starts at 0, a first entry without a timestamp fails as well.
            QVERIFY2(ms > previousMs && ms < before, qPrintable(u"entry %1"_s.arg(i)));
            previousMs = ms;
            // A prompt keeps its content as a plain string, whereas an answer keeps an array of
            // blocks, so the two are read in different ways.
            if (user) {
                QVERIFY(!entry.value(u"message"_s)
                             .toObject()
                             .value(u"content"_s)
                             .toString()
                             .isEmpty());
                continue;
            }
            const QString text = assistantText(entry);
            QVERIFY(text.size() > 100);
            const Mix one = mixOf(text);
            mix.inlineFormulas += one.inlineFormulas;
            mix.displayFormulas += one.displayFormulas;
            mix.tables += one.tables;
            mix.codeBlocks += one.codeBlocks;
        }
        // Only the sum of formulas is fixed by the data row; how it divides into inline and
        // display is left open.
        QCOMPARE(mix.formulas(), formulas);
        QCOMPARE(mix.tables, tables);
        QCOMPARE(mix.codeBlocks, codeBlocks);
        // A single formula can be of one kind only, so both kinds are required from two upwards.
        // The "one exchange" row skips this.
        if (formulas > 1) {
            QVERIFY(mix.inlineFormulas > 0);
            QVERIFY(mix.displayFormulas > 0);
        }
    }

    // Chart answers carry a package the app shows as a chart, each with a visual id of its own,
    // spread over the whole conversation; the plain form of the same spec is another
    // conversation without charts.
    void chartConversationsHoldTheirCharts_data() {
        // The rows cover sparse charts (10 among 1000 answers), a chart in all 3 answers of 6
        // messages, and the smallest conversation that can hold one.
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("charts");
        QTest::newRow("2000 with 10") << 2000 << 10;
        QTest::newRow("a chart in every answer") << 6 << 3;
        QTest::newRow("one") << 2 << 1;
    }

    void chartConversationsHoldTheirCharts() {
        QFETCH(int, messages);
        QFETCH(int, charts);
        KernelProcess kernel;
        // Each arg() fills the lowest placeholder left, so after these two calls %3 remains and
        // takes the chart count when the kernel is started. The outcome has the form
        // EMAIL:2000:10:Charts: seeded, where the last colon belongs to the title.
        const QString spec = u"%1:%2:%3:Charts: seeded"_s.arg(kMemberEmail).arg(messages);
        QVERIFY2(kernel.start({ u"--seed-chart-conversation"_s, spec.arg(charts),
                     u"--seed-conversation"_s,
                     u"%1:%2:Charts: seeded"_s.arg(kMemberEmail).arg(messages) }),
            qPrintable(kernel.errorOutput()));
        const QStringList ids = seededIds(kernel.startOutput());
        QCOMPARE(ids.size(), 2);
        // Account, message count and title are the same for both, so the ids have to differ on
        // account of the charts alone.
        QVERIFY(ids.at(0) != ids.at(1));
        // Finds the chart conversation by the wording of its line, so this test does not depend on
        // which of the two is seeded first.
        const QRegularExpression withCharts(u"^seeded conversation (\\S+) for \\S+: %1 messages, %2 charts, \"Charts: seeded\"$"_s
                                                .arg(messages)
                                                .arg(charts),
            QRegularExpression::MultilineOption);
        // Without a match the captured text is empty, the check below fails, and the start output
        // is printed.
        const QString chartsId = withCharts.match(kernel.startOutput()).captured(1);
        QVERIFY2(ids.contains(chartsId), qPrintable(kernel.startOutput()));
        // With two ids, 1 minus the index of one is the index of the other.
        const QString plainId = ids.at(1 - ids.indexOf(chartsId));
        Rest rest(kernel.baseUrl());
        const QString token = rest.token(kMemberEmail);

        QList<int> chartAnswers;
        QSet<QString> visualIds;
        const QList<QJsonObject> all = readBackwards(rest, token, chartsId);
        QCOMPARE(all.size(), messages);
        // Answers sit at the odd indexes, so i / 2 is the number of the answer counted from 0:
        // entry 1 is answer 0 and entry 1999 is answer 999.
        for (int i = 1; i < all.size(); i += 2) {
            const QList<QJsonObject> packages = chartPackagesOf(assistantText(all[i]));
            // With no more than one package per answer, the number of answers noted in
            // chartAnswers is also the number of charts.
            QVERIFY(packages.size() <= 1);
            if (packages.isEmpty())
                continue;
            const QJsonObject& package = packages.first();
            QCOMPARE(package.value(u"kind"_s).toString(), u"echarts_spec"_s);
            QVERIFY(!package.value(u"title"_s).toString().isEmpty());
            QVERIFY(package.value(u"estimatedHeight"_s).toDouble() > 0);
            QCOMPARE(package.value(u"option"_s).toObject().value(u"series"_s).toArray().size(), 1);
            visualIds.insert(package.value(u"visualId"_s).toString());
            chartAnswers.append(i / 2);
        }
        QCOMPARE(chartAnswers.size(), charts);
        // The set drops duplicates, so its size reaches the chart count only if no two charts
        // share a visual id.
        QCOMPARE(visualIds.size(), charts);
        // Evenly spread: the first and the last within one stretch of the ends.
        const int stretch = (messages / 2) / charts;
        QVERIFY2(chartAnswers.first() < stretch && chartAnswers.last() >= messages / 2 - stretch,
            qPrintable(u"chart answers %1 … %2"_s.arg(chartAnswers.first()).arg(chartAnswers.last())));

        for (const QJsonObject& entry : readBackwards(rest, token, plainId)) {
            if (entry.value(u"type"_s).toString() == u"assistant"_s)
                QVERIFY(chartPackagesOf(assistantText(entry)).isEmpty());
        }
    }

    // The same command line gives the same ids, and a restart puts the conversation back as it
    // was seeded even after turns were added to it.
    void seedingIsRepeatable() {
        QTemporaryDir dir;
        // Both kernels get this list, so they open the same database file. The specification
        // appears twice on purpose: equal ones must still give two conversations.
        const QStringList args { u"--data"_s, dir.filePath(u"kernel.db"_s),
            u"--seed-conversation"_s, kMemberEmail + u":10:Same"_s, u"--seed-conversation"_s,
            kMemberEmail + u":10:Same"_s };
        QStringList firstIds;
        {
            // The inner scope destroys the first kernel before the second one is started on the
            // same database.
            KernelProcess kernel;
            QVERIFY2(kernel.start(args), qPrintable(kernel.errorOutput()));
            firstIds = seededIds(kernel.startOutput());
            QCOMPARE(firstIds.size(), 2);
            QVERIFY(firstIds.at(0) != firstIds.at(1));
            Rest rest(kernel.baseUrl());
            const QString token = rest.token(kMemberEmail);
            // A real turn continues the seeded transcript.
            Live live;
            QVERIFY(live.openAuthed(kernel.wsUrl(), token));
            // The input goes straight to the seeded id, without the start_session that benchTurn
            // sends for a new conversation.
            live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, firstIds.first() },
                { u"text"_s, u"one more question"_s }, { u"messageId"_s, newUuid() } });
            QVERIFY(live.waitFor(u"message_stop"_s));
            // 10 seeded messages plus the prompt and its answer make 12. The count is polled
            // because message_stop may reach the client before the list shows the new total.
            QTRY_COMPARE(rest.get(u"/v1/sessions/"_s + firstIds.first(), token)
                             .json.value(u"messageCount"_s)
                             .toInt(),
                12);
            const QList<QJsonObject> all = readForwards(rest, token, firstIds.first());
            // The seeded entries are 0 to 9, so entry 10 is the new prompt and must name the last
            // seeded entry as its parent.
            QCOMPARE(all.at(10).value(u"parentUuid"_s).toString(),
                all.at(9).value(u"uuid"_s).toString());
        }
        KernelProcess again;
        QVERIFY2(again.start(args), qPrintable(again.errorOutput()));
        // Lists are compared, so the order of the ids has to be the same too.
        QCOMPARE(seededIds(again.startOutput()), firstIds);
        Rest rest(again.baseUrl());
        const QString token = rest.token(kMemberEmail);
        const QJsonArray items = rest.get(u"/v1/sessions"_s, token).json.value(u"items"_s).toArray();
        // Still 2 and not 4: seeding again replaces the conversations in the database instead of
        // adding to them.
        QCOMPARE(items.size(), 2);
        for (const QJsonValue& v : items)
            QCOMPARE(v.toObject().value(u"messageCount"_s).toInt(), 10);
        // The transcript is read as well as the count, so the added turn must be gone from the
        // entries themselves.
        QCOMPARE(readBackwards(rest, token, firstIds.first()).size(), 10);
    }

    // Each row pairs arguments with a fragment of the expected error text. The fragment names the
    // part at fault, so a row cannot pass because some other check stopped the kernel.
    void badOptionsStopTheKernel_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString seed = u"--seed-conversation"_s;
        QTest::newRow("no colons") << QStringList { seed, u"nonsense"_s } << u"EMAIL:MESSAGES:TITLE"_s;
        QTest::newRow("one colon") << QStringList { seed, kMemberEmail + u":10"_s }
                                   << u"EMAIL:MESSAGES:TITLE"_s;
        QTest::newRow("no e-mail") << QStringList { seed, u":10:Title"_s } << u"e-mail"_s;
        QTest::newRow("count not a number")
            << QStringList { seed, kMemberEmail + u":ten:Title"_s } << u"number of messages"_s;
        QTest::newRow("count zero") << QStringList { seed, kMemberEmail + u":0:Title"_s }
                                    << u"number of messages"_s;
        QTest::newRow("count too large")
            << QStringList { seed, kMemberEmail + u":20001:Title"_s } << u"number of messages"_s;
        QTest::newRow("blank title") << QStringList { seed, kMemberEmail + u":10:  "_s }
                                     << u"title"_s;
        QTest::newRow("title too long")
            << QStringList { seed, kMemberEmail + u":10:"_s + QString(201, u'x') } << u"title"_s;
        QTest::newRow("unknown account")
            << QStringList { seed, u"nobody@example.test:10:Title"_s } << u"no account"_s;
        const QString charts = u"--seed-chart-conversation"_s;
        QTest::newRow("charts: no count") << QStringList { charts, kMemberEmail + u":10:Title"_s }
                                          << u"EMAIL:MESSAGES:CHARTS:TITLE"_s;
        QTest::newRow("charts: not a number")
            << QStringList { charts, kMemberEmail + u":10:some:Title"_s } << u"number of charts"_s;
        // 10 messages hold 5 answers, hence the upper limit of 5. The 11 messages in the next row
        // end on a prompt and still hold 5, so 6 charts are refused with the same text.
        QTest::newRow("charts: zero") << QStringList { charts, kMemberEmail + u":10:0:Title"_s }
                                      << u"number of charts must be 1 to 5"_s;
        QTest::newRow("charts: more than answers")
            << QStringList { charts, kMemberEmail + u":11:6:Title"_s }
            << u"number of charts must be 1 to 5"_s;
        // The expected text includes the option name, because the plain form reports its message
        // count in the same words.
        QTest::newRow("charts: bad message count")
            << QStringList { charts, kMemberEmail + u":0:1:Title"_s }
            << u"--seed-chart-conversation: the number of messages"_s;
        QTest::newRow("negative rate") << QStringList { u"--bench-rate"_s, u"-1"_s }
                                       << u"--bench-rate"_s;
        QTest::newRow("rate not a number") << QStringList { u"--bench-rate"_s, u"fast"_s }
                                           << u"--bench-rate"_s;
        QTest::newRow("missing answer file")
            << QStringList { u"--bench-answer"_s, u"/nonexistent/answer.md"_s }
            << u"--bench-answer"_s;
        // This file can be opened but has no content, which is a different error from the missing
        // file above.
        QTest::newRow("empty answer file")
            << QStringList { u"--bench-answer"_s, u"/dev/null"_s } << u"empty"_s;
    }

    // Starts the binary through QProcess, as here the kernel is meant to exit: the exit code and
    // both output streams are needed.
    void badOptionsStopTheKernel() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess process;
        // The leading options are complete, which leaves the appended ones as the cause of the
        // stop. Port 0 lets the system pick a free port.
        process.start(KernelProcess::binary(),
            QStringList { u"--listen"_s, u"127.0.0.1:0"_s, u"--seed-demo"_s,
                u"--demo-password"_s, kDemoPassword, u"--pbkdf2-iterations"_s, u"2000"_s }
                + args);
        // A kernel that accepted the options would keep running and fail here after ten seconds.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // NormalExit rules out a crash, and the code 2 tells a refusal from success.
        QCOMPARE(process.exitCode(), 2);
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        // The options must be refused before the kernel opens its port, not after.
        QVERIFY(!process.readAllStandardOutput().contains("listening on"));
    }

    // Paced at the default rate, from a file with characters outside the BMP: the deltas add
    // up to the file exactly, and the turn ends and is stored as any other.
    void benchStreamSendsTheAnswerFile() {
        QTemporaryDir dir;
        QString answer = u"# Bench 🚀\n\n"_s;
        // One arg() call replaces both places of %1 in the line. The text ends in a line break, so
        // the comparison also covers trailing white space.
        for (int i = 0; i < 40; ++i)
            answer += u"Line %1: 数学 $x^{%1}$ and an emoji 😀 that must not be split.\n"_s.arg(i);
        QFile file(dir.filePath(u"answer.md"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(answer.toUtf8());
        // Closing flushes the text to disk, which must happen before the kernel reads the file.
        file.close();

        KernelProcess kernel;
        QVERIFY2(kernel.start({ u"--bench-answer"_s, file.fileName() }),
            qPrintable(kernel.errorOutput()));
        Rest rest(kernel.baseUrl());
        const QString token = rest.token(kMemberEmail);
        const QString id = newUuid();
        const QList<QJsonObject> events = benchTurn(kernel, token, id);
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().value(u"type"_s).toString(), u"message_stop"_s);
        QCOMPARE(events.last().value(u"stopReason"_s).toString(), u"end_turn"_s);
        QCOMPARE(joinDeltas(events, u"content_delta"_s), answer);
        const QStringList kinds = types(events);
        // Together with the check of the last event this means that the turn consists of deltas
        // followed by one message_stop and nothing else.
        QCOMPARE(kinds.count(u"content_delta"_s), kinds.size() - 1);
        for (const QJsonObject& event : events) {
            const QString delta = event.value(u"delta"_s).toString();
            // size() counts UTF-16 units, so an emoji takes two. The closing message_stop has no
            // delta and reads as empty, which passes both checks.
            QVERIFY(delta.size() <= 11);
            // 😀 is the pair D83D DE00. A delta starting with DE00 would mean that the pair was cut
            // and that neither piece is valid text by itself. The test for empty comes first
            // because front() needs a character.
            QVERIFY(delta.isEmpty() || !delta.front().isLowSurrogate());
        }

        QList<QJsonObject> stored;
        // Each poll reads the transcript again and keeps it, so stored holds the very reading that
        // passed.
        QTRY_VERIFY((stored = readForwards(rest, token, id)).size() == 2);
        QCOMPARE(stored.at(0).value(u"type"_s).toString(), u"user"_s);
        QCOMPARE(stored.at(1).value(u"type"_s).toString(), u"assistant"_s);
        QCOMPARE(assistantText(stored.at(1)), answer);
    }

    // The built-in answer: about 50 KB of mixed Markdown, the same every time.
    void benchStreamBuiltInAnswer() {
        KernelProcess kernel;
        // A rate of 0 is a valid value, unlike the negative one refused above.
        QVERIFY2(kernel.start({ u"--bench-rate"_s, u"0"_s }), qPrintable(kernel.errorOutput()));
        Rest rest(kernel.baseUrl());
        const QString token = rest.token(kMemberEmail);
        const QList<QJsonObject> first = benchTurn(kernel, token, newUuid());
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.last().value(u"stopReason"_s).toString(), u"end_turn"_s);
        const QString answer = joinDeltas(first, u"content_delta"_s);
        // The limits are 49152 and 57344 UTF-16 units; the size in bytes is larger where the text
        // is not plain ASCII.
        QVERIFY2(answer.size() >= 48 * 1024 && answer.size() <= 56 * 1024,
            qPrintable(QString::number(answer.size())));
        // More than 4500 events for at most 57344 units means fewer than 13 units per event on
        // average, so the answer really comes in small pieces.
        QVERIFY(first.size() > 4500);
        const Mix mix = mixOf(answer);
        QVERIFY(mix.inlineFormulas > 0);
        QVERIFY(mix.displayFormulas > 0);
        QVERIFY(mix.tables >= 3);
        QVERIFY(mix.codeBlocks >= 3);
        // The leading line break ties the list markers to the start of a line, so a hyphen inside
        // a sentence does not count.
        QVERIFY(answer.contains(u"\n- "_s));
        QVERIFY(answer.contains(u"\n1. "_s));

        // A new conversation on the same kernel. Only the joined text must be equal; where the
        // deltas are cut may differ.
        const QList<QJsonObject> second = benchTurn(kernel, token, newUuid());
        QCOMPARE(joinDeltas(second, u"content_delta"_s), answer);
    }
};

// Provides a QCoreApplication, which sockets and processes need, without requiring a display. The
// moc output is included after it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestKernelBench)
#include "tst_kernel_bench.moc"
