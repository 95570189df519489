/*
 * Resolves the user's input to a server URL and either connects at once or parks the URL in
 * unencryptedServer until connectUnencrypted() or cancelUnencrypted() settles it. Both ways of
 * connecting end in connectTo(), the one place that writes to the store. Watchers follow through
 * the two observable values.
 */
#include "onboarding/application/onboarding_controller.h"

#include "core/kernel_api/kernel_api_config.h"
#include "core/logging/orvane_logger.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"

#include <QUrl>
#include <QUuid>

namespace orvane {

namespace {
QString hostOf(const QString& url)
{
    return QUrl(url, QUrl::StrictMode).host();
}
} // namespace

OnboardingController::OnboardingController(WorkspaceStore& store, BaseUrlApplier applyBaseUrl, Clock clock,
    IdGenerator newId, const ServerCatalog* catalog, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_applyBaseUrl(std::move(applyBaseUrl))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_newId(newId ? std::move(newId) : IdGenerator([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }))
    , m_catalog(catalog ? *catalog : ServerCatalog::builtIn())
{
}

OnboardingController::~OnboardingController() = default;

bool OnboardingController::connectToServer(const QString& input)
{
    const auto url = m_catalog.resolve(input);
    // Cleared before the result is looked at, so new input, even invalid, drops a server still
    // waiting from an earlier one.
    unencryptedServer.set(std::nullopt);
    if (!url) {
        state.set(OnboardingState::ErrorInvalidUrl);
        return false;
    }
    if (KernelApiConfig::isUnencryptedRemote(*url)) {
        state.set(OnboardingState::Awaiting);
        unencryptedServer.set(*url);
        return false;
    }
    connectTo(*url);
    return true;
}

bool OnboardingController::connectUnencrypted()
{
    // A copy is needed: get() returns a reference to the held value, which the set() below
    // empties.
    const std::optional<QString> url = unencryptedServer.get();
    if (!url)
        return false;
    unencryptedServer.set(std::nullopt);
    OrvaneLogger::root().warn(QStringLiteral("onboarding.unencrypted_accepted"), { { QStringLiteral("server"), *url } });
    connectTo(*url);
    return true;
}

void OnboardingController::cancelUnencrypted()
{
    unencryptedServer.set(std::nullopt);
}

void OnboardingController::connectTo(const QString& url)
{
    if (m_applyBaseUrl)
        m_applyBaseUrl(url);

    // A known server keeps its id and addedAt, so replace() overwrites its entry instead of adding
    // a second one.
    const auto existing = m_store.findByServerAndTenant(url);
    const QString id = existing ? existing->id : m_newId();
    const QDateTime now = m_clock().toUTC();
    const QString displayName = m_catalog.codeFor(url).value_or(hostOf(url));
    const Workspace workspace { id, url, QString(), displayName, existing ? existing->addedAt : now, now };
    m_store.replace(workspace);
    m_store.setActive(id);
    OrvaneLogger::root().info(QStringLiteral("onboarding.connected"),
        { { QStringLiteral("server"), url }, { QStringLiteral("displayName"), displayName } });
    // Set last, so a watcher finds the workspace stored and active. Connecting again while already
    // Connected emits nothing, because the value is equal.
    state.set(OnboardingState::Connected);
}

} // namespace orvane
