#pragma once

#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "sessions/data/sessions_api.h"
#include "support/test_http_server.h"

#include <QJsonArray>
#include <QTimer>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace orvane::test {

/// A conversation list served on loopback: rows in server order, offset cursors, and the
/// mutations of the backend, with switches for failures and slow answers.
class SessionsBackend {
public:
    TestHttpServer server;
    QList<QJsonObject> rows;
    /// When set, PATCH and DELETE of a row answer this status with an error envelope.
    std::optional<int> mutationFailure;
    /// When set, the list answers this status.
    std::optional<int> listFailure;
    /// When set, GET of a row answers this status.
    std::optional<int> getFailure;
    /// Delay in ms of each list answer, in request order (later requests answer at once).
    QList<int> listDelays;

    SessionsBackend()
    {
        server.on(QStringLiteral("/v1/sessions"), [this](const TestHttpServer::Recorded& r, QHttpServerResponder&& out) {
            answerList(r, std::move(out));
        });
    }

    static QJsonObject row(const QString& id, const QString& lastSeenAt, bool pinned = false,
        const QString& title = QString())
    {
        QJsonObject json { { QStringLiteral("sessionId"), id }, { QStringLiteral("lastSeenAt"), lastSeenAt },
            { QStringLiteral("createdAt"), QStringLiteral("2026-01-01T00:00:00Z") },
            { QStringLiteral("messageCount"), 2 }, { QStringLiteral("pinned"), pinned } };
        if (!title.isNull())
            json.insert(u"title", title);
        return json;
    }

    /// Adds a row at the end (or at `position`) and serves its own path.
    void add(const QJsonObject& json, qsizetype position = -1)
    {
        const QString id = json.value(u"sessionId").toString();
        if (position < 0)
            rows.append(json);
        else
            rows.insert(position, json);
        server.on(QStringLiteral("/v1/sessions/") + id, [this, id](const TestHttpServer::Recorded& r, QHttpServerResponder&& out) {
            answerRow(id, r, std::move(out));
        });
    }

    /// `count` rows "s0", "s1", … with falling activity times, so server order is newest first.
    void addMany(int count)
    {
        for (int i = 0; i < count; ++i)
            add(row(QStringLiteral("s%1").arg(i), QStringLiteral("2026-03-01T%1:%2:00Z").arg(23 - i / 60, 2, 10, QLatin1Char('0')).arg(59 - i % 60, 2, 10, QLatin1Char('0'))));
    }

    [[nodiscard]] qsizetype indexOf(const QString& id) const
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].value(u"sessionId").toString() == id)
                return i;
        }
        return -1;
    }

    [[nodiscard]] int listRequests() const { return server.count(QStringLiteral("/v1/sessions")); }

private:
    static void send(QHttpServerResponder& out, int status, const QJsonObject& body)
    {
        out.write(QJsonDocument(body), QHttpServerResponder::StatusCode(status));
    }

    void answerList(const TestHttpServer::Recorded& r, QHttpServerResponder&& out)
    {
        if (listFailure) {
            send(out, *listFailure, nestedEnvelope(QStringLiteral("boom"), QStringLiteral("list failed")));
            return;
        }
        const QUrlQuery query(r.query);
        const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
        const int from = query.hasQueryItem(QStringLiteral("cursor")) ? query.queryItemValue(QStringLiteral("cursor")).toInt() : 0;
        QJsonArray items;
        for (qsizetype i = from; i < rows.size() && i < from + limit; ++i)
            items.append(rows[i]);
        QJsonObject body { { QStringLiteral("items"), items } };
        if (from + limit < rows.size())
            body.insert(u"nextCursor", QString::number(from + limit));
        // The answer is what the server held when the request arrived, even when it is sent late.
        const int delay = listDelays.isEmpty() ? 0 : listDelays.takeFirst();
        if (delay == 0) {
            send(out, 200, body);
            return;
        }
        auto held = std::make_shared<QHttpServerResponder>(std::move(out));
        QTimer::singleShot(delay, &server, [held, body] { send(*held, 200, body); });
    }

    void answerRow(const QString& id, const TestHttpServer::Recorded& r, QHttpServerResponder&& out)
    {
        const qsizetype index = indexOf(id);
        if (r.method != "GET" && mutationFailure) {
            send(out, *mutationFailure, nestedEnvelope(QStringLiteral("boom"), QStringLiteral("refused")));
            return;
        }
        if (r.method == "GET" && getFailure) {
            send(out, *getFailure, nestedEnvelope(QStringLiteral("boom"), QStringLiteral("refused")));
            return;
        }
        if (index < 0) {
            send(out, 404, nestedEnvelope(QStringLiteral("not_found"), QStringLiteral("no such session")));
            return;
        }
        if (r.method == "DELETE") {
            rows.removeAt(index);
            out.write(QHttpServerResponder::StatusCode::NoContent);
            return;
        }
        if (r.method == "PATCH") {
            const QJsonObject patch = r.json();
            for (auto it = patch.begin(); it != patch.end(); ++it)
                rows[index].insert(it.key(), it.value());
        }
        send(out, 200, rows[index]);
    }
};

/// The REST client and the API over a backend, with a fixed token.
struct SessionsClient {
    KernelApiHttpClient http;
    SessionsApi api { http };

    explicit SessionsClient(const QString& baseUrl)
        : http(KernelApiConfig::withBase(baseUrl), [] { return std::optional<QString>(QStringLiteral("token-1")); })
    {
    }
};

} // namespace orvane::test
