#pragma once
// Small pieces shared by the scan service's read-only queries.
#include <QLatin1String>
#include <QList>
#include <QString>

namespace QueryHelpers {

// The elements that `keep` accepts, in order.
template <typename T, typename Keep>
QList<T> filtered(const QList<T> &list, Keep keep)
{
    QList<T> out;
    for (const T &element : list)
        if (keep(element))
            out.append(element);
    return out;
}

template <typename T, typename Value>
qint64 sumOf(const QList<T> &list, Value value)
{
    qint64 total = 0;
    for (const T &element : list)
        total += value(element);
    return total;
}

// The categories that together make up system junk.
inline bool isSystemJunkCategory(const QString &category)
{
    return category == QLatin1String("system") || category == QLatin1String("browser");
}

} // namespace QueryHelpers
