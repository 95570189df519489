/*
 * Fills documents in short slices driven by a single-shot timer. schedule queues an item and
 * starts the timer; run steps the front item until it is done or the budget is spent, then rearms
 * the timer if work remains. The queue holds plain pointers, so an item must be cancelled before
 * it is destroyed.
 */
#include "build_scheduler.h"

#include <QCoreApplication>

namespace orvane::markdown {

BuildScheduler& BuildScheduler::instance()
{
    // The application object owns the scheduler; the QPointer turns null when it is deleted with
    // it.
    static QPointer<BuildScheduler> scheduler;
    if (!scheduler)
        scheduler = new BuildScheduler;
    return *scheduler;
}

BuildScheduler::BuildScheduler()
    : QObject(QCoreApplication::instance())
{
    m_timer.setSingleShot(true);
    // A short pause between slices lets a frame be drawn and input be handled.
    m_timer.setInterval(4);
    connect(&m_timer, &QTimer::timeout, this, &BuildScheduler::run);
}

void BuildScheduler::schedule(IncrementalWork* work)
{
    if (!m_queue.contains(work))
        m_queue.append(work);
    if (!m_timer.isActive())
        m_timer.start();
}

void BuildScheduler::cancel(IncrementalWork* work)
{
    m_queue.removeAll(work);
}

void BuildScheduler::run()
{
    QElapsedTimer clock;
    clock.start();
    while (!m_queue.isEmpty() && clock.elapsed() < budgetMs) {
        IncrementalWork* work = m_queue.first();
        // Time is checked only between steps, so one long step can overrun the budget. Removing by
        // value stays correct even if the step changed the queue.
        if (!work->step())
            m_queue.removeAll(work);
    }
    if (!m_queue.isEmpty())
        m_timer.start();
}

void BuildScheduler::drain()
{
    while (!m_queue.isEmpty()) {
        IncrementalWork* work = m_queue.first();
        if (!work->step())
            m_queue.removeAll(work);
    }
}

} // namespace orvane::markdown
