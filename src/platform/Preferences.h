#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The preferences domain: one INI file, $XDG_CONFIG_HOME/Sweepstead/Sweepstead.conf,
// keys used verbatim. Readers answer nullopt for a missing value and for a
// value of another type, so callers fall back to their defaults. The file
// keeps numbers and booleans as text, so readers answer the same whether a
// value was written by this process or read back after a restart: `string`
// gives a number's text, `integer` and `boolean` parse text. A file that is
// not a regular file of sensible size is never opened: it reads as empty and
// is left in place, and values set meanwhile last until the process ends.
namespace Preferences {
QString filePath();

bool contains(const QString &key);
void remove(const QString &key);
QVariant value(const QString &key);
void setValue(const QString &key, const QVariant &value);

// Data values (bytes). Only a value stored as bytes reads back as data.
std::optional<QByteArray> data(const QString &key);
void setData(const QString &key, const QByteArray &bytes);

std::optional<QString> string(const QString &key);
void setString(const QString &key, const QString &value);

std::optional<bool> boolean(const QString &key);
void setBoolean(const QString &key, bool value);

std::optional<qint64> integer(const QString &key);
void setInteger(const QString &key, qint64 value);

// String lists round-trip whatever their length (empty and one-element
// lists included).
std::optional<QStringList> stringList(const QString &key);
void setStringList(const QString &key, const QStringList &list);

// Writes pending changes to disk (every setter already schedules this).
void sync();
} // namespace Preferences
