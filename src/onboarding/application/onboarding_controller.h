#pragma once

#include "core/observable/observable.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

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

    /// True when the input named a server and its workspace is now the active one.
    bool connectToServer(const QString& input);

private:
    WorkspaceStore& m_store;
    BaseUrlApplier m_applyBaseUrl;
    Clock m_clock;
    IdGenerator m_newId;
    const ServerCatalog& m_catalog;
};

} // namespace orvane
