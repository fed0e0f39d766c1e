#include <sys/stat.h>
#include "platform/Graphemes.h"
#include "rules/ReadmeSummary.h"
#include "support/TestEnvironment.h"

#include <QDir>

namespace {

std::optional<QString> summaryOf(const char *text, int maximum = 140)
{
    return ReadmeSummary::firstParagraph(QString::fromUtf8(text), maximum);
}

} // namespace

TEST(ReadmeSummaryTest, StripMarkupRemovesHtmlImagesLinksHeadingsAndEmphasis)
{
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"see [the docs](docs/guide.md) for details", "see the docs for details"},
        {"see [the docs][ref] for details", "see the docs for details"},
        {"an ![logo](logo.png) image", "an image"},
        {"an ![logo][img] image", "an image"},
        {"empty []() link", "empty link"},
        {"## Heading  text", "Heading text"},
        {"not a #heading", "not a #heading"},
        {"**bold** and _under_ and `code`", "bold and under and code"},
        {"a <b>tag</b> here", "a tag here"},
        {"Tom&amp;Jerry&nbsp;x", "Tom Jerry x"},
        {"\t  padded\tline  ", "padded line"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadmeSummary::stripMarkup(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
}

TEST(ReadmeSummaryTest, LettersOnlyKeepsLettersAndMarks)
{
    EXPECT_EQ(ReadmeSummary::lettersOnly(QStringLiteral("ab 1-2 c_d")), QStringLiteral("abcd"));
    // A decomposed é keeps its combining mark; a CJK letter is a letter.
    EXPECT_EQ(ReadmeSummary::lettersOnly(QString::fromUtf8("e\xCC\x81! \xE7\x99\xBE")), QString::fromUtf8("e\xCC\x81\xE7\x99\xBE"));
}

TEST(ReadmeSummaryTest, HeadingWithEnoughLettersIsTheSummary)
{
    EXPECT_EQ(summaryOf("# Sweeping Tool\n\nA paragraph that follows the heading.\n"), QStringLiteral("Sweeping Tool"));
    // Fewer than 8 letters: the heading is passed over and the paragraph used.
    EXPECT_EQ(summaryOf("# Tool\n\nA paragraph that follows the heading.\n"),
              QStringLiteral("A paragraph that follows the heading."));
}

TEST(ReadmeSummaryTest, StructuralLinesAreSkippedBeforeAndEndAParagraph)
{
    EXPECT_EQ(summaryOf("[![build](https://ci/badge.svg)](https://ci)\n<p align=\"center\">\nplain <b>bold</b> tag line\n"
                        "Real prose starts on this line.\n"),
              QStringLiteral("Real prose starts on this line."));
    const char *const enders[] = {"- item", "* item", "| a | b |", "> quoted", "```sh", "<div>"};
    for (const char *ender : enders) {
        const QByteArray text = QByteArray("First line of the paragraph\n") + ender + "\nnot reached by the summary\n";
        EXPECT_EQ(ReadmeSummary::firstParagraph(QString::fromUtf8(text), 140), QStringLiteral("First line of the paragraph"))
            << ender;
    }
}

TEST(ReadmeSummaryTest, ParagraphJoinsLinesUntilABlankLine)
{
    EXPECT_EQ(summaryOf("Line one of the text\r\nline two of the text\r\n\r\nNext paragraph here\r\n"),
              QStringLiteral("Line one of the text line two of the text"));
}

TEST(ReadmeSummaryTest, LongWordWithoutSpaceIsNotProse)
{
    const QByteArray token(41, 'a');
    EXPECT_EQ(ReadmeSummary::firstParagraph(QString::fromLatin1(token + "\nThe real description here\n"), 140),
              QStringLiteral("The real description here"));
    const QByteArray shorter(40, 'a');
    EXPECT_EQ(ReadmeSummary::firstParagraph(QString::fromLatin1(shorter), 140), QString::fromLatin1(shorter));
}

TEST(ReadmeSummaryTest, FrontMatterIsSkipped)
{
    EXPECT_EQ(summaryOf("---\ntitle: Something long enough\n---\nThe body starts right here.\n"),
              QStringLiteral("The body starts right here."));
    // Without a closing line nothing is dropped, and "---" itself is no prose.
    EXPECT_EQ(summaryOf("---\ntitle: Something long enough\n"), QStringLiteral("title: Something long enough"));
}

TEST(ReadmeSummaryTest, MinimumLengthIsTwelveCharacters)
{
    EXPECT_EQ(summaryOf("abcdefgh ijk"), QStringLiteral("abcdefgh ijk"));
    EXPECT_EQ(summaryOf("abcdefgh ij"), std::nullopt);
    // Counted in user-perceived characters: eleven decomposed letters are
    // twenty-two scalars but still too short.
    QString decomposed;
    for (int i = 0; i < 11; ++i)
        decomposed += QString::fromUtf8("e\xCC\x81");
    EXPECT_EQ(ReadmeSummary::firstParagraph(decomposed, 140), std::nullopt);
    EXPECT_EQ(summaryOf(""), std::nullopt);
}

TEST(ReadmeSummaryTest, LongParagraphIsCutAtTheLastSpaceWithAnEllipsis)
{
    QString words;
    while (words.size() < 300)
        words += QStringLiteral("lorem ipsum ");
    const auto summary = ReadmeSummary::firstParagraph(words, 140);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->endsWith(QChar(0x2026)));
    EXPECT_LE(Graphemes::count(*summary), 140);
    // Cut at a word boundary: what precedes the ellipsis is whole words.
    EXPECT_TRUE(words.startsWith(summary->chopped(1) + QLatin1Char(' ')));
    EXPECT_EQ(*summary, words.left(137) + QChar(0x2026));

    // No space after the first character: a hard cut at maximum - 1.
    const QString unbroken = QStringLiteral("x") + QString(30, QLatin1Char('y'));
    EXPECT_EQ(ReadmeSummary::firstParagraph(unbroken, 20), QString(QStringLiteral("x") + QString(18, QLatin1Char('y')) + QChar(0x2026)));

    // Lengths are user-perceived characters: a flag is two scalars (four
    // UTF-16 units) but one character, and is never cut in half.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const QString flags = QStringLiteral("Flagsxxxx") + flag.repeated(30);
    EXPECT_EQ(ReadmeSummary::firstParagraph(flags, 39), flags);
    EXPECT_EQ(ReadmeSummary::firstParagraph(flags, 20), QStringLiteral("Flagsxxxx") + flag.repeated(10) + QChar(0x2026));
}

class ReadmeFileTest : public IsolatedTest {};

TEST_F(ReadmeFileTest, ReadsTheFirstCandidateOnly)
{
    const QString folder = env.makeFolder("project");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), std::nullopt);

    env.writeText("project/readme.txt", "The text readme of the project.\n");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), QStringLiteral("The text readme of the project."));

    env.writeText("project/README", "The plain readme of the project.\n");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), QStringLiteral("The plain readme of the project."));

    // A README.md that cannot be read gives nothing; the others are not tried.
    env.makeFolder("project/README.md");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), std::nullopt);

    // An empty README.md gives nothing as well.
    QDir(env.path("project/README.md")).removeRecursively();
    env.writeText("project/README.md", "");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), std::nullopt);
}

TEST_F(ReadmeFileTest, ANamedPipeCalledReadmeIsNotOpened)
{
    const QString folder = env.makeFolder("piped");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/README.md").constData(), 0600), 0);
    // Opening the pipe would wait for a writer forever.
    EXPECT_EQ(ReadmeSummary::read(folder, 140), std::nullopt);
}

TEST_F(ReadmeFileTest, DecodesUtf8ElseLatin1AndReadsOnly8192Bytes)
{
    const QString folder = env.makeFolder("p");
    env.writeText("p/README.md", "Caf\xC3\xA9 for everyone here\n");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), QString::fromUtf8("Caf\xC3\xA9 for everyone here"));

    env.writeText("p/README.md", "Caf\xE9 for everyone here\n");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), QString::fromUtf8("Caf\xC3\xA9 for everyone here"));

    // 8192 bytes that end inside a two-byte character fall back to Latin-1.
    QByteArray cut = "Start of a long line ";
    cut += QByteArray(8191 - cut.size(), 'a');
    cut += "\xC3\xA9 tail";
    env.writeText("p/README.md", cut);
    const auto summary = ReadmeSummary::read(folder, 10000);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->endsWith(QChar(0xC3)));
    EXPECT_EQ(summary->size(), 8192);

    // Blank lines fill the first 8192 bytes: the prose after them is never read.
    env.writeText("p/README.md", QByteArray(8192, '\n') + "Prose beyond the limit\n");
    EXPECT_EQ(ReadmeSummary::read(folder, 140), std::nullopt);
}
