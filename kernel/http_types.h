#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <optional>

namespace kernel {

// A request copied out of the HTTP server, so that a delayed answer can still read it.
struct HttpRequestData {
    QString method;
    QString path;
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization;
    QString peer; // the client's address
    QStringList args; // the path's variable segments, in order
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    int retryAfterSecs = 0; // > 0: sent as "Retry-After"

    [[nodiscard]] static HttpReply json(const QJsonObject& object, int status = 200);
    [[nodiscard]] static HttpReply noContent();
    // The nested envelope: {"error": {"code", "message", "retryable", "trace_id"}}.
    [[nodiscard]] static HttpReply error(int status, const QString& code, const QString& message);
    // The flat envelope: {"error": code, "message", "retryable"}.
    [[nodiscard]] static HttpReply flatError(
        int status, const QString& code, const QString& message);
};

// Delivers an answer that is worked out later; called once, on the server's thread.
using Respond = std::function<void(const HttpReply&)>;

// Reads the members of a JSON request body with type checks; the first failure is kept and
// turned into a 400 answer that names the member.
class BodyFields {
public:
    explicit BodyFields(QJsonObject object)
        : m_object(std::move(object)) { }

    // Parses a body that must be a JSON object; empty bodies read as an empty object when allowed.
    [[nodiscard]] static std::optional<BodyFields> parse(
        const QByteArray& body, HttpReply& error, bool emptyAllowed = false);

    [[nodiscard]] std::optional<QString> string(const QString& key, bool required);
    [[nodiscard]] std::optional<bool> boolean(const QString& key, bool required);
    [[nodiscard]] bool has(const QString& key) const;
    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] HttpReply error() const;
    [[nodiscard]] const QString& message() const { return m_error; }
    void fail(const QString& message);

private:
    QJsonObject m_object;
    QString m_error;
};

} // namespace kernel
