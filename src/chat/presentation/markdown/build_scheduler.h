#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace orvane::markdown {

/// Work that fills text documents a piece at a time.
class IncrementalWork {
public:
    virtual ~IncrementalWork() = default;
    /// Does one small step; false when nothing is left.
    virtual bool step() = 0;
};

/// Shares one time budget per turn of the event loop among every document being filled, in
/// the order they asked (the top of an answer first), so that however much arrives at once
/// the interface thread returns to drawing every few milliseconds.
class BuildScheduler : public QObject {
    Q_OBJECT
public:
    static BuildScheduler& instance();
    /// Milliseconds of document work per turn.
    static constexpr int budgetMs = 12;

    void schedule(IncrementalWork* work);
    void cancel(IncrementalWork* work);
    /// Runs everything now (tests).
    void drain();

private:
    BuildScheduler();
    void run();

    QList<IncrementalWork*> m_queue;
    QTimer m_timer;
};

} // namespace orvane::markdown
