#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Property lists that other tools leave behind (application Info.plist files,
// launchd jobs, simulator metadata), in XML or binary ("bplist00") form.
//
// Values come back as QVariant: dictionaries as QVariantMap, arrays as
// QVariantList, strings as QString, integers as qint64, reals as double,
// booleans as bool, dates as UTC QDateTime and data as QByteArray.
// Input that is malformed, truncated, cyclic or uses a type outside that set
// answers nullopt with the reason in `error`; never a partial value.
namespace PropertyList {
std::optional<QVariant> read(const QByteArray &bytes, QString *error = nullptr);
// Reads the whole file first; a file that cannot be read, is not a regular
// file (a pipe, a device, a symbolic link) or is larger than any property
// list we expect, answers nullopt without blocking.
std::optional<QVariant> readFile(const QString &path, QString *error = nullptr);
} // namespace PropertyList
