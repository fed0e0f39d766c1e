/*
 * Runs callbacks after a delay, either from QTimer objects or when a test calls runAll. Both kinds
 * hand out rising handles from 1 and drop a call whose context is gone. DelayedCalls::shared picks
 * the replacement if one is set.
 */
#include "platform/DelayedCalls.h"

#include <QTimer>
#include <atomic>

namespace {
std::atomic<DelayedCalls *> g_shared{nullptr};
}

DelayedCalls &DelayedCalls::shared()
{
    static TimerDelayedCalls real;
    DelayedCalls *calls = g_shared.load();
    return calls ? *calls : real;
}

void DelayedCalls::setSharedForTesting(DelayedCalls *calls) { g_shared.store(calls); }

DelayedCalls::Handle TimerDelayedCalls::schedule(double seconds, QObject *context, std::function<void()> callback)
{
    const Handle handle = m_next++;
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [this, handle, timer, callback = std::move(callback)]() {
        // Forgotten before the callback runs, so cancelling this handle inside it finds nothing.
        m_timers.remove(handle);
        timer->deleteLater();
        callback();
    });
    m_timers.insert(handle, timer);
    // Negative delays become 0, and adding 0.5 rounds to the nearest millisecond: 0.0126 s gives
    // 13.
    timer->start(int(std::max(0.0, seconds) * 1000.0 + 0.5));
    return handle;
}

void TimerDelayedCalls::cancel(Handle handle)
{
    const QPointer<QObject> timer = m_timers.take(handle);
    if (auto *t = qobject_cast<QTimer *>(timer.data())) {
        t->stop();
        t->deleteLater();
    }
}

DelayedCalls::Handle ManualDelayedCalls::schedule(double seconds, QObject *context, std::function<void()> callback)
{
    const Handle handle = m_next++;
    m_pending.append({handle, seconds, context, std::move(callback)});
    return handle;
}

void ManualDelayedCalls::cancel(Handle handle)
{
    m_pending.removeIf([handle](const Pending &p) { return p.handle == handle; });
}

void ManualDelayedCalls::runAll()
{
    // Taken out first, so calls scheduled by a callback wait for the next runAll.
    const QList<Pending> due = std::exchange(m_pending, {});
    for (const Pending &p : due)
        if (p.context)
            p.callback();
}
