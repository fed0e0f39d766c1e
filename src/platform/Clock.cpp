/*
 * Gives the process its wall time and steady time through one replaceable clock. Clock::current
 * uses the system clock while the atomic pointer is null.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace {
class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    // Counts from the first use of Clock::system, so only differences mean something.
    qint64 monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// Not owned: a clock set here must outlive its use.
std::atomic<Clock *> g_current{nullptr};
} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

Clock &Clock::current()
{
    Clock *c = g_current.load();
    return c ? *c : system();
}

void Clock::setCurrentForTesting(Clock *clock) { g_current.store(clock); }

FakeClock::FakeClock(const QDateTime &start) : m_now(start.toUTC()) {}

QDateTime FakeClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

qint64 FakeClock::monotonicMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mono;
}

void FakeClock::advanceMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = m_now.addMSecs(ms);
    m_mono += ms;
}

void FakeClock::setNow(const QDateTime &now)
{
    // Moves wall time alone; m_mono stays, unlike in advanceMs.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = now.toUTC();
}
