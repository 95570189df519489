/*
 * Keeps the accepted policy version as an observable value in front of the stored one, and settles
 * permission questions from the store or, failing that, from the installed sheet. load() has to
 * run first; until then the version is empty and consent counts as needed. accept() and withdraw()
 * write to the store before they publish, so a write that throws leaves the watchers on the old
 * value.
 */
#include "privacy/application/consent_controller.h"

#include "core/logging/orvane_logger.h"
#include "privacy/data/consent_store.h"

using namespace Qt::StringLiterals;

namespace orvane {

ConsentController::ConsentController(std::shared_ptr<ConsentStore> store, PolicyConfig config, QObject* parent)
    : QObject(parent)
    , acceptedVersion(std::nullopt)
    , m_store(std::move(store))
    , m_config(std::move(config))
{
}

ConsentController::~ConsentController() = default;

bool ConsentController::needsConsent() const
{
    return acceptedVersion.get() != PolicyConfig::currentVersion;
}

void ConsentController::load()
{
    acceptedVersion.set(m_store->acceptedPolicyVersion());
}

void ConsentController::accept()
{
    m_store->setAccepted();
    acceptedVersion.set(PolicyConfig::currentVersion);
}

void ConsentController::withdraw()
{
    m_store->clearConsent();
    // 0 rather than empty: empty means not loaded yet, while 0 means loaded with nothing accepted.
    acceptedVersion.set(0);
}

std::optional<PermDecision> ConsentController::permDecision(ConsentPermission permission) const
{
    return m_store->permDecision(permission);
}

void ConsentController::setPermDecision(ConsentPermission permission, PermDecision decision)
{
    m_store->setPermDecision(permission, decision);
}

QCoro::Task<bool> ConsentController::ensurePermissionConsent(ConsentPermission permission, IsMounted isMounted)
{
    // A stored denial ends here too, so the sheet does not ask again until that entry is removed
    // or changed.
    if (const auto stored = m_store->permDecision(permission))
        co_return *stored == PermDecision::Granted;
    if ((isMounted && !isMounted()) || !m_sheet)
        co_return false;
    // Copied: the sheet may be replaced while this one is open.
    const PermissionSheet sheet = m_sheet;
    const bool allowed = co_await sheet(permission);
    const PermDecision decision = allowed ? PermDecision::Granted : PermDecision::Denied;
    m_store->setPermDecision(permission, decision);
    OrvaneLogger::root().info(u"consent.permission"_s,
        { { u"permission"_s, permissionName(permission) }, { u"decision"_s, decisionName(decision) } });
    co_return allowed;
}

} // namespace orvane
