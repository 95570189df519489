/*
 * Puts the account controllers in front of QML as singleton models. Properties read straight from
 * a controller's observables, whose changes are relayed as the model's own signals, so the models
 * hold hardly any state themselves. Actions start a controller coroutine and pass it to finish(),
 * which absorbs exceptions and then runs a callback that emits the closing signal. A model can be
 * destroyed while a request is under way, so callbacks that touch one hold it through a QPointer.
 * Account deletion has its own coroutine, because it reports its failure itself.
 */
#include "account_models.h"

#include "account/application/account_failure.h"
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "auth/application/auth_controller.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "shell/application/locale_controller.h"
#include "shell/application/theme_controller.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QEvent>
#include <QPointer>

#include <optional>
#include <type_traits>

namespace orvane {

namespace {

/// The texts of the interface language, for the failures a model words itself.
const AppLocalizations& interfaceTexts()
{
    // The locale controller may be unregistered; interfaceIsChinese() is then asked with a null
    // pointer.
    ServiceRegistry& registry = appRegistry();
    const LocaleController* locale = registry.has<LocaleController>() ? &registry.find<LocaleController>() : nullptr;
    return interfaceIsChinese(locale) ? AppLocalizations::chinese() : AppLocalizations::english();
}

// The source arrives as a variable, which lupdate cannot extract, so callers mark their literals
// with QT_TRANSLATE_NOOP under this same "UsageCard" context. With another context the lookup
// would miss the translation.
QString usageText(const char* source) { return QCoreApplication::translate("UsageCard", source); }

/// Runs a controller task to its end; its failures are already the controller's state. `done`
/// follows with the result; a task of void has none, so `done` follows it however it ended.
/// Callers pass named values: GCC 12 destroys a temporary of a coroutine's argument list twice.
template <typename T, typename Done>
QCoro::Task<void> finish(QCoro::Task<T> task, Done done)
{
    // The void case needs its own branch: there is no value to await and std::optional<void> does
    // not compile.
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
        }
        done();
    } else {
        std::optional<T> result;
        try {
            result = co_await std::move(task);
        } catch (...) {
            // No result exists to hand over, so `done` is skipped. A task that returns false still
            // reaches it.
            co_return;
        }
        done(*result);
    }
}

/// For a task whose end nobody waits for.
void nothingMore() { }

/// The model's `changed` follows each of `sources`.
template <typename Model>
void relayChanges(Model* model, std::initializer_list<ObservableBase*> sources)
{
    // The model is the receiver, so Qt drops the connections when it is destroyed. One shared
    // signal means that a change in one source makes QML read each property bound to `changed`
    // again.
    for (ObservableBase* source : sources)
        QObject::connect(source, &ObservableBase::changed, model, &Model::changed);
}

} // namespace

/// The account deletion: the server first, then this device signs out.
struct AccountHubTasks {
    // Static, with its arguments taken by value, so that the coroutine does not depend on the
    // model staying alive across the awaits. The API and the auth controller are raw pointers and
    // must outlive the task.
    static QCoro::Task<void> deleteAccount(QPointer<AccountHubModel> model, AccountApi* api, AuthController* auth)
    {
        std::exception_ptr failure;
        try {
            // The order matters: the deletion request comes before the logout, and if it throws,
            // the logout is skipped and the session is kept.
            co_await api->deleteAccount();
            co_await auth->logout();
        } catch (...) {
            // Kept for later, so that the `deleting` flag is cleared on both the success and the
            // failure path.
            failure = std::current_exception();
        }
        // The QPointer has turned null if the model was destroyed during an await; there is nobody
        // left to tell.
        if (!model)
            co_return;
        // Cleared before deleteFailed goes out, so a handler of that signal finds `deleting` false
        // and can start another attempt.
        model->setDeleting(false);
        if (failure) {
            QString message;
            // If wording the failure throws in turn, a general text takes its place and
            // deleteFailed is still emitted.
            try {
                message = describeAccountFailure(failure, QStringLiteral("account.delete_failed"), interfaceTexts());
            } catch (...) {
                message = interfaceTexts().text("KernelApi", "Something went wrong. Please try again.");
            }
            Q_EMIT model->deleteFailed(message);
        }
    }
};

// ---- AccountHubModel

AccountHubModel::AccountHubModel(ThemeController& theme, LocaleController& locale, AuthController& auth,
    std::function<AccountApi&()> api, QObject* parent)
    : QObject(parent)
    , m_theme(theme)
    , m_locale(locale)
    , m_auth(auth)
    , m_api(std::move(api))
{
    // These connections are what notifies QML: the setters below emit nothing themselves, and a
    // change made elsewhere in the application arrives the same way.
    connect(&theme.mode, &ObservableBase::changed, this, &AccountHubModel::themeModeChanged);
    connect(&locale.locale, &ObservableBase::changed, this, &AccountHubModel::languageChanged);
}

AccountHubModel* AccountHubModel::create(QQmlEngine*, QJSEngine*)
{
    ServiceRegistry& registry = appRegistry();
    ServiceRegistry* r = &registry;
    // The QML engine takes ownership of the returned object. AccountApi is looked up through the
    // callback when a deletion starts, not here, so the registry has to outlive the model.
    return new AccountHubModel(registry.find<ThemeController>(), registry.find<LocaleController>(),
        registry.find<AuthController>(), [r]() -> AccountApi& { return r->find<AccountApi>(); });
}

QString AccountHubModel::themeMode() const { return ThemeController::name(m_theme.mode.get()); }
QString AccountHubModel::language() const { return LocaleController::name(m_locale.locale.get()); }

void AccountHubModel::setThemeMode(const QString& mode) { m_theme.set(ThemeController::parse(mode)); }
void AccountHubModel::setLanguage(const QString& language) { m_locale.set(LocaleController::parse(language)); }

void AccountHubModel::signOut()
{
    // Nothing follows the logout here, and an exception from it ends inside finish().
    QCoro::Task<void> task = m_auth.logout();
    finish(std::move(task), nothingMore);
}

void AccountHubModel::setDeleting(bool deleting)
{
    // Emits on a real change only, so bindings are not evaluated again for nothing.
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    Q_EMIT deletingChanged();
}

void AccountHubModel::deleteAccount()
{
    // A second call while a deletion is running is ignored.
    if (m_deleting)
        return;
    // Must come before the task starts. A QCoro task runs at once up to its first suspension, so
    // one that ended immediately would clear the flag first, and setting it afterwards would leave
    // it true for good.
    setDeleting(true);
    QPointer<AccountHubModel> self(this);
    AccountHubTasks::deleteAccount(self, &m_api(), &m_auth);
}

// ---- ProfileModel

ProfileModel::ProfileModel(ProfileController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    relayChanges(this, { &controller.profile, &controller.loading, &controller.saving, &controller.error });
}

ProfileModel* ProfileModel::create(QQmlEngine*, QJSEngine*)
{
    return new ProfileModel(appRegistry().find<ProfileController>());
}

// The other getters ask this before they dereference the optional profile.
bool ProfileModel::hasProfile() const { return m_controller.profile.get().has_value(); }
QString ProfileModel::email() const { return hasProfile() ? m_controller.profile.get()->email : QString(); }
QString ProfileModel::role() const { return hasProfile() ? m_controller.profile.get()->role : QString(); }
QString ProfileModel::tenantSlug() const
{
    // An unloaded profile and a profile without a slug both read as empty; hasProfile() tells them
    // apart.
    return hasProfile() ? m_controller.profile.get()->tenantSlug.value_or(QString()) : QString();
}
QString ProfileModel::displayName() const
{
    return hasProfile() ? m_controller.profile.get()->displayName.value_or(QString()) : QString();
}
bool ProfileModel::loading() const { return m_controller.loading.get(); }
bool ProfileModel::saving() const { return m_controller.saving.get(); }
QString ProfileModel::error() const { return m_controller.error.get().value_or(QString()); }

void ProfileModel::load()
{
    QPointer<ProfileModel> self(this);
    // The load yields no value, so `loaded` says that the attempt has ended, not that it
    // succeeded; `error` and `hasProfile` hold the outcome.
    auto done = [self] {
        if (self)
            Q_EMIT self->loaded();
    };
    QCoro::Task<void> task = m_controller.load();
    finish(std::move(task), std::move(done));
}

void ProfileModel::save(const QString& name)
{
    QPointer<ProfileModel> self(this);
    // "  Ann  " is sent as "Ann", and a name of spaces alone is sent as an empty string.
    const QString trimmed = name.trimmed();
    auto done = [self](bool ok) {
        if (self)
            Q_EMIT self->saved(ok);
    };
    QCoro::Task<bool> task = m_controller.updateDisplayName(trimmed);
    finish(std::move(task), std::move(done));
}

// ---- PasswordChangeModel

PasswordChangeModel::PasswordChangeModel(PasswordChangeController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    relayChanges(this, { &controller.busy, &controller.error });
}

PasswordChangeModel* PasswordChangeModel::create(QQmlEngine*, QJSEngine*)
{
    return new PasswordChangeModel(appRegistry().find<PasswordChangeController>());
}

bool PasswordChangeModel::busy() const { return m_controller.busy.get(); }

QString PasswordChangeModel::error() const
{
    // The local mismatch hides the controller's error. It is a plain member rather than an
    // observable, so code that alters it has to emit `changed` itself.
    return m_mismatch.isEmpty() ? m_controller.error.get().value_or(QString()) : m_mismatch;
}

void PasswordChangeModel::reset()
{
    m_mismatch.clear();
    m_controller.error.set(std::nullopt);
    Q_EMIT changed();
}

bool PasswordChangeModel::submit(const QString& currentPassword, const QString& newPassword, const QString& confirmation)
{
    // While a change is running the call is refused before any state is touched, so the shown
    // error stays as it is.
    if (m_controller.busy.get())
        return false;
    // An old mismatch must go first, or it would keep covering the controller's error for this
    // attempt.
    m_mismatch.clear();
    if (newPassword != confirmation) {
        m_mismatch = QCoreApplication::translate("PasswordChangePage", "Passwords do not match");
        Q_EMIT changed();
        return false;
    }
    // Announces the cleared mismatch now, without waiting for the controller to change something.
    Q_EMIT changed();
    QPointer<PasswordChangeModel> self(this);
    auto done = [self](bool ok) {
        if (self)
            Q_EMIT self->finished(ok);
    };
    QCoro::Task<bool> task = m_controller.submit(currentPassword, newPassword);
    finish(std::move(task), std::move(done));
    // True means that the request was started; its outcome comes with `finished`.
    return true;
}

// ---- UsageModel

UsageModel::UsageModel(UsageController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    relayChanges(this, { &controller.usage, &controller.loading, &controller.error });
    // The cards' texts are worded here: a new language re-words them.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

UsageModel* UsageModel::create(QQmlEngine*, QJSEngine*)
{
    return new UsageModel(appRegistry().find<UsageController>());
}

bool UsageModel::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter on the application object also sees events meant for other objects. Testing
    // `watched` keeps a language change that is passed on to each of them from emitting `changed`
    // again and again.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        Q_EMIT changed();
    // The base class returns false, so the event continues to its receiver.
    return QObject::eventFilter(watched, event);
}

bool UsageModel::hasUsage() const { return m_controller.usage.get().has_value(); }
bool UsageModel::loading() const { return m_controller.loading.get(); }
QString UsageModel::error() const { return m_controller.error.get().value_or(QString()); }

QVariantMap UsageModel::day() const
{
    // The card is built afresh at each read, with the time left counted from that moment; the
    // shown text moves on when `changed` makes QML read again.
    return hasUsage() ? card(m_controller.usage.get()->day, QDateTime::currentDateTime()) : QVariantMap();
}

QVariantMap UsageModel::month() const
{
    return hasUsage() ? card(m_controller.usage.get()->month, QDateTime::currentDateTime()) : QVariantMap();
}

void UsageModel::load()
{
    // No callback is needed, since the results and errors reach the page through the relayed
    // `changed`.
    QCoro::Task<void> task = m_controller.load();
    finish(std::move(task), nothingMore);
}

// Taking `now` as a parameter makes the result depend on the arguments and the installed language
// alone. The key strings are what QML reads, so renaming one breaks the page. For 950 used of 1000
// the card has "950", " / 1,000 tokens", a fraction of 0.95 and nearLimit true.
QVariantMap UsageModel::card(const UsageBucket& bucket, const QDateTime& now)
{
    QVariantMap card;
    card.insert(QStringLiteral("usedText"), formatTokenCount(bucket.used));
    // The same words in both languages.
    card.insert(QStringLiteral("limitText"),
        bucket.limit ? QStringLiteral(" / ") + formatTokenCount(*bucket.limit) + QStringLiteral(" tokens")
                     : QStringLiteral("tokens"));
    // A limit of 0 still appears in limitText but gets no bar.
    card.insert(QStringLiteral("hasBar"), bucket.hasBar());
    card.insert(QStringLiteral("fraction"), bucket.fraction());
    card.insert(QStringLiteral("nearLimit"), bucket.nearLimit());

    const UsageReset reset = UsageReset::until(bucket.resetAt, now);
    QString line;
    switch (reset.kind) {
    case UsageReset::Kind::Unlimited:
        line = usageText(QT_TRANSLATE_NOOP("UsageCard", "Unlimited"));
        break;
    case UsageReset::Kind::Unparsed:
        line = usageText(QT_TRANSLATE_NOOP("UsageCard", "Resets at %1")).arg(reset.raw);
        break;
    case UsageReset::Kind::AlreadyReset:
        line = usageText(QT_TRANSLATE_NOOP("UsageCard", "Already reset"));
        break;
    case UsageReset::Kind::DaysHours:
        // Each arg() fills the lowest-numbered marker left, so days must come before hours: 1 and
        // 2 give "Resets in 1d 2h". A translation may still place the markers in another order.
        line = usageText(QT_TRANSLATE_NOOP("UsageCard", "Resets in %1d %2h")).arg(reset.days).arg(reset.hours);
        break;
    case UsageReset::Kind::Minutes:
        line = usageText(QT_TRANSLATE_NOOP("UsageCard", "Resets in %1m")).arg(reset.minutes);
        break;
    case UsageReset::Kind::HoursMinutes:
        line = usageText(QT_TRANSLATE_NOOP("UsageCard", "Resets in %1h %2m")).arg(reset.hours).arg(reset.minutes);
        break;
    }
    card.insert(QStringLiteral("resetText"), line);
    return card;
}

} // namespace orvane
