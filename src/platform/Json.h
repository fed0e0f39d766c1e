#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <stdexcept>

// Strict coding of our own JSON records: optional fields are omitted when
// absent (never null); readers treat a missing or null optional as absent and
// fail the whole document on a missing or mistyped required key or an unknown
// enumeration text. Unknown keys are ignored.
class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

namespace Json {

// Seconds since 2001-01-01 00:00:00 UTC, the scale of our record dates.
inline constexpr qint64 kReferenceDateOffset = 978307200; // seconds from 1970 to 2001
inline constexpr double kDistantPast = -63114076800.0;    // on the 2001 scale
inline constexpr double kMaxReferenceSeconds = 1e15;
double toReferenceSeconds(const QDateTime &date);
// An invalid QDateTime for a number that is not finite or lies beyond
// ±kMaxReferenceSeconds; readers of required dates reject it.
QDateTime fromReferenceSeconds(double seconds);
QDateTime distantPast();
QDateTime distantFuture();

QString uuidText(const QUuid &uuid); // upper case, hyphenated, no braces

// Parse a whole document that must be an object.
QJsonObject parseObject(const QByteArray &bytes);
QJsonArray parseArray(const QByteArray &bytes);
QByteArray compact(const QJsonObject &object);
QByteArray compact(const QJsonArray &array);

// Required values: throw JsonDecodeError when missing, null or mistyped.
QJsonValue require(const QJsonObject &o, const QString &key);
QString requireString(const QJsonObject &o, const QString &key);
qint64 requireInt(const QJsonObject &o, const QString &key);
double requireDouble(const QJsonObject &o, const QString &key);
bool requireBool(const QJsonObject &o, const QString &key);
QDateTime requireDate(const QJsonObject &o, const QString &key);
QUuid requireUuid(const QJsonObject &o, const QString &key);
QJsonObject requireObject(const QJsonObject &o, const QString &key);
QJsonArray requireArray(const QJsonObject &o, const QString &key);
QStringList requireStringList(const QJsonObject &o, const QString &key);

// Optional values: nullopt when missing or null; throw when mistyped.
std::optional<QString> optionalString(const QJsonObject &o, const QString &key);
std::optional<qint64> optionalInt(const QJsonObject &o, const QString &key);
std::optional<double> optionalDouble(const QJsonObject &o, const QString &key);
std::optional<bool> optionalBool(const QJsonObject &o, const QString &key);
std::optional<QDateTime> optionalDate(const QJsonObject &o, const QString &key);
std::optional<QJsonObject> optionalObject(const QJsonObject &o, const QString &key);
std::optional<QJsonArray> optionalArray(const QJsonObject &o, const QString &key);
std::optional<QStringList> optionalStringList(const QJsonObject &o, const QString &key);

// Value conversions used by the above and by array element readers.
QString asString(const QJsonValue &v, const QString &what);
qint64 asInt(const QJsonValue &v, const QString &what);
double asDouble(const QJsonValue &v, const QString &what);
bool asBool(const QJsonValue &v, const QString &what);
QDateTime asDate(const QJsonValue &v, const QString &what);
QJsonObject asObject(const QJsonValue &v, const QString &what);

// Decode every element of an array with `decode` (which may throw).
template <typename T>
QList<T> decodeArray(const QJsonArray &array, const std::function<T(const QJsonValue &)> &decode)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(decode(v));
    return out;
}

// Enumerations with text raw values: `fromRaw` answers nullopt for an
// unknown text, which fails the document.
template <typename E>
E requireEnum(const QJsonObject &o, const QString &key, std::optional<E> (*fromRaw)(const QString &))
{
    const QString raw = requireString(o, key);
    if (auto e = fromRaw(raw))
        return *e;
    throw JsonDecodeError(QStringLiteral("Unknown value \"%1\" for key \"%2\"").arg(raw, key));
}

// Writers: optional fields are written only when present.
QJsonValue dateValue(const QDateTime &date);
inline void putOptional(QJsonObject &o, const QString &key, const std::optional<QString> &v)
{
    if (v)
        o.insert(key, *v);
}
inline void putOptional(QJsonObject &o, const QString &key, const std::optional<qint64> &v)
{
    if (v)
        o.insert(key, QJsonValue(*v));
}
inline void putOptional(QJsonObject &o, const QString &key, const std::optional<double> &v)
{
    if (v)
        o.insert(key, *v);
}
inline void putOptional(QJsonObject &o, const QString &key, const std::optional<bool> &v)
{
    if (v)
        o.insert(key, *v);
}
inline void putOptional(QJsonObject &o, const QString &key, const std::optional<QDateTime> &v)
{
    if (v)
        o.insert(key, dateValue(*v));
}
QJsonArray stringArray(const QStringList &list);

} // namespace Json
