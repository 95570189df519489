#pragma once

#include "core/observable/observable.h"
#include "privacy/domain/consent_permission.h"
#include "privacy/domain/policy_config.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class ConsentStore;

/// The policy consent and the per-permission consent. Features call ensurePermissionConsent
/// before they use the microphone, the camera or the photo library; the consent gate watches
/// acceptedVersion.
class ConsentController : public QObject {
    Q_OBJECT
public:
    /// Shows the permission sheet and yields true only for "Allow". The app installs it.
    using PermissionSheet = std::function<QCoro::Task<bool>(ConsentPermission)>;
    /// Whether the screen that asked is still shown.
    using IsMounted = std::function<bool()>;

    explicit ConsentController(std::shared_ptr<ConsentStore> store, PolicyConfig config = PolicyConfig::fromBuild(),
        QObject* parent = nullptr);
    ~ConsentController() override;

    /// The accepted policy version; empty until the first load has finished.
    ObservableValue<std::optional<int>> acceptedVersion;

    [[nodiscard]] const PolicyConfig& config() const { return m_config; }
    /// True unless exactly the current version was accepted (so also while still loading).
    [[nodiscard]] bool needsConsent() const;

    void load();
    void accept();
    /// Forgets the agreement and every permission decision; the gate asks again at once.
    void withdraw();

    [[nodiscard]] std::optional<PermDecision> permDecision(ConsentPermission permission) const;
    void setPermDecision(ConsentPermission permission, PermDecision decision);

    void setPermissionSheet(PermissionSheet sheet) { m_sheet = std::move(sheet); }
    [[nodiscard]] bool hasPermissionSheet() const { return static_cast<bool>(m_sheet); }

    /// A stored decision answers at once. Otherwise, while the caller is still shown, the sheet
    /// asks and its answer is stored (dismissing it counts as "Not now"). A caller that is gone,
    /// or an app without a sheet, gets false and nothing is stored.
    QCoro::Task<bool> ensurePermissionConsent(ConsentPermission permission, IsMounted isMounted = {});

private:
    std::shared_ptr<ConsentStore> m_store;
    PolicyConfig m_config;
    PermissionSheet m_sheet;
};

} // namespace orvane
