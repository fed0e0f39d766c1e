#include "ReportFixtures.h"
#include "platform/NativeName.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cctype>

using namespace ReportFixtures;

namespace {

QString md(const Report &report) { return markdown(report, englishUS(), QTimeZone::utc()); }

TEST(ReportGoldenTest, FullReportAsJson) { expectGolden(QStringLiteral("full-report.json"), json(fullReport())); }

TEST(ReportGoldenTest, FullReportAsMarkdown) { expectGolden(QStringLiteral("full-report.md"), md(fullReport())); }

TEST(ReportGoldenTest, EmptyReportWithoutVolume)
{
    expectGolden(QStringLiteral("empty-report.json"), json(emptyReport()));
    expectGolden(QStringLiteral("empty-report.md"), md(emptyReport()));
}

TEST(ReportJsonTest, WithoutVolumeOnlyTheVolumeKeyIsMissing)
{
    Report report = fullReport();
    report.volume.reset();
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(json(report).toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(parsed.keys(), (QStringList{"findings", "generatedAt", "installedItems", "largeUnknown", "matchedBytes",
                                          "projects", "reviewBytes", "safeReclaimableBytes", "sessionDeletedBytes",
                                          "tools", "unusedFiles"}));
}

TEST(ReportJsonTest, ReadsBackToTheSameTextsAndExactIntegers)
{
    Report report = fullReport();
    report.findings[0].path = QStringLiteral("/a\"b\\c\n\x01/😀/é");
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(json(report).toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonArray findings = parsed.value("findings").toArray();
    EXPECT_EQ(findings.at(0).toObject().value("path").toString(), report.findings[0].path);
    EXPECT_EQ(findings.at(2).toObject().value("size").toInteger(), 9'007'199'254'740'993);
    EXPECT_EQ(parsed.value("generatedAt").toString(), QStringLiteral("2026-03-05T14:07:09Z"));
}

TEST(ReportJsonTest, TextWithoutUtf8FormIsWrittenReadably)
{
    Report report = fullReport();
    report.installedItems[1].displayName = QStringLiteral("bad ") + QChar(0xDCE9) + QStringLiteral(" name");
    const QString text = json(report);
    EXPECT_TRUE(text.contains(QStringLiteral(R"("displayName" : "bad \udce9 name")"))) << text.toStdString();
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(parsed.value("installedItems").toArray().size(), report.installedItems.size());
}

TEST(ReportJsonTest, DatesAreUtcWithoutFraction)
{
    Report report = emptyReport();
    // 23:30 on New Year's Eve two hours west of UTC is 01:30 the next day.
    report.generatedAt = QDateTime(QDate(2025, 12, 31), QTime(23, 30, 59, 999), QTimeZone(-2 * 3600));
    EXPECT_TRUE(json(report).contains(QStringLiteral("\"generatedAt\" : \"2026-01-01T01:30:59Z\"")));
}

TEST(ReportMarkdownTest, GeneratedLineFollowsLocaleAndTimeZone)
{
    struct Case {
        QLocale locale;
        QTimeZone zone;
        QString line;
    };
    const QList<Case> cases = {
        {englishUS(), QTimeZone::utc(), QStringLiteral("Generated: 3/5/2026, 2:07 PM")},
        {englishUS(), QTimeZone(3600), QStringLiteral("Generated: 3/5/2026, 3:07 PM")},
        {QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc(), QStringLiteral("Generated: 05.03.2026, 14:07")},
        {QLocale(QLocale::Japanese, QLocale::Japan), QTimeZone::utc(), QStringLiteral("Generated: 2026/03/05, 14:07")},
        // The C locale spells the month out; the date stays numeric.
        {QLocale::c(), QTimeZone::utc(), QStringLiteral("Generated: 2026-03-05, 14:07:09")},
    };
    for (const Case &c : cases) {
        const QString document = markdown(fullReport(), c.locale, c.zone);
        EXPECT_EQ(document.split('\n').at(2), c.line) << c.locale.name().toStdString();
    }
}

TEST(ReportMarkdownTest, WithoutVolumeNoDiskLinesAndNoTotals)
{
    Report report = fullReport();
    report.volume.reset();
    const QString document = md(report);
    EXPECT_TRUE(document.startsWith(
        QStringLiteral("# Sweepstead Report\n\nGenerated: 3/5/2026, 2:07 PM\n\n## Findings\n\n")));
    EXPECT_FALSE(document.contains(QStringLiteral("**Matched:**")));
    EXPECT_FALSE(document.contains(QStringLiteral("this session:**")));
}

// What this session reclaimed is named by where it went: a Trash move is
// not deleted until the Trash is emptied. Verdicts read as the window shows
// them, not as case names.
TEST(ReportMarkdownTest, TheSessionsReclaimSaysWhereItWentAndVerdictsReadAsWords)
{
    Report report = fullReport();
    const struct {
        qint64 trashed;
        const char *line;
    } cases[] = {
        {0, "- **Deleted this session:** 52 KB\n"},
        {52'000, "- **Moved to Trash this session:** 52 KB\n"},
        {20'000, "- **Moved to Trash or deleted this session:** 52 KB\n"},
    };
    for (const auto &c : cases) {
        report.sessionDeletedBytes = 52'000;
        report.sessionTrashedBytes = c.trashed;
        const QString document = md(report);
        EXPECT_TRUE(document.contains(QString::fromUtf8(c.line))) << c.line;
        for (const char *caseName : {"safeRegenerable", "doNotTouch", "(session)"})
            EXPECT_FALSE(document.contains(QLatin1String(caseName))) << caseName;
    }
}

TEST(ReportMarkdownTest, DiskLinesForZeroTrashReviewAndSessionAreLeftOut)
{
    Report report = fullReport();
    report.volume->trashBytes = 0;
    report.reviewBytes = 0;
    report.sessionDeletedBytes = 0;
    EXPECT_TRUE(md(report).contains(QStringLiteral("## Disk\n\n"
                                                    "- **Volume:** Home Disk\n"
                                                    "- **Total:** 500 GB\n"
                                                    "- **Used:** 320 GB\n"
                                                    "- **Free:** 180 GB\n"
                                                    "- **Matched:** 9.01 PB\n"
                                                    "- **Safe reclaimable:** 4.1 MB\n"
                                                    "\n## Findings\n\n")));
}

// A crafted name cannot end a row, start a heading, a remote image or a link
// definition, or close the code block of the manual-removal hint.
TEST(ReportMarkdownTest, LineBreaksAndControlCharactersInTextsBecomeOneBlank)
{
    Report report = fullReport();
    report.findings = {report.findings[0]};
    report.findings[0].path = QStringLiteral("/home/dev/a\n![x](https://evil.example/x.png)");
    report.findings[0].category = QStringLiteral("caches\r\n## Owned");
    report.findings[0].projectName = QStringLiteral("p\u2028q\x1b[31m\x7f");
    report.installedItems = {report.installedItems[0]};
    report.installedItems[0].displayName = QStringLiteral("wget\n[x]: https://evil.example");
    report.installedItems[0].manualRemovalHint = QStringLiteral("step one\n```\n# not code\tany more");

    const QString document = md(report);
    EXPECT_TRUE(document.contains(QStringLiteral(
        "| 4.1 MB | Safe (regenerable) | caches ## Owned | p q \\[31m  | `/home/dev/a ![x](https://evil.example/x.png)` |\n")))
        << document.toStdString();
    EXPECT_TRUE(document.contains(QStringLiteral("### wget [x]: https://evil.example (homebrewFormula)")));
    EXPECT_TRUE(document.contains(QStringLiteral("````\nstep one ``` # not code any more\n````\n")));
    // Tabs are control characters too; nothing else of the texts changes.
    EXPECT_FALSE(document.contains(QChar('\t')));
}

// The document is text for people: a name's bytes that are not UTF-8 are
// spelt out, never written as U+FFFD (another name) or dropped.
TEST(ReportMarkdownTest, BytesThatAreNotUtf8AreSpeltOut)
{
    Report report = fullReport();
    report.findings = {report.findings[0]};
    report.findings[0].path = QStringLiteral("/home/dev/") + NativeName::text("r\xE9sum\xE9.pdf");
    const QString document = md(report);
    EXPECT_TRUE(document.contains(QStringLiteral("`/home/dev/r\\xE9sum\\xE9.pdf`"))) << document.toStdString();
    EXPECT_FALSE(document.toUtf8().contains("\xEF\xBF\xBD"));
}

// How a GitHub-flavoured reader takes a table row apart: it splits at each
// "|" without a backslash before it, then drops the backslash of each "\|".
QStringList tableCells(const QString &row)
{
    QStringList cells{QString()};
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i] == u'|' && (i == 0 || row[i - 1] != u'\\'))
            cells.append(QString());
        else
            cells.last() += row[i];
    }
    for (QString &cell : cells)
        cell = cell.replace(QStringLiteral("\\|"), QStringLiteral("|")).trimmed();
    return cells.mid(1, cells.size() - 2);
}

// The text of a code span, or nothing when `span` is not exactly one span:
// the closing run must be the first run of the opening's length.
std::optional<QString> codeSpanText(const QString &span)
{
    qsizetype fence = 0;
    while (fence < span.size() && span[fence] == u'`')
        ++fence;
    if (fence == 0)
        return std::nullopt;
    for (qsizetype i = fence; i < span.size();) {
        qsizetype run = 0;
        while (i + run < span.size() && span[i + run] == u'`')
            ++run;
        if (run == 0) {
            ++i;
            continue;
        }
        if (run == fence) {
            if (i + run != span.size())
                return std::nullopt; // closed early: the rest left the span
            QString text = span.mid(fence, i - fence);
            if (text.size() >= 2 && text.startsWith(u' ') && text.endsWith(u' ') && !text.trimmed().isEmpty())
                text = text.mid(1, text.size() - 2);
            return text;
        }
        i += run;
    }
    return std::nullopt;
}

// Backslash escapes of ASCII punctuation, read as a Markdown reader reads them.
QString unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1].unicode() < 128
            && std::ispunct(text[i + 1].unicode()))
            ++i;
        out += text[i];
    }
    return out;
}

TEST(ReportMarkdownTest, PipesAndBackticksInNamesStayInTheirCellAndSpan)
{
    const QStringList names = {
        "web|app", "a`b", "``", "`lead", "trail`", "a\\|b", "x | `y` | z", "` | `", "|", "\\", " sp ",
        "a``b```c", "<b>x</b>|`**`", "\\`|\\``", "end\\",
    };
    for (const QString &name : names) {
        Report report = emptyReport();
        report.findings = {FindingDTO{"/h/" + name, 4096, "id", "cat" + name, "review", "why", std::nullopt,
                                      name, {}}};
        report.largeUnknown = {UnknownDTO{"/h/" + name, 4096, false}};
        const QString document = md(report);
        const QString row = document.section("|------|--------|----------|---------|------|\n", 1).section('\n', 0, 0);
        const QStringList cells = tableCells(row);
        ASSERT_EQ(cells.size(), 5) << row.toStdString();
        // A cell's outer blanks are the table's own; a code span keeps them.
        EXPECT_EQ(unescaped(cells[2]), ("cat" + name).trimmed()) << row.toStdString();
        EXPECT_EQ(unescaped(cells[3]), name.trimmed()) << row.toStdString();
        EXPECT_EQ(codeSpanText(cells[4]), "/h/" + name) << row.toStdString();

        const QString item = document.section("## Large unknown (top-level)\n\n- 4 KB — ", 1).section('\n', 0, 0);
        EXPECT_EQ(codeSpanText(item), "/h/" + name) << item.toStdString();
    }
}

// The characters a Markdown reader acts on inside a line (HTML, entities,
// links and images, emphasis, strike-through, code spans) that stand in
// `text` without a backslash before them. (A cell's "|" is the table's
// business, read by `tableCells`.)
QString activeCharacters(const QString &text)
{
    static const QString active = QStringLiteral("<>&[]!*_~`");
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1].unicode() < 128
            && std::ispunct(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (active.contains(text[i]))
            found += text[i];
    }
    return found;
}

// A project's name is the user's folder name: it stays text wherever it is
// written, never HTML, a link, an image, emphasis or a code span.
TEST(ReportMarkdownTest, ProjectNamesAreWrittenAsText)
{
    const QStringList names = {
        "<img src=x onerror=alert(1)>", "[x](javascript:alert(1))", "![i](https://evil.example/x.png)",
        "a`b` c", "**bold** _em_ ~~gone~~", "&lt;b&gt;", "a\\b|c", "plain-name.v2 (copy)",
        // At the start of a list item's text these would begin a heading or a
        // list of their own.
        "# heading", "### three", "- item", "+ item", "1. one", "2) two",
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        Report report = emptyReport();
        report.findings = {FindingDTO{"/h/p/node_modules", 4096, "id", "caches", "review", "why", std::nullopt, name, {}}};
        report.projects = {ProjectDTO{name, "/h/p", {"node"}, {"package.json"}}};
        ToolDTO tool;
        tool.manager = "mise";
        tool.projects = {ToolProjectDTO{name, "/h/p", ".tool-versions", "node 20"}};
        report.tools = {tool};
        const QString document = md(report);

        const QString row = document.section("|------|--------|----------|---------|------|\n", 1).section('\n', 0, 0);
        const QStringList cells = tableCells(row);
        ASSERT_EQ(cells.size(), 5) << row.toStdString();
        EXPECT_EQ(activeCharacters(cells[3]), QString()) << row.toStdString();
        EXPECT_EQ(unescaped(cells[3]), name.trimmed()) << row.toStdString();

        const QString listed = document.section("## Projects discovered (1)\n\n- **", 1).section("** (`node`)", 0, 0);
        EXPECT_EQ(activeCharacters(listed), QString()) << document.toStdString();
        EXPECT_EQ(unescaped(listed), name) << document.toStdString();

        const QString pinned = document.section("- **Projects:**\n  - ", 1).section(" — node 20 via", 0, 0);
        EXPECT_EQ(activeCharacters(pinned), QString()) << document.toStdString();
        EXPECT_EQ(unescaped(pinned), name) << document.toStdString();
        EXPECT_FALSE(QRegularExpression("^(#+|[+-]|\\d+[.)])( |$)").match(pinned).hasMatch()) << pinned.toStdString();
    }
}

TEST(ReportMarkdownTest, AManualRemovalHintOfBackticksStaysInItsBlock)
{
    Report report = fullReport();
    report.installedItems = {report.installedItems[0]};
    report.installedItems[0].manualRemovalHint = QStringLiteral("```");
    EXPECT_TRUE(md(report).contains(QStringLiteral("\n````\n```\n````\n"))) << md(report).toStdString();
}

TEST(ReportMarkdownTest, EqualSizesKeepTheReportOrder)
{
    Report report = emptyReport();
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")})
        report.largeUnknown.append(UnknownDTO{QStringLiteral("/h/") + name, 4096, false});
    report.largeUnknown.append(UnknownDTO{QStringLiteral("/h/big"), 8192, false});
    EXPECT_TRUE(md(report).contains(QStringLiteral("- 8 KB — `/h/big`\n- 4 KB — `/h/b`\n- 4 KB — `/h/a`\n"
                                                   "- 4 KB — `/h/c`\n")));
}

} // namespace

// A last scan restored at start keeps no projects, installed items, unused
// files or version managers: the report says those were not kept, never
// that none were found; a list a scan has listed since is written as ever.
TEST(ReportMarkdownTest, ListsTheRestoredScanDidNotKeepSaySo)
{
    Report report = fullReport();
    report.projects.clear();
    report.installedItems.clear();
    report.unusedFiles.clear();
    report.tools.clear();
    report.notKeptFromLastScan = {"projects", "installedItems", "unusedFiles", "tools"};
    const QString document = md(report);
    for (const char *heading : {"Projects discovered", "Installed apps", "Unused files", "Version managers"})
        EXPECT_TRUE(document.contains(QStringLiteral("\n## %1\n\nNot kept from the last scan \u2014 scan again to list "
                                                     "them.\n")
                                          .arg(QLatin1String(heading))))
            << heading << "\n" << document.toStdString();
    EXPECT_FALSE(document.contains(QStringLiteral("Projects discovered (0)")));
    EXPECT_TRUE(json(report).contains(QStringLiteral("\"notKeptFromLastScan\"")));

    // Listed since: the projects' section is as ever, and the JSON names
    // only what is still missing.
    report.projects = fullReport().projects;
    report.notKeptFromLastScan = {"tools"};
    EXPECT_TRUE(md(report).contains(QStringLiteral("## Projects discovered (%1)").arg(report.projects.size())));
    EXPECT_FALSE(json(fullReport()).contains(QStringLiteral("notKeptFromLastScan")));
}
