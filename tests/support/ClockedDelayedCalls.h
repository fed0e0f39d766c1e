#pragma once
// Delayed calls on a fake clock: a call falls due at the clock's time when
// it was scheduled plus its delay, and runs when `advance` moves the clock
// past that time. So a test says "19 s later the message is still there,
// a second later it is gone" without sleeping.
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"

#include <QList>
#include <QPointer>
#include <algorithm>

class ClockedDelayedCalls : public DelayedCalls {
public:
    explicit ClockedDelayedCalls(FakeClock &clock) : m_clock(clock) {}

    Handle schedule(double seconds, QObject *context, std::function<void()> callback) override
    {
        m_calls.append({m_next, m_clock.monotonicMs() + qint64(std::max(0.0, seconds) * 1000.0), context,
                        std::move(callback)});
        return m_next++;
    }
    void cancel(Handle handle) override
    {
        m_calls.removeIf([handle](const Call &call) { return call.handle == handle; });
    }

    // Moves the clock on by `seconds`, running every call that falls due on
    // the way in the order of its time (calls scheduled meanwhile included).
    void advance(double seconds)
    {
        const qint64 end = m_clock.monotonicMs() + qint64(seconds * 1000.0);
        for (;;) {
            const auto next = std::min_element(m_calls.begin(), m_calls.end(),
                                               [](const Call &a, const Call &b) { return a.dueMs < b.dueMs; });
            if (next == m_calls.end() || next->dueMs > end)
                break;
            const Call call = *next;
            m_calls.erase(next);
            m_clock.advanceMs(call.dueMs - m_clock.monotonicMs());
            if (call.context)
                call.callback();
        }
        m_clock.advanceMs(end - m_clock.monotonicMs());
    }

private:
    struct Call {
        Handle handle;
        qint64 dueMs;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    FakeClock &m_clock;
    Handle m_next = 1;
    QList<Call> m_calls;
};
