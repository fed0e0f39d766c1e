/*
 * Reads and writes JSON records with strict type checks, reporting each mismatch as a
 * JsonDecodeError that names the key. Parsing yields an object or array; the require functions
 * fetch a present value and pass it to the matching as function, while the optional ones turn a
 * missing or null value into nullopt first and then apply the same checks. Dates travel as seconds
 * from 2001 and convert through milliseconds since 1970. The functions share no mutable state.
 */
#include "platform/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>
#include <cmath>

// Stored as UTF-8, which message() decodes back, so non-ASCII keys survive.
JsonDecodeError::JsonDecodeError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace Json {

double toReferenceSeconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceDateOffset);
}

QDateTime fromReferenceSeconds(double seconds)
{
    // Beyond about 30 million years either way the conversion to whole
    // milliseconds would overflow; such a number is no date of ours.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxReferenceSeconds)
        return QDateTime();
    // Rounded rather than truncated, because a decimal fraction such as 0.123 is seldom exact in
    // binary and could lose a millisecond.
    const double ms = std::round((seconds + double(kReferenceDateOffset)) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

QDateTime distantPast() { return fromReferenceSeconds(kDistantPast); }
QDateTime distantFuture() { return fromReferenceSeconds(63113904000.0); }

QString uuidText(const QUuid &uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject parseObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeError(QStringLiteral("The data is not valid JSON: %1").arg(error.errorString()));
    if (!doc.isObject())
        throw JsonDecodeError(QStringLiteral("Expected a JSON object"));
    return doc.object();
}

QJsonArray parseArray(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeError(QStringLiteral("The data is not valid JSON: %1").arg(error.errorString()));
    if (!doc.isArray())
        throw JsonDecodeError(QStringLiteral("Expected a JSON array"));
    return doc.array();
}

QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonArray &array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

// Returns the exception instead of throwing it, so the throw stays visible at each call site.
static JsonDecodeError mistyped(const QString &what, const char *expected)
{
    return JsonDecodeError(QStringLiteral("Expected %1 for \"%2\"").arg(QLatin1String(expected), what));
}

QString asString(const QJsonValue &v, const QString &what)
{
    if (!v.isString())
        throw mistyped(what, "a string");
    return v.toString();
}

qint64 asInt(const QJsonValue &v, const QString &what)
{
    // QJsonValue has one number type, so isDouble() is true for integers as well.
    if (!v.isDouble())
        throw mistyped(what, "an integer");
    // The variant shows whether the number is held as an integer. Taking that directly keeps
    // values above 2^53 exact, which a trip through double would round.
    const QVariant raw = v.toVariant();
    if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int)
        return raw.toLongLong();
    const double d = v.toDouble();
    // A number held as a double passes only if whole: 1.5 is refused. The 9.2e18 limit sits just
    // under the qint64 maximum, so the cast below can't overflow.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.2e18)
        throw mistyped(what, "an integer");
    return qint64(d);
}

double asDouble(const QJsonValue &v, const QString &what)
{
    if (!v.isDouble())
        throw mistyped(what, "a number");
    return v.toDouble();
}

bool asBool(const QJsonValue &v, const QString &what)
{
    if (!v.isBool())
        throw mistyped(what, "a boolean");
    return v.toBool();
}

QDateTime asDate(const QJsonValue &v, const QString &what)
{
    // A number outside the supported range comes back as an invalid date and is reported as
    // mistyped.
    const QDateTime date = fromReferenceSeconds(asDouble(v, what));
    if (!date.isValid())
        throw mistyped(what, "a date");
    return date;
}

QJsonObject asObject(const QJsonValue &v, const QString &what)
{
    if (!v.isObject())
        throw mistyped(what, "an object");
    return v.toObject();
}

QJsonValue require(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // A missing key reads as undefined and an explicit null as null; both count as missing here.
    if (v.isUndefined() || v.isNull())
        throw JsonDecodeError(QStringLiteral("Missing required key \"%1\"").arg(key));
    return v;
}

QString requireString(const QJsonObject &o, const QString &key) { return asString(require(o, key), key); }
qint64 requireInt(const QJsonObject &o, const QString &key) { return asInt(require(o, key), key); }
double requireDouble(const QJsonObject &o, const QString &key) { return asDouble(require(o, key), key); }
bool requireBool(const QJsonObject &o, const QString &key) { return asBool(require(o, key), key); }
QDateTime requireDate(const QJsonObject &o, const QString &key) { return asDate(require(o, key), key); }
QJsonObject requireObject(const QJsonObject &o, const QString &key) { return asObject(require(o, key), key); }

QUuid requireUuid(const QJsonObject &o, const QString &key)
{
    const QString text = requireString(o, key);
    const QUuid uuid = QUuid::fromString(text);
    // fromString() answers a null UUID for unreadable text, yet the all-zero text is a valid UUID
    // with that same value, so only the text tells them apart.
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        throw mistyped(key, "a UUID");
    return uuid;
}

QJsonArray requireArray(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = require(o, key);
    if (!v.isArray())
        throw mistyped(key, "an array");
    return v.toArray();
}

QStringList requireStringList(const QJsonObject &o, const QString &key)
{
    QStringList out;
    // One element that isn't a string fails the entire list, and the error names the list's key,
    // not the position.
    for (const QJsonValue &v : requireArray(o, key))
        out.append(asString(v, key));
    return out;
}

// Shared by the optional readers. A value of the wrong type isn't absent, so it goes on to the
// type check and throws.
static bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

std::optional<QString> optionalString(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    return asString(v, key);
}

std::optional<qint64> optionalInt(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    return asInt(v, key);
}

std::optional<double> optionalDouble(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    return asDouble(v, key);
}

std::optional<bool> optionalBool(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    return asBool(v, key);
}

std::optional<QDateTime> optionalDate(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    return asDate(v, key);
}

std::optional<QJsonObject> optionalObject(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    return asObject(v, key);
}

std::optional<QJsonArray> optionalArray(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isArray())
        throw mistyped(key, "an array");
    return v.toArray();
}

std::optional<QStringList> optionalStringList(const QJsonObject &o, const QString &key)
{
    // An absent list gives nullopt, while an empty array gives an empty list, so callers can tell
    // the two apart.
    const auto array = optionalArray(o, key);
    if (!array)
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : *array)
        out.append(asString(v, key));
    return out;
}

// The inverse of asDate(), to millisecond precision: 2001-01-01 00:00:01 UTC is written as 1.
QJsonValue dateValue(const QDateTime &date) { return toReferenceSeconds(date); }

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

} // namespace Json
