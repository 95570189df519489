/*
 * Merges two independent sources, the window's minimised flag and the system's sleep signal, into
 * stateChanged, so waking emits Resumed even while the window is minimised.
 */
#include "platform/desktop/window_lifecycle.h"

#include <QDBusConnection>

using namespace Qt::StringLiterals;

namespace orvane {

WindowLifecycle::WindowLifecycle(QWindow* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    if (!window)
        return;
    // The starting state is recorded without a signal, so a window that is already minimised emits
    // nothing until it is restored.
    m_minimised = window->windowStates().testFlag(Qt::WindowMinimized);
    connect(window, &QWindow::windowStateChanged, this, [this] {
        if (m_window)
            onWindowState(m_window->windowStates());
    });
}

bool WindowLifecycle::watchSystemSleep()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    // Only logind's own name may send it: the connection is bound to that sender.
    return bus.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
        u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this, SLOT(onPrepareForSleep(bool)));
}

void WindowLifecycle::onPrepareForSleep(bool start)
{
    Q_EMIT stateChanged(start ? WindowLifecycleState::Paused : WindowLifecycleState::Resumed);
}

void WindowLifecycle::onWindowState(Qt::WindowStates states)
{
    const bool minimised = states.testFlag(Qt::WindowMinimized);
    // Other state changes arrive here too: going from normal to maximised leaves the flag false
    // and emits nothing.
    if (minimised == m_minimised)
        return;
    m_minimised = minimised;
    Q_EMIT stateChanged(minimised ? WindowLifecycleState::Hidden : WindowLifecycleState::Resumed);
}

} // namespace orvane
