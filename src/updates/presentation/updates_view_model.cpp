/*
 * Joins two independent sources of update state for QML. The controller's values are read live by
 * the getters, and a change in them raises stateChanged. A feed check is copied into this object's
 * own strings by setCheck, which raises checkChanged. Both the controller and the checker are held
 * by reference and must outlive the model.
 */
#include "updates_view_model.h"

#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "updates/application/update_controller.h"
#include "updates/data/update_feed_checker.h"
#include "updates/domain/update_feed.h"

#include <QCoroTask>
#include <QDesktopServices>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvane {

UpdatesViewModel::UpdatesViewModel(UpdateController& controller, UpdateFeedChecker& checker, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_checker(checker)
{
    // All share one signal, so a change in one makes QML read again every property that notifies
    // through it.
    for (ObservableBase* value : std::initializer_list<ObservableBase*> { &controller.phase,
             &controller.availableUpdate, &controller.downloadProgress, &controller.errorText,
             &controller.dismissed })
        connect(value, &ObservableBase::changed, this, &UpdatesViewModel::stateChanged);
}

UpdatesViewModel* UpdatesViewModel::create(QQmlEngine* qml, QJSEngine*)
{
    auto& registry = appRegistry();
    auto* model = new UpdatesViewModel(registry.find<UpdateController>(), registry.find<UpdateFeedChecker>(), qml);
    // The engine, as parent, deletes the model; this mark keeps QML from claiming it as well.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

QString UpdatesViewModel::phase() const
{
    switch (m_controller.phase()) {
    case UpdatePhase::Idle:
        return u"idle"_s;
    }
    return u"idle"_s;
}

bool UpdatesViewModel::hasAvailableUpdate() const { return m_controller.availableUpdate().has_value(); }
bool UpdatesViewModel::dismissed() const { return m_controller.dismissed(); }
double UpdatesViewModel::downloadProgress() const { return m_controller.downloadProgress(); }
QString UpdatesViewModel::currentVersion() const { return m_checker.currentVersion(); }

// Replaces all four values before the single signal, so QML never pairs a new state with the
// previous run's version, page or error.
void UpdatesViewModel::setCheck(QString state, QString latest, QString page, QString error)
{
    m_checkState = std::move(state);
    m_latestVersion = std::move(latest);
    m_downloadPageUrl = std::move(page);
    m_checkErrorText = std::move(error);
    Q_EMIT checkChanged();
}

void UpdatesViewModel::checkForUpdates()
{
    if (m_checkState == u"checking")
        return;
    // The coroutine below runs at once up to its first wait, so this must come first or it could
    // overwrite a quick result.
    setCheck(u"checking"_s, {}, {}, {});
    QPointer<UpdatesViewModel> self(this);
    // Passes its values as parameters, which live in the coroutine's frame; captures would die
    // with the temporary lambda while the download is still running.
    [](QPointer<UpdatesViewModel> self, UpdateFeedChecker& checker) -> QCoro::Task<void> {
        const UpdateCheckResult result = co_await checker.check();
        // The model may be destroyed during the download; the pointer then reads null and the
        // result is dropped.
        if (!self)
            co_return;
        switch (result.outcome) {
        case UpdateCheckResult::Outcome::UpToDate:
            self->setCheck(u"upToDate"_s, result.latestVersion, {}, {});
            break;
        case UpdateCheckResult::Outcome::UpdateAvailable:
            self->setCheck(u"available"_s, result.latestVersion, result.downloadPageUrl, {});
            break;
        case UpdateCheckResult::Outcome::Failed:
            self->setCheck(u"failed"_s, {}, {}, result.errorText);
            break;
        }
    }(self, m_checker);
}

bool UpdatesViewModel::openDownloadPage()
{
    // The checker already filters pages, but the rule is applied again right where the address
    // leaves the app. False can also come from openUrl when the desktop cannot open it.
    if (m_downloadPageUrl.isEmpty() || !isOfferableDownloadPage(m_downloadPageUrl))
        return false;
    return QDesktopServices::openUrl(QUrl(m_downloadPageUrl, QUrl::StrictMode));
}

} // namespace orvane
