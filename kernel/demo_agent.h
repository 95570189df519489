#pragma once

#include "turn_step.h"

namespace kernel {

struct DemoRequest {
    QString sessionId;
    QString text;
    QString locale;
    QString imageMime; // empty without an image
    qsizetype imageBytes = 0;
};

// The deterministic demo agent: maps a user message to the events of one turn. Slash commands
// and keywords select what it shows (see the README section "Local kernel").
class DemoAgent {
public:
    // `benchRate`: content deltas per second of "/bench-stream" (0: no pauses); `benchAnswer`:
    // its text, empty for the built-in one.
    DemoAgent(double tokensPerSecond, double benchRate, const QString& benchAnswer);

    [[nodiscard]] QList<TurnStep> turnFor(const DemoRequest& request) const;
    // Rough token count of a prompt, for usage accounting.
    [[nodiscard]] static int countTokens(const QString& text);

private:
    [[nodiscard]] QList<TurnStep> benchTurn(const QString& sessionId) const;

    int m_tokenDelayMs;
    double m_benchRate;
    QString m_benchAnswer;
};

} // namespace kernel
