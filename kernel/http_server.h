#pragma once

#include "http_types.h"

#include <QAbstractHttpServer>
#include <functional>

class QTcpSocket;

namespace kernel {

class LiveHub;
class Scenario;

// REST and the "/ws" upgrade on one port. Routing is our own so that every answer, unknown
// routes and wrong methods included, carries the error envelope, and so that a scripted delay
// can hold an answer back without blocking the loop.
class KernelHttpServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Handler = std::function<HttpReply(const HttpRequestData&)>;

    KernelHttpServer(LiveHub& hub, Scenario* scenario, QObject* parent = nullptr);

    // `pattern` segments written "{}" match any one non-empty segment.
    void route(const QString& method, const QString& pattern, Handler handler);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
    };

    HttpReply dispatch(HttpRequestData& request) const;
    void acceptWebSockets();
    static void write(QTcpSocket* socket, const HttpReply& reply);

    LiveHub& m_hub;
    Scenario* m_scenario;
    QList<Route> m_routes;
};

} // namespace kernel
