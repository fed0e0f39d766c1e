#include "model/Safety.h"
#include "model/SessionReclaim.h"
#include "platform/Format.h"
#include "platform/NativeName.h"
#include "reclaim/ReportExport.h"

#include <QRegularExpression>
#include <algorithm>

namespace ReportExport {

namespace {

const QString kDash = QStringLiteral(" — ");

bool isLineBreakOrControl(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:       // C0, DEL, C1 (NEL included)
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default:
        return false;
    }
}

// A text of the report as it goes into the document: every run of line
// breaks and control characters becomes one blank, so a crafted name can
// neither end a table row nor start a line of Markdown (a heading, a link
// definition, the end of a code block). A name's bytes that are not UTF-8
// are spelt out ("\xE9"). Everything else is kept as it is.
QString plain(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : NativeName::readable(text)) {
        if (isLineBreakOrControl(c)) {
            if (!inRun)
                out += QLatin1Char(' ');
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

// A name written as text where Markdown reads inline marks: every character
// that could start HTML, an entity, a link or image, emphasis, strike-through
// or a code span (and the backslash and "|" themselves) gets a backslash, and
// so does a start that would open a heading or a list. Readers show the
// characters; the name reads the same.
QString inlineText(const QString &text)
{
    static const QString marks = QStringLiteral("\\`*_[]<>&!~|");
    const QString content = plain(text);
    QString out;
    out.reserve(content.size() + 8);
    for (const QChar c : content) {
        if (marks.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    static const QRegularExpression blockStart(QStringLiteral("^(?:#{1,6}|[+=-]|\\d+[.)])(?= |$)"));
    if (const QRegularExpressionMatch start = blockStart.match(out); start.hasMatch())
        out.insert(start.capturedEnd() - 1, QLatin1Char('\\'));
    return out;
}

QString plain(const QStringList &texts, const QString &separator)
{
    QStringList out;
    for (const QString &text : texts)
        out.append(plain(text));
    return out.join(separator);
}

// The longest run of backticks in `text`.
qsizetype longestBacktickRun(const QString &text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A text as a code span that it cannot end: the fence is one backtick longer
// than any run inside, and a blank on each side keeps a backtick at either
// end (or blanks at both ends) from being read as part of the fence.
QString codeSpan(const QString &text)
{
    const QString content = plain(text);
    const QString fence(longestBacktickRun(content) + 1, QLatin1Char('`'));
    const bool pad = content.startsWith(QLatin1Char('`')) || content.endsWith(QLatin1Char('`'))
                     || (content.startsWith(QLatin1Char(' ')) && content.endsWith(QLatin1Char(' '))
                         && !content.trimmed().isEmpty());
    const QString blank = pad ? QStringLiteral(" ") : QString();
    return fence + blank + content + blank + fence;
}

// A table row is split at every unescaped "|" before anything else is read,
// code spans included, so a cell's "|" is always written "\|"; in plain
// text the backslash is doubled first, so that one the name holds stays.
QString tableCell(const QString &text)
{
    return plain(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

// A code span in a table cell: inside the span a backslash is the name's own,
// and the table takes away only the one written before a "|".
QString tableCodeSpan(const QString &text) { return codeSpan(text).replace(QLatin1Char('|'), QStringLiteral("\\|")); }

QString size(qint64 bytes) { return formatByteCount(bytes); }

// A verdict as the window shows it ("Safe (regenerable)"), not its case name.
QString safetyText(const QString &raw)
{
    const std::optional<Safety> safety = safetyFromRaw(raw);
    return safety ? safetyTitle(*safety) : tableCell(raw);
}

// Largest first; equal sizes keep the report's order.
template <typename T, typename Size>
QList<T> largestFirst(QList<T> list, Size sizeOf)
{
    std::stable_sort(list.begin(), list.end(), [&](const T &a, const T &b) { return sizeOf(a) > sizeOf(b); });
    return list;
}

// The locale's numeric date with the year in four digits; a locale whose
// short date spells the month out (the C locale) gets year-month-day.
QString numericDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd")))
        return QStringLiteral("yyyy-MM-dd");
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)y{1,3}(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

QString generatedText(const QDateTime &local, const QLocale &locale)
{
    return locale.toString(local.date(), numericDateFormat(locale)) + QStringLiteral(", ")
           + locale.toString(local.time(), locale.timeFormat(QLocale::ShortFormat));
}

void appendDisk(QString &out, const Report &report)
{
    if (!report.volume)
        return;
    const VolumeDTO &volume = *report.volume;
    out += QStringLiteral("## Disk\n\n");
    out += QStringLiteral("- **Volume:** ") + plain(volume.name) + QLatin1Char('\n');
    out += QStringLiteral("- **Total:** ") + size(volume.totalCapacity) + QLatin1Char('\n');
    out += QStringLiteral("- **Used:** ") + size(volume.usedCapacity) + QLatin1Char('\n');
    out += QStringLiteral("- **Free:** ") + size(volume.availableImportant) + QLatin1Char('\n');
    if (volume.trashBytes > 0)
        out += QStringLiteral("- **Trash:** ") + size(volume.trashBytes) + QLatin1Char('\n');
    out += QStringLiteral("- **Matched:** ") + size(report.matchedBytes) + QLatin1Char('\n');
    out += QStringLiteral("- **Safe reclaimable:** ") + size(report.safeReclaimableBytes) + QLatin1Char('\n');
    if (report.reviewBytes > 0)
        out += QStringLiteral("- **Review:** ") + size(report.reviewBytes) + QLatin1Char('\n');
    if (report.sessionDeletedBytes > 0)
        out += QStringLiteral("- **") + sessionReclaimedLabel(report.sessionDeletedBytes, report.sessionTrashedBytes)
               + QStringLiteral(" this session:** ") + size(report.sessionDeletedBytes) + QLatin1Char('\n');
    out += QLatin1Char('\n');
}

void appendFindings(QString &out, const Report &report)
{
    out += QStringLiteral("## Findings\n\n");
    out += QStringLiteral("| Size | Safety | Category | Project | Path |\n");
    out += QStringLiteral("|------|--------|----------|---------|------|\n");
    for (const FindingDTO &f : largestFirst(report.findings, [](const FindingDTO &f) { return f.size; }))
        out += QStringLiteral("| ") + size(f.size) + QStringLiteral(" | ") + safetyText(f.safety) + QStringLiteral(" | ")
               + tableCell(f.category) + QStringLiteral(" | ")
               + (f.projectName ? inlineText(*f.projectName) : QStringLiteral("—")) + QStringLiteral(" | ")
               + tableCodeSpan(f.path) + QStringLiteral(" |\n");
}

void appendInstalledItem(QString &out, const InstalledDTO &item)
{
    out += QStringLiteral("### ") + plain(item.displayName) + QStringLiteral(" (") + item.source + QStringLiteral(")")
           + kDash + size(item.totalSize) + QStringLiteral("\n\n");
    out += QStringLiteral("- **Path:** ") + codeSpan(item.primaryPath) + QLatin1Char('\n');
    if (item.brewDescription && !item.brewDescription->isEmpty())
        out += QStringLiteral("- **Description:** ") + plain(*item.brewDescription) + QLatin1Char('\n');
    if (!item.brewDependents.isEmpty())
        out += QStringLiteral("- **Needed by:** ") + plain(item.brewDependents, QStringLiteral(", ")) + QLatin1Char('\n');
    else if (item.source == rawValue(InstalledSource::homebrewFormula))
        out += QStringLiteral("- **Needed by:** none\n");
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    if (item.brewInstalledAsDependency)
        out += QStringLiteral("- **Installed as dependency:** ") + yesNo(*item.brewInstalledAsDependency)
               + QLatin1Char('\n');
    if (item.brewInstalledOnRequest)
        out += QStringLiteral("- **Installed on request:** ") + yesNo(*item.brewInstalledOnRequest) + QLatin1Char('\n');
    if (!item.uninstallers.isEmpty()) {
        out += QStringLiteral("- **Uninstallers:**\n");
        for (const UninstallerDTO &u : item.uninstallers) {
            if (u.brewCommand)
                out += QStringLiteral("  - ") + codeSpan(*u.brewCommand) + QLatin1Char('\n');
            else
                out += QStringLiteral("  - ") + plain(u.label) + QStringLiteral(": ") + codeSpan(u.pathOrToken)
                       + QLatin1Char('\n');
        }
    }
    // The hint is one line; a fence longer than any run of backticks in it
    // keeps a hint of backticks alone from closing the block.
    const QString hint = plain(item.manualRemovalHint);
    const QString fence(std::max<qsizetype>(3, longestBacktickRun(hint) + 1), QLatin1Char('`'));
    out += QStringLiteral("- **Manual removal:**\n\n") + fence + QLatin1Char('\n') + hint + QLatin1Char('\n') + fence
           + QStringLiteral("\n\n");
    if (!item.cleanupSuggestions.isEmpty()) {
        out += QStringLiteral("- **Reclaimable data:**\n");
        for (const CleanupDTO &c : item.cleanupSuggestions)
            out += QStringLiteral("  - ") + size(c.size) + kDash + safetyText(c.safety) + kDash + plain(c.title)
                   + QLatin1Char('\n');
    }
    if (!item.associatedFiles.isEmpty()) {
        out += QStringLiteral("- **Associated leftovers:**\n");
        for (const AssociatedDTO &a : item.associatedFiles)
            out += QStringLiteral("  - ") + size(a.size) + kDash + a.kind + kDash + codeSpan(a.path) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
}

// A list the restored last scan did not keep: its heading and why it is
// empty. False for any other list.
bool appendNotKept(QString &out, const Report &report, const QString &list, const QString &heading)
{
    if (!report.notKeptFromLastScan.contains(list))
        return false;
    out += QStringLiteral("\n## ") + heading + QStringLiteral("\n\nNot kept from the last scan \u2014 scan again to list them.\n");
    return true;
}

void appendInstalledItems(QString &out, const Report &report)
{
    if (appendNotKept(out, report, QStringLiteral("installedItems"), QStringLiteral("Installed apps"))
        || report.installedItems.isEmpty())
        return;
    out += QStringLiteral("\n## Installed apps\n\n");
    for (const InstalledDTO &item :
         largestFirst(report.installedItems, [](const InstalledDTO &i) { return i.totalSize; }))
        appendInstalledItem(out, item);
}

void appendUnusedFiles(QString &out, const Report &report)
{
    if (appendNotKept(out, report, QStringLiteral("unusedFiles"), QStringLiteral("Unused files"))
        || report.unusedFiles.isEmpty())
        return;
    out += QStringLiteral("\n## Unused files\n\n");
    for (const UnusedFileDTO &f : largestFirst(report.unusedFiles, [](const UnusedFileDTO &f) { return f.size; }))
        out += QStringLiteral("- ") + size(f.size) + kDash + f.kind + kDash + QString::number(f.ageDays)
               + QStringLiteral("d — ") + codeSpan(f.path) + QLatin1Char('\n');
}

void appendLargeUnknown(QString &out, const Report &report)
{
    if (report.largeUnknown.isEmpty())
        return;
    out += QStringLiteral("\n## Large unknown (top-level)\n\n");
    for (const UnknownDTO &u : largestFirst(report.largeUnknown, [](const UnknownDTO &u) { return u.size; }))
        out += QStringLiteral("- ") + size(u.size) + kDash + codeSpan(u.path) + QLatin1Char('\n');
}

void appendProjects(QString &out, const Report &report)
{
    if (appendNotKept(out, report, QStringLiteral("projects"), QStringLiteral("Projects discovered")))
        return;
    out += QStringLiteral("\n## Projects discovered (") + QString::number(report.projects.size())
           + QStringLiteral(")\n\n");
    for (const ProjectDTO &p : report.projects)
        out += QStringLiteral("- **") + inlineText(p.name) + QStringLiteral("** (") + codeSpan(p.kinds.join(QStringLiteral(", ")))
               + QLatin1Char(')') + kDash + codeSpan(p.rootPath) + QLatin1Char('\n');
}

void appendTools(QString &out, const Report &report)
{
    if (appendNotKept(out, report, QStringLiteral("tools"), QStringLiteral("Version managers")) || report.tools.isEmpty())
        return;
    out += QStringLiteral("\n## Version managers\n\n");
    for (const ToolDTO &tool : report.tools) {
        out += QStringLiteral("### ") + tool.manager + QStringLiteral("\n\n");
        out += QStringLiteral("- **Status:** ") + plain(tool.status) + QLatin1Char('\n');
        out += QStringLiteral("- **On disk:** ") + (tool.dataSize >= 1 ? size(tool.dataSize) : QStringLiteral("—"))
               + QLatin1Char('\n');
        if (tool.projects.isEmpty()) {
            out += QStringLiteral("- **Projects:** none\n\n");
            continue;
        }
        out += QStringLiteral("- **Projects:**\n");
        for (const ToolProjectDTO &p : tool.projects)
            out += QStringLiteral("  - ") + inlineText(p.name) + kDash + plain(p.pin) + QStringLiteral(" via ")
                   + codeSpan(p.evidence) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
}

// `generatedAt` is the report's moment in the reader's time zone.
QString document(const Report &report, const QLocale &locale, const QDateTime &generatedAt)
{
    QString out = QStringLiteral("# Sweepstead Report\n\n");
    out += QStringLiteral("Generated: ") + generatedText(generatedAt, locale) + QStringLiteral("\n\n");
    appendDisk(out, report);
    appendFindings(out, report);
    appendInstalledItems(out, report);
    appendUnusedFiles(out, report);
    appendLargeUnknown(out, report);
    appendProjects(out, report);
    appendTools(out, report);
    return out;
}

} // namespace

QString markdown(const Report &report, const QLocale &locale, const QTimeZone &zone)
{
    return document(report, locale, report.generatedAt.toTimeZone(zone));
}

QString markdown(const Report &report) { return document(report, QLocale(), report.generatedAt.toLocalTime()); }

} // namespace ReportExport
