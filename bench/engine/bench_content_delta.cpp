// Cost per `content_delta` in a short and in a long conversation: decode the socket text, route
// it to its conversation, assemble it into the streaming answer, regroup the display rows and
// publish the row change to the chat screen's list model (DisplayRowsModel). 20,000 deltas into
// one answer per round.

#include "chat/application/chat_event_router.h"
#include "chat/application/display_rows_model.h"
#include "realtime/server_event.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Each round sends this many deltas, so a single delta's cost is an average over the whole run
// rather than one clock reading.
constexpr int kDeltas = 20000;
constexpr int kRounds = 5;

// A conversation of `size` messages: finished turns of question, reasoning, a tool chip and an
// answer, ending with a question and the empty streaming answer the deltas go into.
void fill(SessionState& state, int size)
{
    MessageList& list = state.messages();
    int n = 0;
    const auto id = [&n] { return u"m%1"_s.arg(++n); };
    // The loop stops two short to leave room for the closing question and the streaming answer,
    // and the repeated checks let the last turn break off midway so the total is exactly `size`.
    // For 10 that is two full turns (8) plus 2; for 2000 it is 499 full turns (1996), a question
    // and a reasoning message, plus 2.
    while (list.size() < size - 2) {
        list.append(ChatMessage(id(), MessageRole::User, { .text = u"What is in the log?"_s }));
        if (list.size() < size - 2)
            list.append(ChatMessage(id(), MessageRole::Thinking, { .text = u"Look at it."_s }));
        if (list.size() < size - 2)
            list.append(ChatMessage(id(), MessageRole::Tool,
                { .text = u"Read 2 files"_s, .toolCompleted = true, .toolName = u"read"_s }));
        if (list.size() < size - 2)
            list.append(ChatMessage(id(), MessageRole::Assistant, { .text = u"Two warnings."_s }));
    }
    list.append(ChatMessage(id(), MessageRole::User, { .text = u"And now?"_s }));
    list.append(ChatMessage(id(), MessageRole::Assistant, { .streaming = true }));
    state.notifyMessages();
    state.setStreaming(true);
}

struct Round {
    double microsPerDelta;
    qint64 changedRows;
    int rows;
};

// Builds a fresh conversation and event pipeline for each round, so text piled up by one round's
// deltas can't slow the next. Setup stays outside the timed stretch.
Round runRound(int size, const std::vector<QByteArray>& texts)
{
    std::map<QString, std::unique_ptr<SessionState>> sessions;
    auto& state = *(sessions[u"s1"_s] = std::make_unique<SessionState>(u"s1"_s));
    fill(state, size);

    StreamAssembler assembler(randomUuid, nullptr);
    ToolEventApplier tools(randomUuid, nullptr, assembler);
    ChatEventRouter router(
        {
            .sessionFor = [&](const QString& id) -> SessionState& {
                // An unknown id gets an empty slot from `operator[]`, which is filled before it is
                // dereferenced. The deltas name "s1", so they find the conversation seeded above.
                auto& slot = sessions[id];
                if (!slot)
                    slot = std::make_unique<SessionState>(id);
                return *slot;
            },
            .activeSessionId = [] { return std::optional(u"s1"_s); },
            .applyMcpStatus = nullptr,
            .showNotice = nullptr,
            .sessionResumed = nullptr,
        },
        assembler, tools, randomUuid, nullptr);

    // What a view sees: row operations on the model, never a reset.
    DisplayRowsModel model;
    // Attached after the fill and before the counter is connected, so `changedRows` holds only
    // what the deltas cause.
    model.setSessionState(&state);
    qint64 changedRows = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
        [&changedRows](const QModelIndex& from, const QModelIndex& to) {
            // Both ends of the range are included: a change from row 7 to row 7 counts as 1.
            changedRows += to.row() - from.row() + 1;
        });

    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& text : texts) {
        // Decoding is part of the timed work; `decodeOnly` gives its share separately.
        if (std::optional<ServerEvent> event = decodeServerEvent(text))
            router.handle(*event);
    }
    const qint64 elapsed = timer.nsecsElapsed();
    // The deltas must extend the existing answer, so the message count has to stay at `size`, and
    // the model must agree with the state's rows. Otherwise the timing would describe different
    // work, and the run aborts.
    if (state.messages().size() != size || model.rowCount() != int(state.displayItems().size()))
        qFatal("the deltas did not land in the streaming answer");
    // Nanoseconds to microseconds, then per delta: 40,000,000 ns over 20,000 deltas gives 2.0.
    return { double(elapsed) / 1000.0 / double(texts.size()), changedRows,
        int(state.displayItems().size()) };
}

double decodeOnly(const std::vector<QByteArray>& texts)
{
    QElapsedTimer timer;
    timer.start();
    // Counting the successes uses each result and proves that every text decodes before the rounds
    // rely on it.
    int decoded = 0;
    for (const QByteArray& text : texts)
        decoded += decodeServerEvent(text).has_value();
    const qint64 elapsed = timer.nsecsElapsed();
    if (decoded != int(texts.size()))
        qFatal("a delta failed to decode");
    return double(elapsed) / 1000.0 / double(texts.size());
}

// For comparison: what regrouping the whole conversation would cost on every delta.
double fullRegroup(int size)
{
    SessionState state;
    fill(state, size);
    constexpr int kRepeats = 200;
    QElapsedTimer timer;
    timer.start();
    // The sum keeps the regrouping results in use, and the zero check below catches an empty
    // conversation.
    std::size_t rows = 0;
    for (int i = 0; i < kRepeats; ++i)
        rows += groupForDisplay(state.messages().items()).size();
    const qint64 elapsed = timer.nsecsElapsed();
    if (rows == 0)
        qFatal("no rows");
    return double(elapsed) / 1000.0 / kRepeats;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    // The texts are encoded once, before any clock starts, and shared by all rounds, so building
    // JSON never enters the figures.
    std::vector<QByteArray> texts;
    texts.reserve(kDeltas);
    // Ten pieces used in rotation, so delta 10 is "The " again; a line break and non-ASCII letters
    // each come up in one delta out of ten.
    const QStringList words { u"The "_s, u"log "_s, u"shows "_s, u"two "_s, u"warnings, "_s,
        u"both "_s, u"about "_s, u"disk "_s, u"space.\n"_s, u"Ünïcode "_s };
    for (int i = 0; i < kDeltas; ++i) {
        const QJsonObject event { { u"type"_s, u"content_delta"_s }, { u"sessionId"_s, u"s1"_s },
            { u"delta"_s, words[i % words.size()] } };
        texts.push_back(QJsonDocument(event).toJson(QJsonDocument::Compact));
    }

    out << "content_delta cost, " << kDeltas << " deltas per round, " << kRounds << " rounds\n";
    out << "decode only: " << QString::number(decodeOnly(texts), 'f', 3) << " us/delta\n";

    std::map<int, double> medians;
    for (int size : { 10, 2000 }) {
        std::vector<double> figures;
        out << size << " messages:";
        for (int r = 0; r < kRounds; ++r) {
            const Round round = runRound(size, texts);
            figures.push_back(round.microsPerDelta);
            out << ' ' << QString::number(round.microsPerDelta, 'f', 3);
            // One changed row per delta is the expected case and stays silent; any other total is
            // printed beside the round's time.
            if (round.changedRows != kDeltas)
                out << " (rows changed " << round.changedRows << " times)";
        }
        std::sort(figures.begin(), figures.end());
        // With five sorted figures this is index 2, the middle one, so a single disturbed round
        // doesn't move the result.
        medians[size] = figures[figures.size() / 2];
        out << " us/delta; median " << QString::number(medians[size], 'f', 3) << "\n";
        out.flush();
    }
    out << "for comparison, one full regrouping: 10 messages "
        << QString::number(fullRegroup(10), 'f', 3) << " us, 2000 messages "
        << QString::number(fullRegroup(2000), 'f', 3) << " us\n";
    // A ratio near 1 means the cost of a delta doesn't grow with the conversation's length. The
    // keys must match the sizes looped over above, since `operator[]` would insert 0 for a missing
    // one.
    out << "ratio 2000/10 (medians): " << QString::number(medians[2000] / medians[10], 'f', 2)
        << "\n";
    return 0;
}
