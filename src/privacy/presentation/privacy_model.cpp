/*
 * Connects the consent controller to QML and queues its permission questions for a sheet that
 * answers them one at a time. A request runs from ensurePermissionConsent through runEnsure to the
 * controller, which calls askSheet when nothing is stored. That coroutine sleeps until
 * answerPermission resumes it, and the result travels back the same way to the script callback.
 * The newest model provides the controller's sheet, which sheetOwner keeps track of. Writes asked
 * for by QML go through storeSafely, which turns an exception into false and a log line.
 */
#include "privacy_model.h"

#include "core/build_settings.h"
#include "core/logging/orvane_logger.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/url_launch_rule.h"
#include "privacy/application/consent_controller.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <coroutine>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvane {

/// One question for the permission sheet, awaited by the consent controller until the sheet
/// answers it.
class DevicePermissionQuestion {
public:
    explicit DevicePermissionQuestion(ConsentPermission permission)
        : permission(permission)
    {
    }
    const ConsentPermission permission;

    void answer(bool allowed)
    {
        // Set before the resume, because await_resume reads it as soon as the coroutine continues.
        // If nobody waits yet, the answer is kept and await_ready skips the suspension.
        m_answer = allowed;
        // The handle is cleared before it is used, so a second answer cannot resume the same
        // coroutine again.
        if (auto waiting = std::exchange(m_waiting, nullptr))
            waiting.resume();
    }

    /// Resumes with the answer. A handle of its own: QCoro copies what it awaits.
    struct Awaiter {
        DevicePermissionQuestion* request;
        [[nodiscard]] bool await_ready() const noexcept { return request->m_answer.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) const noexcept { request->m_waiting = waiting; }
        [[nodiscard]] bool await_resume() const noexcept { return request->m_answer.value_or(false); }
    };
    [[nodiscard]] Awaiter answered() { return Awaiter { this }; }

private:
    std::optional<bool> m_answer;
    // Room for one waiter: a second await on the same question would overwrite the first handle.
    std::coroutine_handle<> m_waiting;
};

namespace {
/// The model whose sheet the controller uses: the newest engine's.
PrivacyModel* sheetOwner = nullptr;

// Supplies the port an address leaves out, so that an https address without a port equals one with
// :443. For other schemes -1 is QUrl's own value for "no port".
int defaultPort(const QString& scheme)
{
    const QString lower = scheme.toLower();
    return lower == u"https" ? 443 : lower == u"http" ? 80
                                                      : -1;
}

// An item counts as shown while it belongs to a window, even if it is invisible there. An object
// that is no item counts as shown for as long as it exists.
bool isShown(QObject* context)
{
    if (!context)
        return false;
    if (auto* item = qobject_cast<QQuickItem*>(context))
        return item->window() != nullptr;
    return true;
}
} // namespace

PrivacyModel::PrivacyModel(ConsentController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    connect(&m_controller.acceptedVersion, &ObservableBase::changed, this, &PrivacyModel::consentChanged);
    sheetOwner = this;
    // This replaces the sheet of an earlier model. The lambda holds a plain this, so the
    // destructor has to take it back.
    m_controller.setPermissionSheet([this](ConsentPermission permission) { return askSheet(permission); });
}

PrivacyModel::~PrivacyModel()
{
    // If a newer model has installed its sheet in the meantime, clearing it here would leave the
    // app without one.
    if (sheetOwner == this) {
        sheetOwner = nullptr;
        m_controller.setPermissionSheet({});
    }
}

PrivacyModel* PrivacyModel::create(QQmlEngine*, QJSEngine*)
{
    // The QML engine takes ownership of the singleton. The controller must be registered before
    // QML first uses this type.
    return new PrivacyModel(appRegistry().find<ConsentController>());
}

bool PrivacyModel::loading() const
{
    return !m_controller.acceptedVersion.get().has_value();
}

bool PrivacyModel::needsConsent() const
{
    return m_controller.needsConsent();
}

bool PrivacyModel::updateMode() const
{
    // 0 stands for both "not loaded" and "never accepted", and neither is an update. While
    // currentVersion is 1 no version fits between the bounds; once it is 2, a stored 1 gives true.
    const int accepted = m_controller.acceptedVersion.get().value_or(0);
    return accepted > 0 && accepted < PolicyConfig::currentVersion;
}

QString PrivacyModel::privacyPolicyUrl() const
{
    return m_controller.config().privacyPolicyUrl;
}

QString PrivacyModel::termsUrl() const
{
    return m_controller.config().termsUrl;
}

QString PrivacyModel::defaultServerUrl() const
{
    return QString::fromUtf16(build::defaultServerUrl);
}

QString PrivacyModel::pendingPermission() const
{
    return m_requests.isEmpty() ? QString() : permissionName(m_requests.first()->permission);
}

namespace {
/// Runs a store write for QML, where an exception must not arrive.
template <typename Write>
bool storeSafely(const char* what, Write write)
{
    try {
        write();
        return true;
    } catch (const std::exception& error) {
        OrvaneLogger::root().warn(u"consent.store_failed"_s,
            { { u"operation"_s, QString::fromLatin1(what) }, { u"error"_s, QString::fromUtf8(error.what()) } });
        return false;
    }
}
} // namespace

bool PrivacyModel::accept()
{
    return storeSafely("accept", [this] { m_controller.accept(); });
}

bool PrivacyModel::withdraw()
{
    return storeSafely("withdraw", [this] { m_controller.withdraw(); });
}

QString PrivacyModel::permDecision(const QString& permission) const
{
    // An unknown name gives the same "" as a permission that was never asked for.
    const auto parsed = parsePermission(permission);
    if (!parsed)
        return QString();
    const auto decision = m_controller.permDecision(*parsed);
    return decision ? decisionName(*decision) : QString();
}

bool PrivacyModel::setPermDecision(const QString& permission, bool granted)
{
    const auto parsed = parsePermission(permission);
    if (!parsed)
        return false;
    return storeSafely("set_perm_decision", [&] {
        m_controller.setPermDecision(*parsed, granted ? PermDecision::Granted : PermDecision::Denied);
    });
}

void PrivacyModel::ensurePermissionConsent(const QString& permission, const QJSValue& callback, QObject* context)
{
    const auto parsed = parsePermission(permission);
    if (!parsed) {
        OrvaneLogger::root().warn(u"consent.unknown_permission"_s, { { u"permission"_s, permission } });
        // An unknown name still gets its answer, so the calling script is not left waiting.
        if (callback.isCallable())
            callback.call({ QJSValue(false) });
        return;
    }
    // The QPointer turns null when the context is destroyed, so whether there was one travels
    // separately. Without the flag, a caller that is gone would look like one that passed no
    // context.
    runEnsure(*parsed, callback, QPointer<QObject>(context), context != nullptr);
}

// The parameters are taken by value because the coroutine outlives the call, and references would
// dangle after the first suspension. QCoro starts the task at once and lets it finish although the
// caller drops the returned object.
QCoro::Task<void> PrivacyModel::runEnsure(ConsentPermission permission, QJSValue callback,
    QPointer<QObject> context, bool hasContext)
{
    bool allowed = false;
    // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice, and
    // a second destruction of the captured QPointer corrupts the heap.
    ConsentController::IsMounted isMounted = [context, hasContext] { return !hasContext || isShown(context); };
    try {
        QCoro::Task<bool> asking = m_controller.ensurePermissionConsent(permission, std::move(isMounted));
        allowed = co_await std::move(asking);
    } catch (const std::exception& error) {
        // The feature simply does not start; the store's failure is only logged.
        OrvaneLogger::root().warn(u"consent.store_failed"_s,
            { { u"operation"_s, u"ensure_permission_consent"_s }, { u"error"_s, QString::fromUtf8(error.what()) } });
    }
    // Checked again, since the caller may have gone while the sheet was open. The answer has been
    // handed to the store by then; only the callback is skipped.
    if (hasContext && !isShown(context))
        co_return;
    if (callback.isCallable())
        callback.call({ QJSValue(allowed) });
}

QCoro::Task<bool> PrivacyModel::askSheet(ConsentPermission permission)
{
    // Shared with the queue: the answer may come after this model is gone (never, then).
    auto request = std::make_shared<DevicePermissionQuestion>(permission);
    m_requests.append(request);
    // Only the head of the queue shows in pendingPermission, so a question that joins behind
    // another changes nothing yet.
    if (m_requests.size() == 1)
        Q_EMIT pendingPermissionChanged();
    co_return co_await request->answered();
}

void PrivacyModel::answerPermission(bool allowed)
{
    if (m_requests.isEmpty())
        return;
    // Taken off the queue before it is answered, because the resumed feature may ask for its next
    // permission at once. With mic and camera queued, the signal already announces camera, and
    // then mic gets its answer.
    const std::shared_ptr<DevicePermissionQuestion> request = m_requests.takeFirst();
    Q_EMIT pendingPermissionChanged();
    // Resumes the asking feature now: it stores the decision and calls back.
    request->answer(allowed);
}

QString PrivacyModel::policyUrl(const QString& target) const
{
    // Any text other than "terms" selects the privacy policy.
    return m_controller.config().urlFor(target == u"terms"_s ? PolicyViewerTarget::Terms : PolicyViewerTarget::Privacy);
}

bool PrivacyModel::openExternally(const QString& address) const
{
    // The URL launcher's rule: pages and mail only, never a local file or a network share.
    const std::optional<QUrl> launchable = launchableUrl(QUrl(address, QUrl::StrictMode));
    return launchable && QDesktopServices::openUrl(*launchable);
}

bool PrivacyModel::staysOnPolicyPage(const QString& pageAddress, const QUrl& target) const
{
    const QUrl page(pageAddress, QUrl::StrictMode);
    // Without the host check, two addresses that both lack a host would match on their empty
    // names.
    if (!page.isValid() || !target.isValid() || page.host().isEmpty())
        return false;
    // Path, query and fragment play no part. For an https page without a port, a target on the
    // same host with :443 stays (443 equals 443), one with :8443 leaves, and so does one with
    // http.
    return page.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0
        && page.host().compare(target.host(), Qt::CaseInsensitive) == 0
        && page.port(defaultPort(page.scheme())) == target.port(defaultPort(target.scheme()));
}

} // namespace orvane
