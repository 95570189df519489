/*
 * Follows one conversation's live events, printing the answer as it streams and replying to
 * permission and question requests. Answer text goes to standard output, while tool labels, errors
 * and prompts go to standard error; in JSON mode the streamed text and labels are left out.
 * Failures are only recorded in flags, which the owner reads through failed() and lost(). The
 * chat, invocation and state are held by reference and must outlive the printer.
 */
#include "turn_printer.h"
#include "invocation.h"
#include "terminal.h"
#include "texts.h"

#include "chat/application/chat_controller.h"
#include "l10n/app_localizations.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::cli {
using namespace Qt::StringLiterals;

TurnPrinter::TurnPrinter(ChatController& chat, const Invocation& inv, SessionState& state)
    : m_chat(chat)
    , m_inv(inv)
    , m_state(state)
    , m_answers(inv.answers)
{
    connect(&chat.transport(), &LiveTransport::eventReceived, this, [this](const ServerEvent& event) {
        // The transport's signal can carry events of other conversations; those are not printed
        // and do not mark this turn as failed.
        if (sessionIdOf(event) != m_state.sessionId())
            return;
        if (const auto* delta = std::get_if<ContentDelta>(&event)) {
            if (!m_inv.json)
                writeOut(delta->delta);
        } else if (const auto* call = std::get_if<ToolCall>(&event)) {
            // The label is held to one line before the frame is added, so a tool name cannot break
            // out of its brackets.
            if (!m_inv.json)
                writeErr(u"\n[%1]\n"_s.arg(terminalSafe(systemTexts().chatToolCallLabel(call->toolName), true)));
        } else if (std::holds_alternative<AnswerReplace>(event)) {
            if (!m_inv.json)
                writeErr(u"\n[answer replaced]\n"_s);
        } else if (const auto* error = std::get_if<ErrorEvent>(&event)) {
            m_failed = true;
            writeErr(systemTexts().chatSystemError(error->message) + QLatin1Char('\n'));
        }
    });
    connect(&chat.transport(), &LiveTransport::stateChanged, this, [this](LiveState s) {
        // Losing the connection counts as a failure only while the turn runs; after finish() a
        // closing transport is expected.
        if ((s == LiveState::Closed || s == LiveState::Error) && !m_done) {
            m_failed = true;
            m_lost = true;
        }
    });
    connect(&state, &SessionState::activePermissionRequestChanged, this, [this] { answerPermission(); });
    connect(&state, &SessionState::activeQuestionRequestChanged, this, [this] { answerQuestion(); });
}

void TurnPrinter::answerPermission()
{
    const auto& request = m_state.activePermissionRequest();
    // The change signal also fires when a request is cleared, and then there is nothing to answer.
    if (!request)
        return;
    QString policy = m_inv.permission;
    // With no policy given, a person at a terminal is asked; a script has nobody to ask, so the
    // tool is denied.
    if (policy.isEmpty())
        policy = stdinIsTerminal() ? QStringLiteral("ask") : QStringLiteral("deny");
    if (policy == u"ask") {
        // What is asked stands on lines of its own, each made harmless, before the question: a
        // name or input cannot rewrite the line the user answers.
        const QString input = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(request->input)).toJson(QJsonDocument::Compact));
        writeErr(QLatin1Char('\n') + tr(QT_TRANSLATE_NOOP("Cli", "The agent asks to run a tool.")) + QLatin1Char('\n'));
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Tool: %1")).arg(terminalSafe(request->toolName, true)) + QLatin1Char('\n'));
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Input: %1")).arg(terminalSafe(input, true)) + QLatin1Char('\n'));
        const auto choice = prompt(tr(QT_TRANSLATE_NOOP("Cli", "Allow it? [y]es once, [s]ession, [a]lways, [n]o: ")), false);
        // Only the first letter counts, so "Yes" allows once; an empty line, end of input or any
        // other letter denies.
        const QString c = choice.value_or(QString()).trimmed().toLower();
        policy = c.startsWith(u'y') ? u"allow"_s : c.startsWith(u's') ? u"allow-session"_s
            : c.startsWith(u'a')                                      ? u"allow-always"_s
                                                                      : u"deny"_s;
    }
    QString decision = QStringLiteral("allow");
    std::optional<QString> persistAs;
    if (policy == u"allow")
        persistAs = QStringLiteral("once");
    else if (policy == u"allow-session")
        persistAs = QStringLiteral("session");
    else if (policy == u"allow-always")
        persistAs = QStringLiteral("always");
    else
        decision = QStringLiteral("deny");
    // Copied because `request` refers into the session state, which may change while the reply is
    // sent.
    const QString requestId = request->requestId;
    try {
        m_chat.respondPermission(requestId, decision, persistAs);
    } catch (const std::exception&) {
        m_failed = true;
    }
}

void TurnPrinter::answerQuestion()
{
    const auto& request = m_state.activeQuestionRequest();
    if (!request)
        return;
    QMap<QString, QString> answers;
    // Answers are used up in order across requests. With answers A and B, a first request with one
    // question takes A; a second with two questions gets B for its first, and its other question
    // is left out of the reply.
    for (const QVariantMap& question : request->questions) {
        if (m_answers.isEmpty())
            break;
        answers.insert(question.value(QStringLiteral("question")).toString(), m_answers.takeFirst());
    }
    const QString requestId = request->requestId;
    try {
        m_chat.respondQuestion(requestId, answers);
    } catch (const std::exception&) {
        m_failed = true;
    }
}

} // namespace orvane::cli
