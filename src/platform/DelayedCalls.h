#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

// Runs a callback on the GUI thread after a delay. The scan service's delayed
// publication and the waits for commands run in a terminal go through this
// seam so tests can fire it on a fake clock instead of sleeping.
class DelayedCalls {
public:
    using Handle = quint64;
    virtual ~DelayedCalls() = default;
    // Schedules `callback` to run once after `seconds`; it is dropped when
    // `context` is destroyed first.
    virtual Handle schedule(double seconds, QObject *context, std::function<void()> callback) = 0;
    // Cancels a scheduled call that has not run yet (no effect otherwise).
    virtual void cancel(Handle handle) = 0;

    static DelayedCalls &shared();
    static void setSharedForTesting(DelayedCalls *calls); // nullptr restores the timer-based one
};

// Timer-based implementation (QTimer on the context's thread).
class TimerDelayedCalls : public DelayedCalls {
public:
    Handle schedule(double seconds, QObject *context, std::function<void()> callback) override;
    void cancel(Handle handle) override;

private:
    Handle m_next = 1;
    QHash<Handle, QPointer<QObject>> m_timers;
};

// A manual implementation for tests: calls run when the test says so.
class ManualDelayedCalls : public DelayedCalls {
public:
    struct Pending {
        Handle handle;
        double seconds;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    Handle schedule(double seconds, QObject *context, std::function<void()> callback) override;
    void cancel(Handle handle) override;
    const QList<Pending> &pending() const { return m_pending; }
    // Runs every pending call (in scheduling order) and forgets it.
    void runAll();

private:
    Handle m_next = 1;
    QList<Pending> m_pending;
};
