/*
 * Presents the onboarding controller to QML without keeping any state of its own. Calls from QML
 * are forwarded to the controller, whose observables signal a change, and the getters then read
 * the controller afresh. The controller is held by reference and must outlive this object.
 */
#include "onboarding_view_model.h"

#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orvane {

OnboardingViewModel::OnboardingViewModel(OnboardingController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    // `state`, `invalidInput` and `connected` are all derived from this one observable, so one
    // signal refreshes the three.
    connect(&controller.state, &ObservableBase::changed, this, &OnboardingViewModel::stateChanged);
    connect(&controller.unencryptedServer, &ObservableBase::changed, this,
        &OnboardingViewModel::confirmingUnencryptedChanged);
}

OnboardingViewModel* OnboardingViewModel::create(QQmlEngine* qml, QJSEngine*)
{
    // The controller must be registered before QML first uses the singleton. The engine as parent
    // deletes the model, and CppOwnership keeps QML from claiming it as well.
    auto* model = new OnboardingViewModel(appRegistry().find<OnboardingController>(), qml);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

QString OnboardingViewModel::state() const
{
    switch (m_controller.state()) {
    case OnboardingState::Awaiting:
        return u"awaiting"_s;
    case OnboardingState::ErrorInvalidUrl:
        return u"errorInvalidUrl"_s;
    case OnboardingState::Connected:
        return u"connected"_s;
    }
    // Reached only by a value outside the cases above; a new state needs its own case, or the
    // screen would show it as awaiting.
    return u"awaiting"_s;
}

bool OnboardingViewModel::invalidInput() const { return m_controller.state() == OnboardingState::ErrorInvalidUrl; }
bool OnboardingViewModel::connected() const { return m_controller.state() == OnboardingState::Connected; }

bool OnboardingViewModel::confirmingUnencrypted() const { return m_controller.unencryptedServer.get().has_value(); }

bool OnboardingViewModel::submit(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return m_controller.connectToServer(trimmed);
}

bool OnboardingViewModel::connectToServer(const QString& input) { return m_controller.connectToServer(input); }

bool OnboardingViewModel::connectUnencrypted() { return m_controller.connectUnencrypted(); }

void OnboardingViewModel::cancelUnencrypted() { m_controller.cancelUnencrypted(); }

} // namespace orvane
