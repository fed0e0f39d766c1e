#pragma once
#include <QDateTime>
#include <atomic>
#include <mutex>

// The clock that decides behaviour (ages, intervals, time-outs). Tests replace
// it with a FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a steady scale, for intervals.
    virtual qint64 monotonicMs() const = 0;

    static Clock &system();
    // The clock in force for the process (the system clock unless replaced).
    static Clock &current();
    static void setCurrentForTesting(Clock *clock); // nullptr restores the system clock
};

class FakeClock : public Clock {
public:
    explicit FakeClock(const QDateTime &start = QDateTime::fromSecsSinceEpoch(1'800'000'000));
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void advanceMs(qint64 ms);
    void setNow(const QDateTime &now);

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
    qint64 m_mono = 1'000'000;
};
