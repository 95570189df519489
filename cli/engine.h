#pragma once

#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/service_registry.h"

#include <QCoroTask>
#include <QString>

namespace orvane {
class AuthController;
class ChatController;
class LiveTransport;
class SessionsController;
} // namespace orvane

namespace orvane::cli {

/// The engine of one command: a registry of its own, filled through the app's feature bindings
/// over the stores this command may use.
class Engine {
public:
    /// Registers the stores. A remembered sign-in keeps its preferences in the command line's own
    /// settings (never the app's) and its token in the server's own keychain entry; otherwise
    /// both live in memory for this run.
    Engine(const QString& server, bool remembered);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// A session kept before the command line had settings of its own sits in this server's
    /// keychain service under the token store's earlier key (its record was in the app's
    /// settings): moves it, once per server, to the server's entry, so the update signs nobody
    /// out. Quiet without a keychain.
    QCoro::Task<void> adoptEarlierSession();
    /// Whether a session is kept for this server: before start() read from the stores directly,
    /// after it from the auth feature's token store. The restore start() begins drops a session
    /// the server rejects, so whether there was one is asked before.
    QCoro::Task<bool> keepsSession();
    /// Registers the features in the app's order; the auth controller begins its restore here.
    void start();

    // The registered features, once start() has run.
    [[nodiscard]] AuthController& auth();
    [[nodiscard]] LiveTransport& transport();
    [[nodiscard]] SessionsController& sessions();
    [[nodiscard]] ChatController& chat();

private:
    KernelApiConfig m_config;
    bool m_remembered = false;
    ServiceRegistry m_registry;
};

} // namespace orvane::cli
