/*
 * Checks the typed access layer over JSON objects: required and optional readers, the writers, and
 * the text forms of dates and UUIDs. Readers never convert between types; a value of the wrong
 * kind throws JsonDecodeError, and optional readers differ only in accepting a missing or null
 * key. Most reading tests share one sample object, while the writing tests build their own and
 * often read it back, so both directions must agree.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

namespace {
enum class Colour { red, green };
// An unknown name gives nullopt; it is requireEnum that turns this into a decode error.
std::optional<Colour> colourFromRaw(const QString &raw)
{
    if (raw == QLatin1String("red"))
        return Colour::red;
    if (raw == QLatin1String("green"))
        return Colour::green;
    return std::nullopt;
}

// One object holds a good and a bad value for most readers. "big" is 2^53 + 1, which a double
// cannot hold: it would come back as 9007199254740992. "whole" is written with a fraction of zero
// and still counts as an integer. The object is parsed before main runs, so text that does not
// parse would end the program before the first test.
const QJsonObject kSample = Json::parseObject(R"({
    "text": "hello", "count": 42, "whole": 7.0, "fraction": 2.5, "big": 9007199254740993,
    "flag": false, "date": 0, "list": ["a", "b"], "object": {"k": 1}, "nothing": null,
    "mixed": ["a", 1], "uuid": "123e4567-e89b-12d3-a456-426614174000", "colour": "green",
    "badColour": "purple", "huge": 1e300
})");

// Takes a callable so that the throw happens inside EXPECT_THROW; `what` names the case in the
// failure message.
template <typename F>
void expectDecodeError(F f, const char *what)
{
    EXPECT_THROW(f(), JsonDecodeError) << what;
}
} // namespace

TEST(Json, RequiredValues)
{
    EXPECT_EQ(Json::requireString(kSample, "text"), "hello");
    EXPECT_EQ(Json::requireInt(kSample, "count"), 42);
    EXPECT_EQ(Json::requireInt(kSample, "whole"), 7);
    EXPECT_EQ(Json::requireInt(kSample, "big"), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(Json::requireDouble(kSample, "fraction"), 2.5);
    // The one widening allowed: an integer is fine where a double is wanted, though 2.5 is refused
    // as an integer below.
    EXPECT_DOUBLE_EQ(Json::requireDouble(kSample, "count"), 42.0);
    EXPECT_FALSE(Json::requireBool(kSample, "flag"));
    EXPECT_EQ(Json::requireStringList(kSample, "list"), QStringList({"a", "b"}));
    EXPECT_EQ(Json::requireObject(kSample, "object").value("k").toInt(), 1);
    EXPECT_EQ(Json::requireArray(kSample, "mixed").size(), 2);
    EXPECT_EQ(Json::requireEnum<Colour>(kSample, "colour", colourFromRaw), Colour::green);
    // Lower case without braces is accepted, although the writer produces upper case.
    EXPECT_EQ(Json::requireUuid(kSample, "uuid"), QUuid("{123e4567-e89b-12d3-a456-426614174000}"));

    // Missing, null and mistyped required keys fail the whole document.
    const QStringList absent = {"missing", "nothing"};
    // A null value is treated like a missing key, so both names must fail alike in each reader.
    for (const QString &key : absent) {
        SCOPED_TRACE(key.toStdString());
        expectDecodeError([&] { Json::requireString(kSample, key); }, "string");
        expectDecodeError([&] { Json::requireInt(kSample, key); }, "int");
        expectDecodeError([&] { Json::requireBool(kSample, key); }, "bool");
        expectDecodeError([&] { Json::requireDate(kSample, key); }, "date");
        expectDecodeError([&] { Json::requireArray(kSample, key); }, "array");
    }
    expectDecodeError([] { Json::requireString(kSample, "count"); }, "number as string");
    expectDecodeError([] { Json::requireInt(kSample, "text"); }, "string as int");
    expectDecodeError([] { Json::requireInt(kSample, "fraction"); }, "fraction as int");
    // A whole number, but far outside the range of qint64.
    expectDecodeError([] { Json::requireInt(kSample, "huge"); }, "huge as int");
    expectDecodeError([] { Json::requireInt(kSample, "flag"); }, "bool as int");
    expectDecodeError([] { Json::requireBool(kSample, "count"); }, "number as bool");
    expectDecodeError([] { Json::requireDouble(kSample, "text"); }, "string as double");
    expectDecodeError([] { Json::requireDate(kSample, "text"); }, "string as date");
    // The type is right here, a number, but no valid date comes out of it, which is an error as
    // well.
    expectDecodeError([] { Json::requireDate(kSample, "huge"); }, "date beyond any calendar");
    expectDecodeError([] { Json::requireObject(kSample, "list"); }, "array as object");
    expectDecodeError([] { Json::requireArray(kSample, "object"); }, "object as array");
    // One element of the wrong type fails the whole list; it is neither skipped nor converted.
    expectDecodeError([] { Json::requireStringList(kSample, "mixed"); }, "number in string list");
    expectDecodeError([] { Json::requireUuid(kSample, "text"); }, "text as UUID");
    expectDecodeError([] { Json::requireEnum<Colour>(kSample, "badColour", colourFromRaw); }, "unknown enum");
    // That it throws was shown just above; this looks at the message, which must quote the unknown
    // value so that the bad entry can be found.
    try {
        Json::requireEnum<Colour>(kSample, "badColour", colourFromRaw);
    } catch (const JsonDecodeError &e) {
        EXPECT_TRUE(e.message().contains("purple"));
    }
}

TEST(Json, OptionalValues)
{
    // These expectations test whether the optional is empty, not the value in it.
    for (const char *key : {"missing", "nothing"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Json::optionalString(kSample, key));
        EXPECT_FALSE(Json::optionalInt(kSample, key));
        EXPECT_FALSE(Json::optionalDouble(kSample, key));
        EXPECT_FALSE(Json::optionalBool(kSample, key));
        EXPECT_FALSE(Json::optionalDate(kSample, key));
        EXPECT_FALSE(Json::optionalObject(kSample, key));
        EXPECT_FALSE(Json::optionalArray(kSample, key));
        EXPECT_FALSE(Json::optionalStringList(kSample, key));
    }
    EXPECT_EQ(Json::optionalString(kSample, "text"), QString("hello"));
    EXPECT_EQ(Json::optionalInt(kSample, "count"), 42);
    // Compared with false rather than tested for truth: an optional that holds false is not empty,
    // and that difference is what keeps a stored "off" apart from no setting.
    EXPECT_EQ(Json::optionalBool(kSample, "flag"), false);
    EXPECT_EQ(Json::optionalStringList(kSample, "list"), QStringList({"a", "b"}));
    // Present but mistyped is an error, not an absence.
    expectDecodeError([] { Json::optionalString(kSample, "count"); }, "optional string");
    expectDecodeError([] { Json::optionalInt(kSample, "fraction"); }, "optional int");
    expectDecodeError([] { Json::optionalBool(kSample, "text"); }, "optional bool");
    expectDecodeError([] { Json::optionalDate(kSample, "list"); }, "optional date");
    expectDecodeError([] { Json::optionalObject(kSample, "text"); }, "optional object");
    expectDecodeError([] { Json::optionalArray(kSample, "text"); }, "optional array");
    expectDecodeError([] { Json::optionalStringList(kSample, "mixed"); }, "optional string list");
}

TEST(Json, DatesCountSecondsSince2001)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(Json::toReferenceSeconds(reference), 0.0);
    // 1970 lies 11323 days before 2001, and 11323 * 86400 = 978307200, so earlier dates are
    // negative.
    EXPECT_DOUBLE_EQ(Json::toReferenceSeconds(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), -978307200.0);
    EXPECT_DOUBLE_EQ(Json::toReferenceSeconds(reference.addMSecs(1500)), 1.5);
    EXPECT_EQ(Json::fromReferenceSeconds(0), reference);
    // The fraction survives as milliseconds: 86400.25 is one day and 250 ms.
    EXPECT_EQ(Json::fromReferenceSeconds(86400.25), reference.addDays(1).addMSecs(250));
    EXPECT_EQ(Json::fromReferenceSeconds(0).timeSpec(), Qt::UTC);

    // A local time is the same instant on the 2001 scale.
    const QDateTime local = QDateTime(QDate(2024, 7, 1), QTime(15, 30), Qt::LocalTime);
    EXPECT_EQ(Json::fromReferenceSeconds(Json::toReferenceSeconds(local)), local.toUTC());

    // The two are not mirror images. The future one is 730485 days away, exactly 2000 Gregorian
    // years; the past one is 730487 days away, two more, so it falls just before year 1. That is
    // why the year is only checked to be below 2.
    EXPECT_DOUBLE_EQ(Json::toReferenceSeconds(Json::distantPast()), -63114076800.0);
    EXPECT_DOUBLE_EQ(Json::toReferenceSeconds(Json::distantFuture()), 63113904000.0);
    EXPECT_LT(Json::distantPast().date().year(), 2);
    // The far past must survive reading like any other date, not be rejected as out of range.
    EXPECT_EQ(Json::requireDate(Json::parseObject(R"({"d": -63114076800})"), "d"), Json::distantPast());

    QJsonObject o;
    o.insert("d", Json::dateValue(reference.addSecs(60)));
    // Whole seconds are written without a decimal point.
    EXPECT_EQ(Json::compact(o), QByteArray(R"({"d":60})"));

    // Numbers that fit no date give an invalid QDateTime here instead of throwing; requireDate is
    // where "huge" became an error.
    EXPECT_FALSE(Json::fromReferenceSeconds(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(Json::fromReferenceSeconds(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_FALSE(Json::fromReferenceSeconds(1e300).isValid());
}

TEST(Json, UuidsAreUpperCaseWithHyphens)
{
    const QUuid uuid("{123e4567-e89b-12d3-a456-426614174abc}");
    EXPECT_EQ(Json::uuidText(uuid), "123E4567-E89B-12D3-A456-426614174ABC");
    QJsonObject o;
    o.insert("id", Json::uuidText(uuid));
    EXPECT_EQ(Json::requireUuid(o, "id"), uuid);
    // The all-zero UUID is a valid value, so isNull() on the result does not mean that the text
    // was bad.
    o.insert("id", "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(Json::requireUuid(o, "id").isNull());
}

TEST(Json, WritersOmitAbsentOptionals)
{
    QJsonObject o;
    // An empty optional adds no key at all, rather than a null, for each of the five types.
    Json::putOptional(o, "s", std::optional<QString>());
    Json::putOptional(o, "i", std::optional<qint64>());
    Json::putOptional(o, "d", std::optional<double>());
    Json::putOptional(o, "b", std::optional<bool>());
    Json::putOptional(o, "t", std::optional<QDateTime>());
    EXPECT_TRUE(o.isEmpty());
    // An empty string and false are values, not absences, so they must be written and come back as
    // such.
    Json::putOptional(o, "s", std::optional<QString>(""));
    Json::putOptional(o, "i", std::optional<qint64>(9007199254740993LL));
    Json::putOptional(o, "b", std::optional<bool>(false));
    o.insert("list", Json::stringArray({"x"}));
    // Goes through text and back, because a large integer squeezed into a double would lose its
    // last digit on the way.
    const QJsonObject back = Json::parseObject(Json::compact(o));
    EXPECT_EQ(Json::optionalString(back, "s"), QString(""));
    EXPECT_EQ(Json::optionalInt(back, "i"), 9007199254740993LL);
    EXPECT_EQ(Json::optionalBool(back, "b"), false);
    EXPECT_EQ(Json::requireStringList(back, "list"), QStringList({"x"}));
    EXPECT_FALSE(Json::compact(o).contains("null"));
}

TEST(Json, DocumentsAndArrays)
{
    // Well-formed JSON with the wrong outer kind is refused just like text that is cut short or
    // empty.
    EXPECT_THROW(Json::parseObject("[1]"), JsonDecodeError);
    EXPECT_THROW(Json::parseObject("{\"a\":"), JsonDecodeError);
    EXPECT_THROW(Json::parseObject(""), JsonDecodeError);
    EXPECT_THROW(Json::parseArray("{}"), JsonDecodeError);
    EXPECT_EQ(Json::parseArray("[1,2]").size(), 2);
    EXPECT_EQ(Json::compact(QJsonArray{1, "a"}), QByteArray(R"([1,"a"])"));

    // Spelled out as a std::function so that the same decoder can be passed to both calls below.
    const std::function<qint64(const QJsonValue &)> asCount = [](const QJsonValue &v) { return Json::asInt(v, "n"); };
    EXPECT_EQ(Json::decodeArray<qint64>(Json::parseArray("[1,2,3]"), asCount), QList<qint64>({1, 2, 3}));
    // A bad second element throws; the 1 already decoded is not handed back as a partial list.
    EXPECT_THROW(Json::decodeArray<qint64>(Json::parseArray("[1,\"2\"]"), asCount), JsonDecodeError);
}
