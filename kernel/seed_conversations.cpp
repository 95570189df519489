/*
 * Fills the store with made-up conversations of a requested length, for accounts that already
 * exist. seedConversations() derives a fixed id from each spec and seeds one random generator from
 * that id, which fill() and the text builders below it then share. Because every choice comes from
 * that one stream, the order and number of draws are part of the result: an extra draw anywhere
 * changes all the text after it. fill() first spreads formulas, tables, code and charts over the
 * answers, then writes prompts and answers in turn, with times from Timeline.
 */
#include "seed_conversations.h"

#include "store.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <numeric>
#include <utility>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Ids of seeded conversations are name-based UUIDs in this namespace.
const QUuid kSeedNamespace(u"6f1d8a52-3c0e-4b7a-9d51-2e8f0b4c7a13"_s);

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

// Per 2,000 messages.
constexpr int kFormulasPer2000 = 200;
constexpr int kTablesPer2000 = 50;
constexpr int kCodeBlocksPer2000 = 50;

// Entries are picked by a draw over the list's size, so adding, removing or moving one changes the
// text of existing seeds; the same holds for the other lists. At least two different topics are
// needed, or the search in fill() for a second one would never end.
const QStringList& topics() {
    static const QStringList list { u"binary search"_s, u"hash tables"_s, u"TCP congestion control"_s,
        u"photosynthesis"_s, u"compound interest"_s, u"the Fourier transform"_s,
        u"garbage collection"_s, u"plate tectonics"_s, u"vaccines"_s, u"public-key cryptography"_s,
        u"the French Revolution"_s, u"gradient descent"_s, u"SQL indexes"_s, u"black holes"_s,
        u"inflation"_s, u"sourdough baking"_s, u"the immune system"_s, u"Bayesian statistics"_s,
        u"container orchestration"_s, u"supply chains"_s, u"quantum entanglement"_s,
        u"Unicode normalisation"_s, u"time zones"_s, u"neural networks"_s, u"climate models"_s,
        u"index funds"_s, u"the Roman road network"_s, u"compilers"_s, u"B-trees"_s,
        u"language learning"_s };
    return list;
}

// Needs at least two forms, because fill() always moves on to a different one.
const QStringList& promptForms() {
    static const QStringList list { u"Can you explain %1 to me?"_s,
        u"What are the main ideas behind %1?"_s, u"Give me a short overview of %1."_s,
        u"How would you teach %1 to a beginner?"_s,
        u"What is a common misconception about %1?"_s,
        u"Compare %1 with %2 in a few paragraphs."_s,
        u"I'm reading about %1. What should I look at next?"_s,
        u"Could you go deeper into the part about %1?"_s,
        u"Thanks! And how does that relate to %2?"_s,
        u"Summarise what we said about %1 so far."_s,
        u"What are the trade-offs when working with %1?"_s,
        u"Is there a simple example that shows %1 in practice?"_s };
    return list;
}

// paragraph() takes up to six different sentences, so the list must not shrink below that.
const QStringList& sentences() {
    static const QStringList list {
        u"At its core, %1 is about turning a hard question into a sequence of easier ones."_s,
        u"Most explanations of %1 start with the simplest case and build up from there."_s,
        u"A useful way to think about %1 is to ask what stays the same while everything else changes."_s,
        u"In practice, %1 matters most when the inputs grow large or the stakes get high."_s,
        u"People often confuse %1 with %2, but the two answer different questions."_s,
        u"The history of %1 is a good reminder that simple ideas can take decades to settle."_s,
        u"If you only remember one thing about %1, remember where its assumptions stop holding."_s,
        u"There are **three** parts worth separating: the model, the measurement and the mistakes."_s,
        u"A small worked example usually does more than a page of definitions."_s,
        u"It helps to write the steps down, because the order of operations is easy to get wrong."_s,
        u"The same pattern shows up again in %2, which is why the two are often taught together."_s,
        u"Experts disagree on the details, but the broad picture is *well established*."_s,
        u"When something goes wrong with %1, the cause is rarely where the symptom appears."_s,
        u"You can check your understanding by predicting the result before you compute it."_s,
        u"None of this requires advanced tools; a notebook and some patience are enough."_s,
        u"The trade-off is usually between speed now and flexibility later."_s,
        u"For %1, the edge cases are where most of the interesting behaviour lives."_s,
        u"Textbooks tend to skip the messy parts, but real systems are built around them."_s,
    };
    return list;
}

const QStringList& inlineFormulas() {
    static const QStringList list { u"$a^2 + b^2 = c^2$"_s, u"$e^{i\\pi} + 1 = 0$"_s,
        u"$O(n \\log n)$"_s, u"$\\frac{d}{dx} x^n = n x^{n-1}$"_s,
        u"$A = P\\left(1 + \\frac{r}{n}\\right)^{nt}$"_s, u"$\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1$"_s,
        u"$\\sigma^2 = \\mathbb{E}[X^2] - \\mathbb{E}[X]^2$"_s, u"$\\det(A - \\lambda I) = 0$"_s,
        u"$\\theta_{t+1} = \\theta_t - \\eta \\nabla L(\\theta_t)$"_s, u"$E = mc^2$"_s };
    return list;
}

const QStringList& displayFormulas() {
    static const QStringList list { u"$$\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}$$"_s,
        u"$$\\int_0^1 x^2 \\, dx = \\frac{1}{3}$$"_s,
        u"$$\\hat{f}(\\xi) = \\int_{-\\infty}^{\\infty} f(x)\\, e^{-2\\pi i x \\xi} \\, dx$$"_s,
        u"$$P(A \\mid B) = \\frac{P(B \\mid A)\\, P(A)}{P(B)}$$"_s,
        u"$$\\nabla \\cdot \\mathbf{E} = \\frac{\\rho}{\\varepsilon_0}$$"_s,
        u"$$f(x) = \\frac{1}{\\sigma\\sqrt{2\\pi}} \\exp\\left(-\\frac{(x-\\mu)^2}{2\\sigma^2}\\right)$$"_s };
    return list;
}

QString table(QRandomGenerator& random, const QString& topic) {
    QString out = u"Here is a comparison for %1:\n\n| Aspect | Option A | Option B |\n|---|---|---|\n"_s
                      .arg(topic);
    static const QStringList aspects { u"Speed"_s, u"Memory"_s, u"Cost"_s, u"Accuracy"_s,
        u"Ease of use"_s, u"Maturity"_s, u"Risk"_s };
    static const QStringList ratings { u"low"_s, u"medium"_s, u"high"_s, u"very high"_s,
        u"depends"_s };
    // Gives 3 to 5 rows. An aspect is the row number plus 0 or 1, so neighbouring rows may name
    // the same one: row 0 with 1 added and row 1 with 0 added both give "Memory".
    const int rows = 3 + random.bounded(3);
    for (int row = 0; row < rows; ++row)
        out += u"| %1 | %2 | %3 |\n"_s.arg(aspects[(row + random.bounded(2)) % aspects.size()],
            ratings[random.bounded(ratings.size())], ratings[random.bounded(ratings.size())]);
    // The blank line ends the Markdown table; without it the next paragraph would be read as
    // another row.
    return out + u"\n"_s;
}

// Draws nothing from the generator: the index alone picks the block and wraps around after six, so
// index 7 shows the C++ one again.
QString codeBlock(int index) {
    static const QStringList blocks {
        u"```python\ndef binary_search(items, target):\n    lo, hi = 0, len(items) - 1\n"
        "    while lo <= hi:\n        mid = (lo + hi) // 2\n        if items[mid] == target:\n"
        "            return mid\n        if items[mid] < target:\n            lo = mid + 1\n"
        "        else:\n            hi = mid - 1\n    return -1\n```"_s,
        u"```cpp\n#include <vector>\n\nint sum(const std::vector<int>& values)\n{\n"
        "    int total = 0;\n    for (int v : values)\n        total += v;\n    return total;\n}\n```"_s,
        u"```javascript\nfunction debounce(fn, ms) {\n  let timer = null;\n"
        "  return (...args) => {\n    clearTimeout(timer);\n"
        "    timer = setTimeout(() => fn(...args), ms);\n  };\n}\n```"_s,
        u"```sql\nCREATE INDEX orders_by_customer ON orders (customer_id, created_at);\n\n"
        "SELECT customer_id, COUNT(*) AS orders\nFROM orders\nWHERE created_at >= '2026-01-01'\n"
        "GROUP BY customer_id\nORDER BY orders DESC\nLIMIT 10;\n```"_s,
        u"```bash\nmkdir -p build\ncmake -S . -B build -G Ninja\ncmake --build build\n"
        "ctest --test-dir build --output-on-failure\n```"_s,
        u"```rust\nfn gcd(a: u64, b: u64) -> u64 {\n    if b == 0 { a } else { gcd(b, a % b) }\n}\n```"_s,
    };
    return u"A short example:\n\n"_s + blocks[index % blocks.size()] + u"\n\n"_s;
}

// A chart in a "visualpackage" fence, as the demo's "/chart" answer carries one: made-up figures
// for the topic, as bars or a line.
QString chart(QRandomGenerator& random, const QString& visualId, const QString& topic, int number) {
    QJsonArray labels;
    QJsonArray values;
    // Gives 4 to 8 points with values from 10 to 199. Labels and values grow together, so each bar
    // or point has its label.
    const int points = 4 + random.bounded(5);
    for (int i = 0; i < points; ++i) {
        labels.append(u"P%1"_s.arg(i + 1));
        values.append(10 + random.bounded(190));
    }
    // Charts alternate by number: 0 is drawn as bars, 1 as a line, 2 as bars again.
    const bool line = number % 2 == 1;
    const QJsonObject option {
        { u"xAxis"_s, QJsonObject { { u"type"_s, u"category"_s }, { u"data"_s, labels } } },
        { u"yAxis"_s, QJsonObject { { u"type"_s, u"value"_s } } },
        { u"tooltip"_s, QJsonObject {} },
        { u"series"_s,
            QJsonArray { QJsonObject { { u"type"_s, line ? u"line"_s : u"bar"_s },
                { u"name"_s, topic }, { u"data"_s, values } } } },
    };
    const QJsonObject package { { u"kind"_s, u"echarts_spec"_s }, { u"runtimeVersion"_s, 2 },
        { u"visualId"_s, visualId }, { u"title"_s, u"Figures for %1"_s.arg(topic) },
        { u"estimatedHeight"_s, 300 }, { u"option"_s, option } };
    // The JSON is appended after arg() has run, so a percent sign in it could not be taken for a
    // placeholder. The compact form keeps the package on one line inside the fence.
    return u"Here are the figures for %1 as a chart:\n\n```visualpackage\n"_s.arg(topic)
        + QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact))
        + u"\n```\n\n"_s;
}

// Fills "%1" with the topic and "%2" with another one; a form may use either, both or neither.
QString fillIn(QString form, const QString& topic, const QString& other) {
    // replace() is used because arg() fills the lowest number present: in a form that has only
    // "%2" it would put the topic where the other subject belongs.
    return form.replace(u"%1"_s, topic).replace(u"%2"_s, other);
}

// Draws without memory, so one answer may repeat a sentence; paragraph() avoids that within
// itself.
QString sentence(QRandomGenerator& random, const QString& topic, const QString& other) {
    return fillIn(sentences()[random.bounded(sentences().size())], topic, other);
}

QString paragraph(QRandomGenerator& random, const QString& topic, const QString& other) {
    // Distinct sentences: a partial shuffle of the bank.
    QList<int> order(sentences().size());
    std::iota(order.begin(), order.end(), 0);
    // Gives 3 to 6 sentences.
    const int count = 3 + random.bounded(4);
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        // Places before i are settled, and place i is swapped with itself or a later one. With 18
        // sentences and i at 2 the draw is 0 to 15, which reaches places 2 to 17, so no sentence
        // comes up twice.
        std::swap(order[i], order[i + random.bounded(order.size() - i)]);
        parts.append(fillIn(sentences()[order[i]], topic, other));
    }
    return parts.join(u' ') + u"\n\n"_s;
}

QString list(QRandomGenerator& random, const QString& topic) {
    static const QStringList items { u"start from a concrete example"_s,
        u"name the assumptions out loud"_s, u"check the result against a simple case"_s,
        u"look for the step that does the most work"_s, u"write down what would prove it wrong"_s,
        u"compare with a neighbouring idea"_s };
    QString out = u"A few habits that help with %1:\n\n"_s.arg(topic);
    const bool numbered = random.bounded(2) == 0;
    // Gives 3 to 5 items. Each is drawn on its own over the whole list, so a habit may appear
    // twice.
    const int count = 3 + random.bounded(3);
    for (int i = 0; i < count; ++i)
        out += (numbered ? u"%1. "_s.arg(i + 1) : u"- "_s)
            + items[(i + random.bounded(items.size())) % items.size()] + u"\n"_s;
    return out + u"\n"_s;
}

// What an answer carries besides prose.
struct Extras {
    QList<int> formulas; // formula numbers; every third (from the second) is display math
    int tables = 0;
    // Numbers run through the whole conversation, so successive blocks show different languages.
    QList<int> codeBlocks;
    int chart = -1; // the chart's number, or none
};

// Builds the Markdown in a fixed order: a paragraph, the chart, formulas, tables, code, then
// perhaps a list and more prose. Each part ends with a blank line, so parts can be joined in any
// combination.
QString answer(QRandomGenerator& random, const QString& topic, const QString& other,
    const Extras& extras, const QString& conversationId) {
    QString out = paragraph(random, topic, other);
    // Chart numbers start at 0 and the visible ids at 1. The id uses the first eight characters of
    // the conversation id, giving for example seed-1a2b3c4d-chart-1, and so stays the same when
    // the spec is seeded again.
    if (extras.chart >= 0)
        out += chart(random, u"seed-%1-chart-%2"_s.arg(conversationId.left(8)).arg(extras.chart + 1),
            topic, extras.chart);
    for (const int formula : extras.formulas) {
        // Formulas 1, 4, 7 and so on become display math in a paragraph of their own; the others
        // sit inside a sentence.
        if (formula % 3 == 1) {
            out += u"The relation to keep in mind is\n\n"_s
                + displayFormulas()[formula % displayFormulas().size()]
                + u"\n\nwhich says more than it seems at first.\n\n"_s;
        } else {
            // arg() with three texts fills all places in one pass, so the inserted text is not
            // searched for placeholders.
            out += u"%1 For instance, %2 is the kind of identity that keeps coming back. %3\n\n"_s
                       .arg(sentence(random, topic, other),
                           inlineFormulas()[formula % inlineFormulas().size()],
                           sentence(random, topic, other));
        }
    }
    for (int i = 0; i < extras.tables; ++i)
        out += table(random, topic);
    for (const int code : extras.codeBlocks)
        out += codeBlock(code);
    // One answer in four gets a list.
    if (random.bounded(4) == 0)
        out += list(random, topic);
    // Adds 0 to 2 closing paragraphs.
    const int more = random.bounded(3);
    for (int i = 0; i < more; ++i)
        out += paragraph(random, topic, other);
    // Takes off the blank lines the last part left behind.
    return out.trimmed();
}

// How many of something `per2000` messages give for `messages`, rounded, at least one when
// there is an answer to put it in.
int scaled(int per2000, int messages, int answers) {
    if (answers == 0)
        return 0;
    // Adding 1000 before dividing by 2000 rounds to the nearest whole. For 300 messages, 200 per
    // 2,000 gives 61000 / 2000 = 30, and 50 gives 16000 / 2000 = 8. For 10 messages 50 gives 0,
    // which is raised to 1.
    return std::max(1, (messages * per2000 + 1000) / 2000);
}

// Spreads `count` items evenly over `answers` answers: item → answer index.
int slot(int item, int count, int answers) {
    // Puts each item in the middle of its share. With 8 items over 150 answers, item 0 lands on
    // 150 / 16 = 9, item 1 on 450 / 16 = 28 and item 7 on 2250 / 16 = 140. For an item below count
    // the result stays below answers. The count must not be 0; callers loop up to it, so no call
    // is made then.
    return static_cast<int>((2LL * item + 1) * answers / (2LL * count));
}

// Everything that tells two specs apart goes into the name, and the occurrence separates identical
// ones. The address is lower-cased so that its spelling does not change the id.
QString seedId(const SeedConversationSpec& spec, int occurrence) {
    QString name = u"%1\n%2\n%3\n%4"_s.arg(spec.email.toLower())
                       .arg(spec.messages)
                       .arg(spec.title)
                       .arg(occurrence);
    // Conversations without charts keep the ids they always had.
    if (spec.charts > 0)
        name += u"\ncharts %1"_s.arg(spec.charts);
    // A version 5 UUID is a hash of namespace and name, so the same spec gives the same id in
    // every run.
    return QUuid::createUuidV5(kSeedNamespace, name).toString(QUuid::WithoutBraces);
}

// Random, unlike the conversation ids: seeding again gives the same text but new entry ids.
QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// When the exchanges of a conversation happen: spread over up to two weeks before now, at most
// six hours apart, the last one a few minutes ago.
struct Timeline {
    // Members are initialised in the order declared here, so gap is set before exchanges. That is
    // why the constructor works out the number of exchanges twice and does not read the member.
    qint64 gap = 0;
    qint64 end = 0;
    int exchanges = 0;

    // Needs at least one message, since the two weeks are divided by the number of exchanges. 300
    // messages make 150 exchanges about 134 minutes apart; 10 make 5, whose 67 hours are cut to 6.
    // The floor of two minutes leaves room for an answer, which comes less than a minute after its
    // prompt. Above 20,160 messages that floor applies and the span grows past two weeks.
    Timeline(int messages, qint64 nowMs)
        : gap(std::clamp<qint64>(14 * kDayMs / ((messages + 1) / 2), 2 * kMinuteMs, 6 * kHourMs))
        , end(nowMs - 5 * kMinuteMs)
        , exchanges((messages + 1) / 2) { }

    // Counts back from the end: the last exchange falls on end itself, and with 5 exchanges six
    // hours apart the first is 24 hours earlier.
    [[nodiscard]] qint64 asked(int exchange) const {
        return end - static_cast<qint64>(exchanges - 1 - exchange) * gap;
    }
};

// Writes the transcript; returns the first prompt and the time of the last message.
std::pair<QString, qint64> fill(KernelStore& store, const QString& conversationId, int messages,
    int charts, QRandomGenerator& random, const Timeline& timeline) {
    // An odd number of messages ends on a prompt without an answer: 5 messages make 3 exchanges
    // but 2 answers. Only assistant entries look into extras, so the index stays within it.
    const int answers = messages / 2;
    QList<Extras> extras(answers);
    const int formulas = scaled(kFormulasPer2000, messages, answers);
    // Counts are fixed before any text is drawn, so this step uses nothing from the generator.
    for (int i = 0; i < formulas; ++i)
        extras[slot(i, formulas, answers)].formulas.append(i);
    const int tables = scaled(kTablesPer2000, messages, answers);
    for (int i = 0; i < tables; ++i)
        ++extras[slot(i, tables, answers)].tables;
    const int codeBlocks = scaled(kCodeBlocksPer2000, messages, answers);
    for (int i = 0; i < codeBlocks; ++i)
        extras[slot(i, codeBlocks, answers)].codeBlocks.append(i);
    // The number of charts is taken as asked, without scaling. With no more charts than answers,
    // slot() gives each a different one, which matters because an answer holds a single chart.
    for (int i = 0; i < charts; ++i)
        extras[slot(i, charts, answers)].chart = i;

    QString parent, firstPrompt;
    qsizetype promptForm = random.bounded(promptForms().size());
    qint64 lastMs = 0;
    QString topic = topics()[random.bounded(topics().size())];
    // Only a starting value; the first prompt draws a different subject before it is used.
    QString other = topic;
    for (int index = 0; index < messages; ++index) {
        const int exchange = index / 2;
        const bool user = index % 2 == 0;
        EntryRecord entry;
        entry.uuid = newUuid();
        entry.conversationId = conversationId;
        entry.parentUuid = parent;
        entry.type = user ? u"user"_s : u"assistant"_s;
        const qint64 asked = timeline.asked(exchange);
        // An answer follows its prompt by 20 to just under 60 seconds. That is less than the
        // smallest gap, so times rise through the whole transcript, and the last one still lies in
        // the past because the timeline ends five minutes before now.
        entry.timestampMs = user ? asked : asked + 20000 + random.bounded(40000);
        lastMs = entry.timestampMs;
        if (user) {
            // Conversations drift: now and then the subject changes.
            if (exchange > 0 && random.bounded(5) == 0)
                topic = topics()[random.bounded(topics().size())];
            // The answer talks about what its prompt named.
            do
                other = topics()[random.bounded(topics().size())];
            while (other == topic);
            // Never the same form twice in a row.
            promptForm = (promptForm + 1 + random.bounded(promptForms().size() - 1))
                % promptForms().size();
            // The form has just moved on by 1 to 11 places out of 12, never by 0 or a full round,
            // which is what rules out a repeat.
            const QString text = fillIn(promptForms()[promptForm], topic, other);
            if (firstPrompt.isNull())
                firstPrompt = text;
            entry.message = QJsonObject { { u"role"_s, u"user"_s }, { u"content"_s, text } };
        } else {
            // topic and other still hold what the prompt before used, so question and answer
            // match.
            entry.message = assistantMessage(answer(random, topic, other, extras[exchange], conversationId));
        }
        // Entries go in oldest first, each naming the one before as its parent, which makes a
        // single unbranched chain. The first has a null parent.
        store.appendEntry(entry);
        parent = entry.uuid;
    }
    return { firstPrompt, lastMs };
}

} // namespace

// Handles the specs in order and stops at the first that fails, with the reason in error.
// Conversations finished before that stay in the store, since each is committed on its own.
std::optional<QList<SeededConversation>> seedConversations(KernelStore& store,
    const QList<SeedConversationSpec>& specs, qint64 nowMs, QString& error) {
    QList<SeededConversation> out;
    QHash<QString, int> occurrences;
    for (const SeedConversationSpec& spec : specs) {
        const auto identity = store.identityByEmail(spec.email);
        if (!identity) {
            error = u"--seed-conversation: no account %1 (the demo accounts need --seed-demo)"_s
                        .arg(spec.email);
            return std::nullopt;
        }
        // Holds the same fields that seedId() uses. If one were missing, a different spec could
        // raise the count and so change this one's id.
        const QString key = u"%1:%2:%3:%4"_s.arg(spec.email.toLower())
                                .arg(spec.messages)
                                .arg(spec.charts)
                                .arg(spec.title);
        // A new key starts at 0, so giving the same spec twice yields occurrences 0 and 1 and
        // therefore two conversations.
        const QString id = seedId(spec, occurrences[key]++);
        // The same spec gives the same text, whatever else is on the command line.
        const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256);
        // The first four bytes of the digest form the seed, highest byte first. The cast to uchar
        // comes first because a byte of 0x80 or more in a signed char would become negative and
        // set all the higher bits.
        QRandomGenerator random(
            static_cast<quint32>(static_cast<uchar>(digest[0])) << 24
            | static_cast<quint32>(static_cast<uchar>(digest[1])) << 16
            | static_cast<quint32>(static_cast<uchar>(digest[2])) << 8
            | static_cast<quint32>(static_cast<uchar>(digest[3])));

        store.beginBatch();
        // Ids repeat from run to run, so an earlier seeding of the same spec has to go before the
        // insert. Text added to that conversation since then goes with it.
        store.purgeConversation(id);
        ConversationRecord record;
        record.id = id;
        record.identityId = identity->id;
        record.tenantId = identity->tenantId;
        record.title = spec.title;
        const Timeline timeline(spec.messages, nowMs);
        // Both times start at the first prompt; the time of the last entry is known only once
        // fill() has run and is then passed to touchConversation().
        record.createdMs = record.lastSeenMs = timeline.asked(0);
        if (!store.insertConversation(record)) {
            // The batch opened above is closed on this path too, before returning.
            store.commitBatch();
            error = u"--seed-conversation: could not create %1"_s.arg(id);
            return std::nullopt;
        }
        const auto [firstPrompt, lastMs] = fill(store, id, spec.messages, spec.charts, random, timeline);
        // Keeps at most 200 characters of the prompt.
        store.touchConversation(id, lastMs, firstPrompt.left(200));
        store.commitBatch();
        // The record was inserted without a message count, so it is brought up to date after the
        // entries are in.
        store.refreshMessageCount(id);
        // Reports the address as the account holds it, which may differ in case from the one in
        // the spec.
        out.append(SeededConversation { id, identity->email, spec.messages, spec.title, spec.charts });
    }
    return out;
}

} // namespace kernel
