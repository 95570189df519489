/*
 * Gathers bursts of requests into one heap trim through a shared single-shot timer, and keeps the
 * count and longest duration of the trims.
 */
#include "platform/freed_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvane {

namespace {

int g_releases = 0;
double g_longestMs = 0;

} // namespace

void releaseFreedMemorySoon()
{
#if defined(__GLIBC__)
    // Views also go while the application shuts down, when the timer may be gone already.
    static QPointer<QTimer> timer;
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return;
    // The application object owns the timer, and the QPointer turns null when it is deleted with
    // it.
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] {
            QElapsedTimer clock;
            clock.start();
            malloc_trim(0);
            g_longestMs = std::max(g_longestMs, double(clock.nsecsElapsed()) / 1e6);
            ++g_releases;
        });
    }
    // Starting a running timer restarts it: calls at 0 and 600 ms give one trim at about 1600 ms.
    timer->start();
#endif
}

int freedMemoryReleases() { return g_releases; }

double longestFreedMemoryReleaseMs() { return g_longestMs; }

} // namespace orvane
