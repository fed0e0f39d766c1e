#pragma once
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>

// An isolated test whose clock stands still at noon, local time, so age
// labels count exact calendar days.
class FixedClockTest : public IsolatedTest {
protected:
    void SetUp() override { Clock::setCurrentForTesting(&clock); }
    void TearDown() override { Clock::setCurrentForTesting(nullptr); }

    // The same local time of day, `days` calendar days back (ahead when negative).
    QDateTime daysAgo(qint64 days) const { return clock.now().toLocalTime().addDays(-days); }

    FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
};

// One text per element, e.g. `texts(projects, &Project::name)`.
template <typename T, typename Field>
QStringList texts(const QList<T> &list, Field field)
{
    QStringList out;
    for (const T &element : list)
        out.append(std::invoke(field, element));
    return out;
}
