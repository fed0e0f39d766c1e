/*
 * Turns the start of a folder's README into one short line of prose. read picks and decodes the
 * file; firstParagraph then skips front matter, passes over lines that are not prose, gathers the
 * first run of prose lines and cuts it to length. Structure is judged on the raw line, before
 * stripMarkup removes the very signs that give it away. Lengths are counted in user-perceived
 * characters, except the letter minimum, which counts code points.
 */
#include "rules/ReadmeSummary.h"

#include "platform/BoundedFile.h"
#include "platform/Graphemes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace {

// Letters and marks a cleaned line needs to count as prose; version numbers and rules made of
// dashes fall short.
constexpr qsizetype kMinimumLetters = 8;
// A line without a space must be shorter than this, so 40 characters pass and 41 do not. It keeps
// out long paths and identifiers.
constexpr qsizetype kLongWordLimit = 41;
// A shorter paragraph gives no summary at all; later paragraphs are not tried.
constexpr qsizetype kMinimumSummary = 12;

// In order of preference: the first name that exists is used.
const QStringList &candidateNames()
{
    static const QStringList names = {
        QStringLiteral("README.md"), QStringLiteral("Readme.md"),  QStringLiteral("readme.md"),
        QStringLiteral("README"),    QStringLiteral("README.txt"), QStringLiteral("readme.txt"),
    };
    return names;
}

// \s and friends must know Unicode white space, as the patterns were
// written for a Unicode-aware engine.
QRegularExpression unicodePattern(const char *pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

struct Replacement {
    QRegularExpression pattern;
    QString with;
};

// Applied from top to bottom, and the order matters. In "[![Build](b.svg)](ci)" the image goes
// first, leaving "[](ci)"; the link rule needs some text and passes over it, and the next rule
// removes the empty link. Tags become a space so that "a<br>b" does not turn into "ab", and the
// last rule collapses the spaces the others leave behind.
const std::vector<Replacement> &markupReplacements()
{
    static const std::vector<Replacement> list = {
        {unicodePattern(R"(<[^>]+>)"), QStringLiteral(" ")},
        {unicodePattern(R"(&nbsp;|&amp;|&lt;|&gt;|&quot;)"), QStringLiteral(" ")},
        {unicodePattern(R"(!\[[^\]]*\](?:\([^)]*\)|\[[^\]]*\]))"), QString()},
        {unicodePattern(R"(\[([^\]]+)\](?:\([^)]*\)|\[[^\]]*\]))"), QStringLiteral("\\1")},
        {unicodePattern(R"(\[[^\]]*\](?:\([^)]*\)|\[[^\]]*\]))"), QString()},
        {unicodePattern(R"(^#{1,6}\s+)"), QString()},
        {unicodePattern(R"([*_`]+)"), QString()},
        {unicodePattern(R"(\s+)"), QStringLiteral(" ")},
    };
    return list;
}

const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression re = unicodePattern(R"(\s+)");
    return re;
}

bool isSpaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Lines that open a list, table, quote, code fence, HTML block or image are
// never prose.
bool isStructuralLine(const QString &trimmed)
{
    // The list and quote signs include their space, so a line that opens with "*emphasis*" is not
    // taken for a list item.
    static const char *const starts[] = {"```", "|", "- ", "* ", "> ", "<"};
    for (const char *start : starts)
        if (trimmed.startsWith(QLatin1String(start)))
            return true;
    return trimmed.contains(QLatin1String("</")) || trimmed.contains(QLatin1String("!["));
}

// Counts code points: a letter outside the basic plane takes two UTF-16 units but counts once.
qsizetype unicodeScalarCount(const QString &text) { return text.toUcs4().size(); }

bool isProse(const QString &cleaned)
{
    if (cleaned.isEmpty())
        return false;
    if (unicodeScalarCount(ReadmeSummary::lettersOnly(cleaned)) < kMinimumLetters)
        return false;
    return cleaned.contains(QLatin1Char(' ')) || Graphemes::count(cleaned) < kLongWordLimit;
}

// The first `maximum` - 1 characters, cut at the last space when there is one
// after the first character, with an ellipsis: never longer than `maximum`.
QString truncated(const QString &text, int maximum)
{
    // One character is held back for the ellipsis. With a maximum of 10, "alpha beta gamma" is
    // first cut to "alpha bet", then at its last space, giving "alpha…".
    const QStringList characters = Graphemes::split(Graphemes::prefix(text, qsizetype(maximum) - 1));
    qsizetype keep = characters.size();
    // Stops before index 0, so a leading space can never cut the text down to nothing. Without a
    // space, all the characters are kept.
    for (qsizetype i = characters.size() - 1; i > 0; --i) {
        if (characters.at(i) == QLatin1String(" ")) {
            keep = i;
            break;
        }
    }
    return trimSpacesAndTabs(characters.mid(0, keep).join(QString())) + QChar(0x2026);
}

} // namespace

namespace ReadmeSummary {

std::optional<QString> read(const QString &folder, int maximumLength)
{
    QString chosen;
    for (const QString &name : candidateNames()) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path)) {
            chosen = path;
            break;
        }
    }
    if (chosen.isEmpty())
        return std::nullopt;
    // Only a regular file is read (a named pipe or a device called README
    // would block the scan), and only its start. A README that links to the
    // real one elsewhere in the project is common, so links are followed.
    const BoundedFile::Result file = BoundedFile::read(chosen, BoundedFile::kReadmeStart, BoundedFile::Links::follow);
    // The search does not resume here: when the chosen README is empty or cannot be read, there is
    // no summary, even if another candidate exists.
    if (!file.ok() || file.bytes.isEmpty())
        return std::nullopt;
    const QByteArray &bytes = file.bytes;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object, and storing it in a QString is what runs the conversion.
    // hasError() means something only after that.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes); // every byte is a Latin-1 character
    return firstParagraph(text, maximumLength);
}

std::optional<QString> firstParagraph(const QString &text, int maximumLength)
{
    QString normalised = text;
    // Must come before the split, or a "\r" left on each line would keep "---" from matching
    // below.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = normalised.split(QLatin1Char('\n'));

    // Front matter counts only when the very first line is exactly "---". Without a closing "---"
    // nothing is dropped.
    if (lines.size() > 1 && lines.first() == QLatin1String("---")) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines.at(i) == QLatin1String("---")) {
                lines = lines.mid(i + 1);
                break;
            }
        }
    }

    QStringList paragraph;
    for (const QString &line : std::as_const(lines)) {
        const QString trimmed = trimSpacesAndTabs(line);
        // Before the paragraph has begun, such a line is skipped; afterwards it ends the
        // paragraph. The prose test below follows the same rule, and since a blank line fails it,
        // blank lines end a paragraph too.
        if (!trimmed.isEmpty() && isStructuralLine(trimmed)) {
            if (!paragraph.isEmpty())
                break;
            continue;
        }
        const QString cleaned = stripMarkup(line);
        if (!isProse(cleaned)) {
            if (!paragraph.isEmpty())
                break;
            continue;
        }
        paragraph.append(cleaned);
        // Enough text is in hand, so the remaining lines are not cleaned. The excess is cut at the
        // end.
        if (Graphemes::count(paragraph.join(QLatin1Char(' '))) >= maximumLength)
            break;
    }

    const QString summary = paragraph.join(QLatin1Char(' ')).replace(whiteSpaceRun(), QStringLiteral(" ")).trimmed();
    const qsizetype length = Graphemes::count(summary);
    if (length < kMinimumSummary)
        return std::nullopt;
    if (length > maximumLength)
        return truncated(summary, maximumLength);
    return summary;
}

QString stripMarkup(const QString &line)
{
    QString out = line;
    for (const Replacement &r : markupReplacements())
        out.replace(r.pattern, r.with);
    return trimSpacesAndTabs(out);
}

// Marks are kept because many scripts write parts of their letters with them. Digits, spaces and
// punctuation go: "v2 café!" becomes "vcafé".
QString lettersOnly(const QString &text)
{
    QString out;
    for (const char32_t scalar : text.toUcs4()) {
        switch (QChar::category(scalar)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            out.append(QString::fromUcs4(&scalar, 1));
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace ReadmeSummary
