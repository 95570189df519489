#pragma once

#include "http_types.h"

#include <QAbstractHttpServer>
#include <QSslConfiguration>
#include <functional>
#include <optional>

class QTcpSocket;

namespace kernel {

class LiveHub;
class Scenario;
struct KernelOptions;

// REST and the "/ws" upgrade on one port. Routing is our own so that every answer, unknown
// routes and wrong methods included, carries the error envelope, and so that a scripted delay
// can hold an answer back without blocking the loop.
class KernelHttpServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Handler = std::function<HttpReply(const HttpRequestData&)>;
    using AsyncHandler = std::function<void(const HttpRequestData&, Respond)>;

    KernelHttpServer(LiveHub& hub, Scenario* scenario, const KernelOptions& options,
        QObject* parent = nullptr);

    // `pattern` segments written "{}" match any one non-empty segment.
    void route(const QString& method, const QString& pattern, Handler handler);
    void routeAsync(const QString& method, const QString& pattern, AsyncHandler handler);
    // Serves HTTPS and WSS from the next start().
    void setTls(const QSslConfiguration& tls) { m_tls = tls; }
    // Listens with every connection watched by a ConnectionGuard; the bound port, 0 on failure.
    [[nodiscard]] quint16 start(const QHostAddress& address, quint16 port);

    // `close` adds "Connection: close" for an answer after which the connection ends.
    static void write(QTcpSocket* socket, const HttpReply& reply, bool close = false);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
        AsyncHandler async;
    };

    void dispatch(HttpRequestData& request, const Respond& respond) const;
    void acceptWebSockets();

    LiveHub& m_hub;
    Scenario* m_scenario;
    const KernelOptions& m_options;
    std::optional<QSslConfiguration> m_tls;
    QList<Route> m_routes;
};

} // namespace kernel
