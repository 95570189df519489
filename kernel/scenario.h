#pragma once

#include "http_types.h"
#include "turn_step.h"

#include <QJsonArray>
#include <optional>

namespace kernel {

// A scenario file: scripted turns (a user message mapped to an exact event sequence with pauses
// and faults) and REST faults (delays, error answers). Client tests use it to reproduce precise
// situations against the real server. Format: README, "Local kernel".
class Scenario {
public:
    struct RestFault {
        QString method; // empty: any
        QString path; // exact, or a prefix when it ends in "*"
        int delayMs = 0;
        std::optional<HttpReply> reply;
        int remaining = -1; // -1: every time
    };

    [[nodiscard]] bool load(const QString& file, QString& error);
    [[nodiscard]] bool loadJson(const QJsonObject& root, QString& error);

    // The fault for this request, if any; counts it down.
    [[nodiscard]] std::optional<RestFault> takeRestFault(
        const QString& method, const QString& path);
    // The scripted steps for a user message in a conversation, if a rule matches.
    [[nodiscard]] std::optional<QList<TurnStep>> turnFor(
        const QString& text, const QString& sessionId) const;

private:
    struct Rule {
        QString exact;
        QString contains;
        QJsonArray steps;
    };

    QList<Rule> m_rules;
    QList<RestFault> m_restFaults;
};

} // namespace kernel
