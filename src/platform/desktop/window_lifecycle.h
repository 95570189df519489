#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace orvane {

/// What the desktop tells about the app's presence: Linux reports no application state beyond
/// active and inactive, so it is read off the main window and the system's sleep.
enum class WindowLifecycleState {
    Resumed, ///< the window is back on screen, or the system woke up
    Hidden, ///< the window was minimised
    Paused, ///< the system is about to sleep
};

/// Follows the main window (minimised → hidden, restored → resumed) and logind's
/// PrepareForSleep on the system bus (going to sleep → paused, waking → resumed).
class WindowLifecycle : public QObject {
    Q_OBJECT
public:
    /// `window` may be null: then only the system's sleep is followed.
    explicit WindowLifecycle(QWindow* window, QObject* parent = nullptr);

    /// Subscribes to logind's PrepareForSleep; false when the system bus or logind is not there.
    bool watchSystemSleep();

public Q_SLOTS:
    /// logind's PrepareForSleep(start): true before the system sleeps, false after it woke.
    void onPrepareForSleep(bool start);

Q_SIGNALS:
    void stateChanged(orvane::WindowLifecycleState state);

private:
    void onWindowState(Qt::WindowStates states);

    QPointer<QWindow> m_window;
    bool m_minimised = false;
};

} // namespace orvane
