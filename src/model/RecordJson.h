#pragma once
#include "platform/Json.h"

#include <QJsonArray>
#include <QList>

// Lists of our records in JSON: each element is the record's own object.
template <typename T>
QJsonArray recordArray(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    return array;
}

// Every element must decode, or the whole list fails (JsonDecodeError).
template <typename T>
QList<T> recordsFromArray(const QJsonArray &array, const QString &key)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array)
        out.append(T::fromJson(Json::asObject(element, key)));
    return out;
}
