/*
 * Builds the kernel's JSON answers and reads request bodies with type checks. Both error envelopes
 * end in json(), which sets status and body together. BodyFields::parse() turns bytes into an
 * object or fills a 400; the readers then record the first failure in m_error, so a caller can
 * read several members before checking ok() once and answering with error().
 */
#include "http_types.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kernel {

HttpReply HttpReply::json(const QJsonObject& object, int status) {
    return { status, QJsonDocument(object).toJson(QJsonDocument::Compact) };
}

HttpReply HttpReply::noContent() {
    return { 204, {} };
}

HttpReply HttpReply::error(int status, const QString& code, const QString& message) {
    // Server errors and 429 count as retryable: 503 gives true, 400 gives false. The trace id is
    // drawn anew on each call.
    const QJsonObject inner { { u"code"_s, code }, { u"message"_s, message },
        { u"retryable"_s, status >= 500 || status == 429 },
        { u"trace_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces) } };
    return json(QJsonObject { { u"error"_s, inner } }, status);
}

HttpReply HttpReply::flatError(int status, const QString& code, const QString& message) {
    return json(QJsonObject { { u"error"_s, code }, { u"message"_s, message },
                    { u"retryable"_s, status >= 500 || status == 429 } },
        status);
}

std::optional<BodyFields> BodyFields::parse(
    const QByteArray& body, HttpReply& error, bool emptyAllowed) {
    if (body.trimmed().isEmpty()) {
        // On success `error` is left untouched, so it says something only when nothing is
        // returned.
        if (emptyAllowed)
            return BodyFields(QJsonObject());
        error = HttpReply::error(400, u"invalid_json"_s, u"A JSON object body is required"_s);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = HttpReply::error(
            400, u"invalid_json"_s, u"Malformed JSON: %1"_s.arg(parseError.errorString()));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        error = HttpReply::error(400, u"invalid_json"_s, u"The body must be a JSON object"_s);
        return std::nullopt;
    }
    return BodyFields(doc.object());
}

std::optional<QString> BodyFields::string(const QString& key, bool required) {
    const QJsonValue value = m_object.value(key);
    // An explicit null counts as absent. For an optional member that gives nothing without
    // recording a failure, so an empty result alone does not mean an error; ok() tells the two
    // apart.
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(u"\"%1\" is required"_s.arg(key));
        return std::nullopt;
    }
    // A wrong type is a failure even for an optional member.
    if (!value.isString()) {
        fail(u"\"%1\" must be a string"_s.arg(key));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> BodyFields::boolean(const QString& key, bool required) {
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(u"\"%1\" is required"_s.arg(key));
        return std::nullopt;
    }
    if (!value.isBool()) {
        fail(u"\"%1\" must be a boolean"_s.arg(key));
        return std::nullopt;
    }
    return value.toBool();
}

bool BodyFields::has(const QString& key) const {
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

void BodyFields::fail(const QString& message) {
    // An empty m_error is what ok() takes for success, so a message passed here must not be empty.
    if (m_error.isEmpty())
        m_error = message;
}

HttpReply BodyFields::error() const {
    return HttpReply::error(400, u"invalid_request"_s, m_error);
}

} // namespace kernel
