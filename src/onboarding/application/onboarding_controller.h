#pragma once

#include "core/observable/observable.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

class ServerCatalog;
class WorkspaceStore;

enum class OnboardingState {
    /// Waiting for input.
    Awaiting,
    /// The last input did not resolve to a server.
    ErrorInvalidUrl,
    /// A workspace for the server was saved and made active.
    Connected,
};

/// Turns a typed server code, a pasted URL or a scanned invite link into the active workspace,
/// pointing the REST client and the live transport at that server first.
class OnboardingController : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using IdGenerator = std::function<QString()>;
    /// Points the REST client and the live transport at a server URL.
    using BaseUrlApplier = std::function<void(const QString&)>;

    /// Without a clock or id generator, the system clock and random version-4 UUIDs are used.
    OnboardingController(WorkspaceStore& store, BaseUrlApplier applyBaseUrl, Clock clock = {},
        IdGenerator newId = {}, const ServerCatalog* catalog = nullptr, QObject* parent = nullptr);
    ~OnboardingController() override;

    ObservableValue<OnboardingState> state { OnboardingState::Awaiting };
    /// A plain-http server on another machine the input named, waiting for the user to accept
    /// that passwords and conversations would cross the network unencrypted.
    ObservableValue<std::optional<QString>> unencryptedServer;

    /// True when the input named a server and its workspace is now the active one. A plain-http
    /// server on another machine is not connected: it waits in `unencryptedServer`.
    bool connectToServer(const QString& input);
    /// The user accepted the waiting plain-http server: connects to it (false when none waits).
    bool connectUnencrypted();
    /// The user declined the waiting plain-http server.
    void cancelUnencrypted();

private:
    void connectTo(const QString& url);

    WorkspaceStore& m_store;
    BaseUrlApplier m_applyBaseUrl;
    Clock m_clock;
    IdGenerator m_newId;
    const ServerCatalog& m_catalog;
};

} // namespace orvane
