#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

namespace kernel {

// One step of a running turn: an event to send after a pause, a fault to inject, or a wait for
// the user's answer to a permission request or a question.
struct TurnStep {
    enum class Kind {
        Emit, // send `event` to the connections following the conversation
        Raw, // send `raw` as a text message exactly (malformed input for clients)
        CloseSockets, // drop the connections following the conversation
        InvalidToken, // answer "invalid_token" and close, as on an expired token
        WaitPermission,
        WaitQuestion,
    };

    Kind kind = Kind::Emit;
    int delayMs = 0;
    // When set (>= 0), the step is due this long after the turn started instead of `delayMs`
    // after the previous one: a stream paced against the clock keeps its rate however long
    // each step takes, and catches up in batches when the timer fires late.
    qint64 dueMs = -1;
    QJsonObject event;
    QString raw;
    QString requestId; // for waits; empty waits for any answer of that kind
    // For waits: the steps that follow, given the client's answer event.
    std::function<QList<TurnStep>(const QJsonObject& answer)> then;

    [[nodiscard]] static TurnStep sending(QJsonObject event, int delayMs = 0) {
        TurnStep step;
        step.event = std::move(event);
        step.delayMs = delayMs;
        return step;
    }
};

// The completion tokens `steps` are known to cost: one per reasoning or answer delta, as the
// turn counts them. Steps that follow a wait for the user are not known until the answer.
[[nodiscard]] inline qint64 knownTokenCost(const QList<TurnStep>& steps) {
    qint64 tokens = 0;
    for (const TurnStep& step : steps) {
        const QString type = step.event.value(QLatin1String("type")).toString();
        if (step.kind == TurnStep::Kind::Emit
            && (type == QLatin1String("content_delta") || type == QLatin1String("thinking_delta")))
            ++tokens;
    }
    return tokens;
}

} // namespace kernel
