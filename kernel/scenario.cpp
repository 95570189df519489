/*
 * Loads a JSON script of canned turns and REST faults and answers lookups against it. load() reads
 * the file and passes the object to loadJson(), which checks entries as it stores them, so the
 * lookups can rely on well-formed steps. turnFor() finds the first rule that fits a user message
 * and builds its steps anew each time, while takeRestFault() finds the first live fault for a
 * request and uses up one of its turns. Order in the script therefore matters in both lists.
 */
#include "scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Replaces every string value "$sessionId" with the conversation's id, at any depth.
QJsonValue substitute(const QJsonValue& value, const QString& sessionId) {
    // Only a string that is the placeholder and nothing else is replaced; "id $sessionId" stays as
    // it is, and so do object keys.
    if (value.isString() && value.toString() == u"$sessionId"_s)
        return sessionId;
    if (value.isObject()) {
        // Changes are made to a local copy, so the rule keeps its placeholder for the next
        // conversation.
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = substitute(*it, sessionId);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = substitute(array[i], sessionId);
        return array;
    }
    return value;
}

// turnFor() does not check steps again. Its last branches take whatever is left over as an unknown
// event or a question wait, so a name added to the lists below also needs a branch there.
bool checkStep(const QJsonValue& value, QString& error) {
    if (!value.isObject()) {
        error = u"every step must be an object"_s;
        return false;
    }
    const QJsonObject step = value.toObject();
    // Counts the kinds present: an event together with a wait gives 2 and a lone "delayMs" gives
    // 0, and both are refused.
    const int kinds = int(step.contains(u"event"_s)) + int(step.contains(u"raw"_s))
        + int(step.contains(u"fault"_s)) + int(step.contains(u"wait"_s));
    if (kinds != 1) {
        error = u"a step needs exactly one of \"event\", \"raw\", \"fault\", \"wait\""_s;
        return false;
    }
    if (step.contains(u"event"_s) && !step.value(u"event"_s).isObject()) {
        error = u"\"event\" must be an object"_s;
        return false;
    }
    static const QStringList faults { u"close"_s, u"malformed"_s, u"unknown_event"_s,
        u"invalid_token"_s };
    if (step.contains(u"fault"_s) && !faults.contains(step.value(u"fault"_s).toString())) {
        error = u"unknown fault %1"_s.arg(step.value(u"fault"_s).toString());
        return false;
    }
    static const QStringList waits { u"permission_response"_s, u"question_response"_s };
    if (step.contains(u"wait"_s) && !waits.contains(step.value(u"wait"_s).toString())) {
        error = u"\"wait\" must be permission_response or question_response"_s;
        return false;
    }
    return true;
}

} // namespace

bool Scenario::load(const QString& file, QString& error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = u"cannot read scenario %1: %2"_s.arg(file, f.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (!doc.isObject()) {
        error = u"scenario %1 is not a JSON object: %2"_s.arg(file, parseError.errorString());
        return false;
    }
    return loadJson(doc.object(), error);
}

// Adds to the rules and faults already held. When it returns false, the entries read before the
// bad one stay in place.
bool Scenario::loadJson(const QJsonObject& root, QString& error) {
    for (const QJsonValue& value : root.value(u"turns"_s).toArray()) {
        const QJsonObject turn = value.toObject();
        Rule rule;
        rule.exact = turn.value(u"match"_s).toString();
        rule.contains = turn.value(u"contains"_s).toString();
        rule.steps = turn.value(u"steps"_s).toArray();
        // An empty "contains" would match every message, because every string contains the empty
        // one. When both are given, turnFor() uses only "match".
        if (rule.exact.isEmpty() && rule.contains.isEmpty()) {
            error = u"a scripted turn needs \"match\" or \"contains\""_s;
            return false;
        }
        for (const QJsonValue& step : rule.steps)
            if (!checkStep(step, error))
                return false;
        m_rules.append(rule);
    }
    for (const QJsonValue& value : root.value(u"rest"_s).toArray()) {
        const QJsonObject object = value.toObject();
        RestFault fault;
        fault.method = object.value(u"method"_s).toString().toUpper();
        fault.path = object.value(u"path"_s).toString();
        fault.delayMs = object.value(u"delayMs"_s).toInt(0);
        // Without "times" the fault never runs out; with 0 it never applies.
        fault.remaining = object.value(u"times"_s).toInt(-1);
        if (fault.path.isEmpty()) {
            error = u"a REST fault needs \"path\""_s;
            return false;
        }
        if (object.contains(u"status"_s)) {
            // toInt() gives 0 for anything that is not a whole number, so a status written as the
            // string "503" fails the range check too.
            const int status = object.value(u"status"_s).toInt();
            if (status < 100 || status > 599) {
                error = u"bad status in REST fault for %1"_s.arg(fault.path);
                return false;
            }
            const QString code = object.value(u"code"_s).toString(u"scripted_error"_s);
            const QString message = object.value(u"message"_s).toString(u"Scripted failure"_s);
            const QString form = object.value(u"envelope"_s).toString(u"nested"_s);
            if (object.contains(u"body"_s)) {
                // A body overrides code, message and envelope. A string is sent byte for byte,
                // which lets a script answer with text that is not JSON; an object or array is
                // written as compact JSON.
                const QJsonValue body = object.value(u"body"_s);
                fault.reply = HttpReply { status,
                    body.isString() ? body.toString().toUtf8()
                                    : QJsonDocument::fromVariant(body.toVariant())
                                          .toJson(QJsonDocument::Compact) };
            } else if (form == u"flat"_s) {
                fault.reply = HttpReply::flatError(status, code, message);
            } else {
                fault.reply = HttpReply::error(status, code, message);
            }
        }
        m_restFaults.append(fault);
    }
    return true;
}

std::optional<Scenario::RestFault> Scenario::takeRestFault(
    const QString& method, const QString& path) {
    // Iterates by reference so that the countdown is kept. Used-up faults are skipped, which lets
    // entries for one path follow each other: a 503 with "times" 1 and then a 500 without it
    // answer 503 once and 500 from then on.
    for (RestFault& fault : m_restFaults) {
        // Script methods were upper-cased on loading, so the method passed in must be upper case
        // to match.
        if (fault.remaining == 0 || (!fault.method.isEmpty() && fault.method != method))
            continue;
        // The star is cut off and the rest compared as a plain prefix: "/v1/sessions*" matches
        // "/v1/sessions" and "/v1/sessions/7", and "*" alone matches every path.
        const bool match = fault.path.endsWith(u'*') ? path.startsWith(fault.path.chopped(1))
                                                     : path == fault.path;
        if (!match)
            continue;
        if (fault.remaining > 0)
            --fault.remaining;
        // A copy made after the countdown, so a fault with "times" 1 comes back with remaining at
        // 0.
        return fault;
    }
    return std::nullopt;
}

std::optional<QList<TurnStep>> Scenario::turnFor(
    const QString& text, const QString& sessionId) const {
    // The first matching rule wins, so narrow rules belong before broad ones. A rule without steps
    // gives an empty list, which differs from the nullopt for no match.
    for (const Rule& rule : m_rules) {
        // "match" is case-sensitive and ignores white space around the message; "contains" ignores
        // case.
        const bool match = rule.exact.isEmpty() ? text.contains(rule.contains, Qt::CaseInsensitive)
                                                : text.trimmed() == rule.exact;
        if (!match)
            continue;
        QList<TurnStep> steps;
        for (const QJsonValue& value : rule.steps) {
            const QJsonObject object = value.toObject();
            TurnStep step;
            step.delayMs = object.value(u"delayMs"_s).toInt(0);
            if (object.contains(u"event"_s)) {
                // Leaves kind at its default, as does the unknown event below.
                step.event = substitute(object.value(u"event"_s), sessionId).toObject();
            } else if (object.contains(u"raw"_s)) {
                step.kind = TurnStep::Kind::Raw;
                step.raw = object.value(u"raw"_s).toString();
            } else if (object.contains(u"wait"_s)) {
                step.kind = object.value(u"wait"_s).toString() == u"permission_response"_s
                    ? TurnStep::Kind::WaitPermission
                    : TurnStep::Kind::WaitQuestion;
            } else {
                const QString fault = object.value(u"fault"_s).toString();
                if (fault == u"close"_s) {
                    step.kind = TurnStep::Kind::CloseSockets;
                } else if (fault == u"invalid_token"_s) {
                    step.kind = TurnStep::Kind::InvalidToken;
                } else if (fault == u"malformed"_s) {
                    step.kind = TurnStep::Kind::Raw;
                    // Breaks off after the colon, so it cannot be parsed as JSON.
                    step.raw = u"{\"type\": \"content_delta\", \"sessionId\": "_s;
                } else {
                    step.event = QJsonObject { { u"type"_s, u"scripted_unknown_event"_s },
                        { u"sessionId"_s, sessionId } };
                }
            }
            steps.append(step);
        }
        return steps;
    }
    return std::nullopt;
}

} // namespace kernel
