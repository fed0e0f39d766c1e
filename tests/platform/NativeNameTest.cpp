#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(NativeName, EveryByteSequenceComesBackAsTheBytesItWasReadFrom)
{
    const struct {
        const char *label;
        QByteArray bytes;
        QString readable;
    } cases[] = {
        {"plain ASCII", "report.pdf", "report.pdf"},
        {"valid UTF-8 of every length", "na\xC3\xAFve \xE2\x82\xAC \xF0\x9F\x93\x84", QStringLiteral("naïve € 📄")},
        {"a Latin-1 byte", "r\xE9sum\xE9.pdf", "r\\xE9sum\\xE9.pdf"},
        {"the replacement character itself", "r\xEF\xBF\xBDsum.pdf", QStringLiteral("r\uFFFDsum.pdf")},
        {"an overlong slash", "a\xC0\xAF" "b", "a\\xC0\\xAFb"},
        {"a surrogate spelt in UTF-8", "\xED\xB3\xA9", "\\xED\\xB3\\xA9"},
        {"a truncated sequence at the end", "x\xE2\x82", "x\\xE2\\x82"},
        {"a sequence cut by an ASCII byte", "\xE2\x82" "A", "\\xE2\\x82A"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a lone continuation byte", "\x80\xBF", "\\x80\\xBF"},
        {"bytes no UTF-8 uses", "\xFE\xFF\xC1", "\\xFE\\xFF\\xC1"},
        // U+FEFF is an ordinary character in a name: a decoder that takes it
        // for a byte-order mark drops it, and "\uFEFF3.1.0" reads as "3.1.0".
        {"a byte-order mark alone", "\xEF\xBB\xBF", QStringLiteral("\uFEFF")},
        {"a byte-order mark first", "\xEF\xBB\xBF" "3.1.0", QStringLiteral("\uFEFF" "3.1.0")},
        {"a byte-order mark inside", "3.1\xEF\xBB\xBF.0", QStringLiteral("3.1\uFEFF.0")},
        {"a byte-order mark last", "3.1.0\xEF\xBB\xBF", QStringLiteral("3.1.0\uFEFF")},
        {"byte-order marks repeated", "\xEF\xBB\xBF\xEF\xBB\xBF", QStringLiteral("\uFEFF\uFEFF")},
        {"a byte-order mark after an undecodable byte", "\xE9\xEF\xBB\xBF", QStringLiteral("\\xE9\uFEFF")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString text = NativeName::text(c.bytes);
        EXPECT_EQ(NativeName::bytes(text), c.bytes);
        EXPECT_EQ(NativeName::readable(text), c.readable);
        EXPECT_EQ(NativeName::hasUndecodedBytes(text), c.readable != text);
        EXPECT_EQ(NativeName::text(c.bytes.constData()), text) << "the null-terminated form reads alike";
    }
    // The undecoded name and its twin spelt with U+FFFD never meet.
    EXPECT_NE(NativeName::text("r\xE9sum\xE9.pdf"), NativeName::text("r\xEF\xBF\xBDsum\xEF\xBF\xBD.pdf"));
}

// Every byte string of one and two bytes, and every one of three bytes over
// the bytes that start, continue or break UTF-8 sequences (the byte-order
// mark's among them), reads as a text of its own that turns back into it.
TEST(NativeName, ShortByteStringsMapOneToOneOntoTexts)
{
    const QByteArray alphabet("\x01" "a/.\x7F\x80\x82\x8F\x90\x9F\xA0\xA9\xAC\xBB\xBF\xC0\xC2\xC3\xDF\xE0\xE2"
                              "\xED\xEF\xF0\xF4\xF5\xFE\xFF");
    QList<QByteArray> strings;
    for (int a = 0; a < 256; ++a) {
        strings.append(QByteArray(1, char(a)));
        for (int b = 0; b < 256; ++b)
            strings.append(QByteArray(1, char(a)) + char(b));
    }
    for (char a : alphabet)
        for (char b : alphabet)
            for (char c : alphabet)
                strings.append(QByteArray(1, a) + b + c);
    strings.append("\xEF\xBB\xBF");

    QSet<QString> texts;
    for (const QByteArray &bytes : std::as_const(strings)) {
        const QString text = NativeName::text(bytes);
        ASSERT_EQ(NativeName::bytes(text), bytes) << bytes.toHex().constData();
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), QSet<QByteArray>(strings.cbegin(), strings.cend()).size());
}

TEST(NativeName, TextThatNoBytesDecodeToDoesNotEncode)
{
    const QString cases[] = {
        QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), // a lone high surrogate
        QStringLiteral("a") + QChar(0xDC41),                        // a low one no byte escapes to
        QString(QChar(0xD83D)),                                     // half of a pair, at the end
    };
    for (const QString &text : cases) {
        EXPECT_TRUE(NativeName::bytes(text).isEmpty());
        EXPECT_FALSE(NativeName::encodes(text));
        EXPECT_TRUE(NativeName::readable(text).contains(QChar::ReplacementCharacter));
        EXPECT_FALSE(NativeName::readable(text).toUtf8().contains('?'));
    }
    EXPECT_TRUE(NativeName::encodes(QString()));
    EXPECT_TRUE(NativeName::encodes(QStringLiteral("📄")));
}

using NativeNameListing = IsolatedTest;

TEST_F(NativeNameListing, AListedNameThatIsNotUtf8ReachesItsOwnEntryAndNotItsTwin)
{
    const QByteArray folder = NativeName::bytes(env.home());
    const QByteArray odd = "r\xE9sum\xE9.pdf";
    const QByteArray twin = "r\xEF\xBF\xBDsum\xEF\xBF\xBD.pdf";
    // A name that begins with U+FEFF and the name without it.
    const QByteArray marked = "\xEF\xBB\xBF" "3.1.0.pdf";
    const QByteArray unmarked = "3.1.0.pdf";
    for (const QByteArray &name : {odd, twin, marked, unmarked}) {
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
        ::close(fd);
    }

    const std::optional<QStringList> names = DirectoryReader::entryNames(env.home());
    ASSERT_TRUE(names);
    QStringList listed;
    for (DirectoryReader::ListedEntry &entry : DirectoryReader::open(env.home()).listWithValues())
        listed << entry.name;
    for (const QStringList &list : {*names, listed}) {
        EXPECT_TRUE(list.contains(NativeName::text(odd)));
        EXPECT_TRUE(list.contains(QStringLiteral("r\uFFFDsum\uFFFD.pdf")));
        EXPECT_TRUE(list.contains(QStringLiteral("\uFEFF" "3.1.0.pdf")));
        EXPECT_TRUE(list.contains(QStringLiteral("3.1.0.pdf")));
        for (const QString &name : list) {
            if (!name.endsWith(QLatin1String(".pdf")))
                continue;
            // Each listed name opens the entry it was listed as: the file
            // holds its own name.
            const int fd = ::open(NativeName::bytes(env.home() + '/' + name).constData(), O_RDONLY);
            ASSERT_GE(fd, 0);
            char buffer[64] = {};
            const ssize_t read = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
            EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(read, 0))), NativeName::bytes(name));
        }
    }
    EXPECT_EQ(NativeName::readable(NativeName::text(odd)), "r\\xE9sum\\xE9.pdf");
}

} // namespace
