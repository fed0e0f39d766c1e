/*
 * Pins the exact bytes that SortedJsonWriter::write returns for strings, nested containers, 64-bit
 * integers and text with unpaired surrogates. The tests build Qt JSON values in memory, pass them
 * through one small helper and compare the result with literals. A change of spacing, key order or
 * escaping in the writer therefore shows up here as a failed comparison.
 */
#include "platform/SortedJsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

namespace {

QByteArray written(const QJsonValue &value) { return SortedJsonWriter::write(value); }

TEST(SortedJsonWriterTest, StringEscapes)
{
    struct Case {
        QString text;
        QByteArray json;
    };
    // Raw literals keep their backslashes, so the first row expects one before each slash. The
    // control character row is an ordinary literal because 0x7f must come out as the bare byte:
    // only 0x01 and 0x1f are escaped, with lower-case hex digits.
    const QList<Case> cases = {
        {"/home/dev/a b", R"("\/home\/dev\/a b")"},
        {"quote \" backslash \\", R"("quote \" backslash \\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), "\"\\u0001\\u001f\x7f\""},
        {"Пример · é 😀", "\"Пример · é 😀\""},
        {"\u2028<>&'", "\"\u2028<>&'\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written(c.text), c.json) << c.text.toStdString();
}

TEST(SortedJsonWriterTest, LayoutSortedKeysAndEmptyContainers)
{
    // Keys sort by character code, not alphabetically: 'M' (0x4D) is below 'a' (0x61), so "Mid"
    // comes first. Array elements keep their order.
    const QJsonObject object{{"zeta", QJsonArray{1, true, QJsonValue()}},
                             {"alpha", QJsonObject{{"b", QJsonArray()}, {"a", QJsonObject()}}},
                             {"Mid", "x"}};
    EXPECT_EQ(written(object), QByteArray("{\n"
                                          "  \"Mid\" : \"x\",\n"
                                          "  \"alpha\" : {\n"
                                          "    \"a\" : {},\n"
                                          "    \"b\" : []\n"
                                          "  },\n"
                                          "  \"zeta\" : [\n"
                                          "    1,\n"
                                          "    true,\n"
                                          "    null\n"
                                          "  ]\n"
                                          "}"));
    EXPECT_EQ(written(QJsonObject()), "{}");
}

TEST(SortedJsonWriterTest, IntegersExactTo64Bits)
{
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold; a detour
    // through double would print 9007199254740992.
    const QJsonArray numbers{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                             qint64(9'007'199'254'740'993), 0, -1, 1.5};
    EXPECT_EQ(written(numbers), QByteArray("[\n  9223372036854775807,\n  -9223372036854775808,\n"
                                           "  9007199254740993,\n  0,\n  -1,\n  1.5\n]"));
}

// Names from disk may hold a lone surrogate (a byte that was no UTF-8):
// it has no UTF-8 form, so it is written as its escape, which JSON allows
// and which keeps the rest of the text readable.
TEST(SortedJsonWriterTest, UnpairedSurrogatesAreWrittenAsEscapes)
{
    const struct {
        QString text;
        // Two halves in the wrong order (0xDE00, 0xD83D) are no pair, so both are escaped. In the
        // last row the first 0xD83D stands alone and is escaped, while the second joins 0xDE00 and
        // is written as the emoji.
        QByteArray json;
    } cases[] = {
        {QString(QChar(0xD83D)), R"("\ud83d")"},
        {QString(QChar(0xDE00)) + "x", R"("\ude00x")"},
        {QStringLiteral("a/") + QChar(0xDCE9) + QStringLiteral("b"), R"("a\/\udce9b")"},
        {QString(QChar(0xDE00)) + QChar(0xD83D), R"("\ude00\ud83d")"},
        {QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00), "\"\\ud83d😀\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(written(QJsonArray{c.text}), "[\n  " + c.json + "\n]");
        EXPECT_EQ(written(QJsonObject{{c.text, 1}}), "{\n  " + c.json + " : 1\n}");
    }
}

} // namespace
