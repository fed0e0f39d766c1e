/*
 * Feeds property lists to PropertyList, from fixture files and from bytes built in the tests, and
 * checks the QVariant or the error that comes back. One expectation serves the XML and the binary
 * sample, so both readers have to yield the same values and types. Binary lists come from
 * BinaryBuilder, which puts objects, references and offsets together; the failure tests change one
 * detail of a valid list at a time. Damaged input has to give no value and a message, whatever
 * sizes, counts or cycles it claims.
 */
#include "support/TestData.h"
#include "platform/PropertyList.h"

#include "platform/Json.h"
#include "support/BinaryPlistBuilder.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// Set during static initialisation, so testDataFolder() cannot depend on anything that main()
// prepares.
const QString kData = testDataFolder() + QStringLiteral("/plist/");

// Types are checked beside values because QVariant converts on request: a string "7" would also
// answer 7 to toLongLong(). A failed ASSERT leaves this helper, not the test that called it.
void expectSample(const QVariant &value)
{
    ASSERT_EQ(value.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = value.toMap();
    // The exact count catches an entry dropped or added that the lookups by key would not notice.
    EXPECT_EQ(map.size(), 18);
    EXPECT_EQ(map.value("CFBundleIdentifier").typeId(), QMetaType::QString);
    EXPECT_EQ(map.value("CFBundleIdentifier").toString(), "com.example.Sample");
    EXPECT_EQ(map.value("Unicode").toString(), QString::fromUtf8("Grüße – 東京 😀"));
    // A missing key would give an empty text too; the type tells the two apart.
    EXPECT_EQ(map.value("Empty").typeId(), QMetaType::QString);
    EXPECT_TRUE(map.value("Empty").toString().isEmpty());
    // In binary form these values need integers of one, two, four and eight bytes, and the
    // negative one is written in eight. The width must not show in the type, which is LongLong
    // throughout.
    const QList<QPair<QString, qint64>> integers = {
        {"Small", 7}, {"Medium", 300}, {"Large", 70000}, {"Huge", 5'000'000'000}, {"Negative", -42}};
    for (const auto &[key, expected] : integers) {
        EXPECT_EQ(map.value(key).typeId(), QMetaType::LongLong) << key.toStdString();
        EXPECT_EQ(map.value(key).toLongLong(), expected) << key.toStdString();
    }
    EXPECT_EQ(map.value("Real").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(map.value("Real").toDouble(), 2.5);
    EXPECT_EQ(map.value("Enabled").typeId(), QMetaType::Bool);
    EXPECT_TRUE(map.value("Enabled").toBool());
    EXPECT_FALSE(map.value("Disabled").toBool());
    const QDateTime created = map.value("Created").toDateTime();
    EXPECT_EQ(map.value("Created").typeId(), QMetaType::QDateTime);
    // Equal QDateTime values mean the same instant even in different time zones, so UTC needs a
    // check of its own.
    EXPECT_EQ(created.timeSpec(), Qt::UTC);
    EXPECT_EQ(created, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(map.value("Blob").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(map.value("Blob").toByteArray(), QByteArray("\x00\x01\x02\xFE\xFF", 5));
    EXPECT_EQ(map.value("ProgramArguments").toStringList(),
              QStringList({"/usr/bin/tool", "--flag", "value with spaces"}));
    const QVariantMap nested = map.value("Nested").toMap();
    EXPECT_EQ(nested.value("Inner").toMap().value("Depth").toLongLong(), 3);
    const QVariantList list = nested.value("List").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toLongLong(), 1);
    EXPECT_EQ(list[1].toString(), "two");
    EXPECT_EQ(list[2].toMap().value("three").typeId(), QMetaType::Double);
    EXPECT_EQ(map.value("EmptyArray").typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(map.value("EmptyArray").toList().isEmpty());
    EXPECT_EQ(map.value("EmptyDict").typeId(), QMetaType::QVariantMap);
    EXPECT_TRUE(map.value("EmptyDict").toMap().isEmpty());
}
} // namespace

TEST(PropertyList, ReadsTheSameSampleInXmlAndBinaryForm)
{
    for (const char *name : {"sample.xml.plist", "sample.binary.plist"}) {
        SCOPED_TRACE(name);
        QString error;
        const auto value = PropertyList::readFile(kData + name, &error);
        ASSERT_TRUE(value) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        expectSample(*value);
    }
}

TEST(PropertyList, ReadsTwoByteReferencesAndOffsets)
{
    const auto value = PropertyList::readFile(kData + "many.binary.plist");
    ASSERT_TRUE(value);
    const QVariantList items = value->toMap().value("Items").toList();
    // One-byte references reach 256 objects, fewer than the 300 strings here. The strings alone
    // take more than 2000 bytes, so offsets outgrow one byte as well.
    ASSERT_EQ(items.size(), 300);
    EXPECT_EQ(items.first().toString(), "item-000");
    EXPECT_EQ(items.last().toString(), "item-299");
}

TEST(PropertyList, ReadFileReportsWhatItCannotRead)
{
    // The second path is the folder itself: it exists but cannot be read as a file.
    for (const QString &path : {kData + "missing.plist", kData}) {
        QString error;
        EXPECT_FALSE(PropertyList::readFile(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, BinaryEncodingsOfEveryWidth)
{
    struct Case {
        const char *name;
        QByteArray object;
        QVariant expected;
    };
    // memcpy gives the bit pattern of a float or double as an integer, which bigEndian() can then
    // write out byte by byte.
    float onePointFive = 1.5f;
    quint32 floatBits = 0;
    std::memcpy(&floatBits, &onePointFive, sizeof floatBits);
    const double distantPast = -63114076800.0;
    quint64 dateBits = 0;
    std::memcpy(&dateBits, &distantPast, sizeof dateBits);
    // The high half of the first byte gives the kind, the low half the size. For integers that is
    // a power of two: \x11 means 2 bytes, so FF FF is 65535. Up to 4 bytes are unsigned, 8 bytes
    // signed, and of 16 bytes the upper half merely extends the sign. For text and data it is a
    // count: \x63 means three UTF-16 units, of which é takes one and the emoji a pair. Counts of
    // 15 and more do not fit there and follow as an integer object.
    const QList<Case> cases = {
        {"1-byte int", QByteArray("\x10\xFF", 2), qint64(255)},
        {"2-byte int", QByteArray("\x11\xFF\xFF", 3), qint64(65535)},
        {"4-byte int is unsigned", QByteArray("\x12\xFF\xFF\xFF\xFF", 5), qint64(4294967295)},
        {"8-byte int is signed", "\x13" + bigEndian(quint64(-3), 8), qint64(-3)},
        {"16-byte positive int", "\x14" + bigEndian(0, 8) + bigEndian(5, 8), qint64(5)},
        {"16-byte negative int", "\x14" + bigEndian(~quint64(0), 8) + bigEndian(quint64(-2), 8), qint64(-2)},
        {"4-byte real", "\x22" + bigEndian(floatBits, 4), 1.5},
        {"distant past", "\x33" + bigEndian(dateBits, 8), Json::distantPast()},
        {"ASCII string with a long length", asciiObject("a string of twenty bytes"),
         QString("a string of twenty bytes")},
        {"UTF-16 string", QByteArray("\x63\x00\xE9\xD8\x3D\xDE\x00", 7), QString::fromUtf8("é😀")},
        {"data", QByteArray("\x43\x00\x01\x02", 4), QByteArray("\x00\x01\x02", 3)},
        {"empty data", QByteArray("\x40", 1), QByteArray()},
        {"true", QByteArray("\x09", 1), true},
        {"false", QByteArray("\x08", 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BinaryBuilder b;
        b.objects = {c.object};
        QString error;
        const auto value = PropertyList::read(b.bytes(), &error);
        ASSERT_TRUE(value) << error.toStdString();
        // QVariant compares numbers of different types by value, so equality alone would not
        // notice a wrong type.
        EXPECT_EQ(value->typeId(), c.expected.typeId());
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(PropertyList, BinaryReferencesOfEveryWidth)
{
    for (int width : {1, 2, 4, 8}) {
        SCOPED_TRACE(width);
        BinaryBuilder b;
        // The sizes have to be set before the objects are built, because b.ref() writes its number
        // in the builder's current reference width.
        b.refSize = width;
        b.offsetSize = width;
        // A dictionary {"k": ["v", "v"]} whose array names one string twice.
        b.objects = {QByteArray("\xD1", 1) + b.ref(1) + b.ref(2), asciiObject("k"),
                     QByteArray("\xA2", 1) + b.ref(3) + b.ref(3), asciiObject("v")};
        QString error;
        const auto value = PropertyList::read(b.bytes(), &error);
        ASSERT_TRUE(value) << error.toStdString();
        // Object 3 is named twice without being its own ancestor, so it must not be taken for a
        // cycle.
        EXPECT_EQ(value->toMap().value("k").toStringList(), QStringList({"v", "v"}));
    }
}

TEST(PropertyList, SharedObjectsAreDecodedOnce)
{
    // Sixty levels of arrays that each name the next level twice: 2^60
    // elements if expanded, a few hundred bytes on disk.
    BinaryBuilder b;
    const int levels = 60;
    // Object i names object i + 1 twice, and object 60 is the value true. With two levels this
    // would be [1, 1], [2, 2], true, which stands for four elements.
    for (int i = 0; i < levels; ++i)
        b.objects.append(QByteArray("\xA2", 1) + b.ref(i + 1) + b.ref(i + 1));
    b.objects.append(QByteArray("\x09", 1));
    // Decoded once per object: expanded, the decoding would never end.
    const auto value = PropertyList::read(b.bytes());
    ASSERT_TRUE(value);
    // Follows the second element down one path, 60 steps. Comparing or printing the whole value
    // would visit each of the 2^60 leaves.
    QVariant v = *value;
    for (int i = 0; i < levels; ++i)
        v = v.toList().value(1);
    EXPECT_EQ(v, QVariant(true));
}

TEST(PropertyList, MalformedBinaryFailsCleanly)
{
    const BinaryBuilder one{{QByteArray("\x09", 1)}};
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QList<Case> cases;
    cases.append({"shorter than a trailer", QByteArray("bplist00\x09\x00\x00", 11)});
    cases.append({"unknown version", "bplist01" + one.bytes().mid(8)});
    // Each change is made to a fresh copy of the valid one-object list, so the damage does not add
    // up from case to case.
    auto damaged = [&](const char *name, const std::function<void(BinaryBuilder &)> &change) {
        BinaryBuilder b = one;
        change(b);
        cases.append({name, b.bytes()});
    };
    damaged("offset size 0", [](BinaryBuilder &b) { b.offsetSize = 0; });
    damaged("offset size 9", [](BinaryBuilder &b) { b.offsetSize = 9; });
    damaged("reference size 0", [](BinaryBuilder &b) { b.refSize = 0; });
    damaged("no objects", [](BinaryBuilder &b) { b.count = 0; });
    // The list has one object, number 0, so 1 is the first index out of range.
    damaged("top object out of range", [](BinaryBuilder &b) { b.top = 1; });
    // A count like this has to be held against the size of the input before memory is reserved for
    // it.
    damaged("huge object count", [](BinaryBuilder &b) { b.count = quint64(1) << 60; });
    damaged("table past the end", [](BinaryBuilder &b) { b.tableOffset = 1'000'000; });
    damaged("table inside the header", [](BinaryBuilder &b) { b.tableOffset = 4; });
    // Adding the table's length to this offset wraps round to a small number, so a check of the
    // form "offset + length <= size" would accept it.
    damaged("table offset wraps", [](BinaryBuilder &b) { b.tableOffset = ~quint64(0); });
    damaged("object offset past the table", [](BinaryBuilder &b) { b.offsetOverrides[0] = 5000; });
    damaged("object offset inside the header", [](BinaryBuilder &b) { b.offsetOverrides[0] = 3; });
    damaged("reference out of range", [](BinaryBuilder &b) { b.objects = {QByteArray("\xA1\x07", 2)}; });
    damaged("array containing itself", [](BinaryBuilder &b) { b.objects = {QByteArray("\xA1\x00", 2)}; });
    // Object 0 is an array naming object 1, a dictionary whose key is object 2 and whose value is
    // object 0 again.
    damaged("cycle through a dictionary", [](BinaryBuilder &b) {
        b.objects = {QByteArray("\xA1\x01", 2), QByteArray("\xD1\x02\x00", 3), asciiObject("key")};
    });
    damaged("huge array count", [](BinaryBuilder &b) {
        b.objects = {QByteArray("\xAF\x13", 2) + bigEndian(~quint64(0), 8)};
    });
    // \x5F says that the count follows, and \x12 starts a 4-byte integer: 2147483647 characters,
    // none of them present.
    damaged("huge string count", [](BinaryBuilder &b) {
        b.objects = {QByteArray("\x5F\x12\x7F\xFF\xFF\xFF", 6)};
    });
    // Three units need six bytes and two are there. The offset table and trailer come next, so a
    // reader that checks against the end of the input alone would take those for text.
    damaged("UTF-16 count past the end", [](BinaryBuilder &b) { b.objects = {QByteArray("\x63\x00\x41", 3)}; });
    damaged("length that is not an integer", [](BinaryBuilder &b) {
        b.objects = {QByteArray("\x4F\x22\x00\x00\x00\x00", 6)};
    });
    damaged("length cut short", [](BinaryBuilder &b) { b.objects = {QByteArray("\x4F\x13\x00", 3)}; });
    damaged("integer cut short", [](BinaryBuilder &b) { b.objects = {QByteArray("\x13\x00\x00", 3)}; });
    // The low half 5 stands for 2^5 = 32 bytes, one step beyond the widest integer accepted above.
    damaged("integer width 32", [](BinaryBuilder &b) { b.objects = {QByteArray("\x15\x00", 2)}; });
    // The upper half is 1, so the number is 2^64.
    damaged("16-byte integer beyond 64 bits", [](BinaryBuilder &b) {
        b.objects = {"\x14" + bigEndian(1, 8) + bigEndian(0, 8)};
    });
    // 2^64 - 1 is positive but beyond qint64; keeping just the low half would turn it into -1.
    damaged("unsigned 64-bit integer", [](BinaryBuilder &b) {
        b.objects = {"\x14" + bigEndian(0, 8) + bigEndian(~quint64(0), 8)};
    });
    damaged("real of two bytes", [](BinaryBuilder &b) { b.objects = {QByteArray("\x21\x00\x00", 3)}; });
    // These bits are a NaN. Comparisons such as "less than the minimum" are false for it, so a
    // plain range check lets it through.
    damaged("date that is not a number", [](BinaryBuilder &b) {
        b.objects = {"\x33" + bigEndian(0x7FF8000000000000ULL, 8)};
    });
    // The largest finite double; converting it to an integer count is undefined in C++, so the
    // range has to be checked first.
    damaged("date far beyond any calendar", [](BinaryBuilder &b) {
        b.objects = {"\x33" + bigEndian(0x7FEFFFFFFFFFFFFFULL, 8)};
    });
    // Key and value both refer to object 1, the integer 1.
    damaged("dictionary key that is not a string", [](BinaryBuilder &b) {
        b.objects = {QByteArray("\xD1\x01\x01", 3), QByteArray("\x10\x01", 2)};
    });
    damaged("null", [](BinaryBuilder &b) { b.objects = {QByteArray("\x00", 1)}; });
    damaged("UID", [](BinaryBuilder &b) { b.objects = {QByteArray("\x80\x01", 2)}; });
    damaged("set", [](BinaryBuilder &b) { b.objects = {QByteArray("\xC0", 1)}; });
    damaged("unknown type", [](BinaryBuilder &b) { b.objects = {QByteArray("\x70", 1)}; });
    // 2001 objects need two-byte references, set before b.ref() is used. There is no cycle here,
    // so depth itself has to be limited, while the 60 levels of the shared-object test must still
    // pass.
    damaged("nesting deeper than any real list", [](BinaryBuilder &b) {
        b.refSize = 2;
        b.offsetSize = 2;
        b.objects.clear();
        for (int i = 0; i < 2000; ++i)
            b.objects.append(QByteArray("\xA1", 1) + b.ref(i + 1));
        b.objects.append(QByteArray("\x09", 1));
    });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PropertyList::read(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        // Every prefix of a damaged list fails too, without reading past it.
        for (qsizetype n = 0; n < std::min<qsizetype>(c.bytes.size(), 64); ++n)
            EXPECT_FALSE(PropertyList::read(c.bytes.left(n)));
    }
}

TEST(PropertyList, TruncatedFixturesFailCleanly)
{
    for (const char *name : {"sample.binary.plist", "sample.xml.plist"}) {
        SCOPED_TRACE(name);
        QFile file(kData + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The longest piece tried lacks 13 bytes. A cut that took away no more than a line end
        // after the closing tag would leave a complete XML list, which rightly reads.
        for (qsizetype n = 0; n < bytes.size() - 12; ++n)
            EXPECT_FALSE(PropertyList::read(bytes.left(n))) << n;
    }
}

TEST(PropertyList, XmlValuesInTheirVariousSpellings)
{
    auto wrap = [](const char *value) {
        return QByteArray("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">") + value + "</plist>";
    };
    struct Case {
        const char *xml;
        QVariant expected;
    };
    // White space around a number and inside base64 data is ignored. The smallest integer has no
    // positive counterpart in qint64, so parsing the digits first and negating later would
    // overflow. A date without a zone counts as UTC, and 14:00 at +02:00 becomes 12:00. When a key
    // is repeated, the later value wins: a is 2.
    const QList<Case> cases = {
        {"<integer> 42 </integer>", qint64(42)},
        {"<integer>-9223372036854775808</integer>", std::numeric_limits<qint64>::min()},
        {"<integer>0x1F</integer>", qint64(31)},
        {"<integer>-0x10</integer>", qint64(-16)},
        {"<real>-1.25e3</real>", -1250.0},
        {"<real>+infinity</real>", std::numeric_limits<double>::infinity()},
        {"<real>-inf</real>", -std::numeric_limits<double>::infinity()},
        {"<string>a &lt;b&gt; &amp; &#233;</string>", QString::fromUtf8("a <b> & é")},
        {"<string/>", QString()},
        {"<data>\n\tAAEC\n\t/v8=\n</data>", QByteArray("\x00\x01\x02\xFE\xFF", 5)},
        {"<data></data>", QByteArray()},
        {"<date>2001-01-01T00:00:00Z</date>", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)},
        {"<date>2024-06-01T12:00:00</date>", QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)},
        {"<date>2024-06-01T14:00:00+02:00</date>", QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)},
        {"<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
         QVariantMap{{"a", qint64(2)}}},
        {"<!-- comment --><array>\n  <true/>\n  <false/>\n</array>", QVariantList{true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        QString error;
        const auto value = PropertyList::read(wrap(c.xml), &error);
        ASSERT_TRUE(value) << error.toStdString();
        EXPECT_EQ(value->typeId(), c.expected.typeId());
        EXPECT_EQ(*value, c.expected);
        // A value in local time could equal the expected instant, so the time zone is checked
        // separately.
        if (c.expected.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(value->toDateTime().timeSpec(), Qt::UTC);
        }
    }
    // NaN is not equal to itself, so it cannot be a row in the table above.
    const auto nan = PropertyList::read(wrap("<real>nan</real>"));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->toDouble()));
}

TEST(PropertyList, MalformedXmlFailsCleanly)
{
    // The tags are balanced, so this list is well-formed XML and its depth is the one reason to
    // refuse it.
    QByteArray deep = "<plist>";
    for (int i = 0; i < 2000; ++i)
        deep += "<array>";
    for (int i = 0; i < 2000; ++i)
        deep += "</array>";
    deep += "</plist>";
    // Some of these are not XML at all, while others are well formed but break the rules of a
    // property list: no value or two values in the plist, a key without a value, markup inside
    // text, or a number that does not fit 64 bits.
    const QList<QByteArray> cases = {
        "",
        "   \n",
        "not a property list",
        "{\"json\": true}",
        "<dict/>",
        "<plist></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><string>a</string></plist><extra/>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string></dict></plist>",
        "<plist><dict><key>a<b/></key><string>x</string></dict></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><integer>0x</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>!!!</data></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><uid>1</uid></plist>",
        "<plist><array><string>a</array></plist>",
        "<plist><dict><key>a</key><string>b",
        deep,
    };
    for (const QByteArray &xml : cases) {
        // The deep case is about 30000 bytes long, so the trace shows just the beginning.
        SCOPED_TRACE(xml.left(80).toStdString());
        QString error;
        EXPECT_FALSE(PropertyList::read(xml, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
