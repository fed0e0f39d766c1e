/*
 * Turns one snapshot of filter, findings and scan state into a list of rows and a header plan,
 * keeping nothing between calls. The row builder first asks whether there are findings: if so it
 * emits section and finding rows, otherwise it picks one placeholder, from the scan state first
 * and then from the filter, at times followed by a Start Scan row. The header plan is worked out
 * separately from the same inputs, so a panel can stand above a placeholder too. The row helpers
 * fill the fields their kind uses and leave the others at their defaults.
 */
#include "views/panes/findings/FindingsPresenter.h"

#include "model/DeveloperSections.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"

#include <algorithm>

namespace FindingsPresenter {

namespace {

using Case = SidebarFilter::Case;

QString xcodeTitle(XcodeFindingGrouping::Section section)
{
    using S = XcodeFindingGrouping::Section;
    // Without a default label the compiler can warn when a new section is added; until it gets a
    // case here, such a value falls out of the switch and reads "Other".
    switch (section) {
    case S::buildJunk:
        return QStringLiteral("Build junk");
    case S::archives:
        return QStringLiteral("Archives");
    case S::simulatorDevices:
        return QStringLiteral("Simulator devices");
    case S::platforms:
        return QStringLiteral("Platforms");
    case S::deviceSupport:
        return QStringLiteral("Device support");
    case S::other:
        break;
    }
    return QStringLiteral("Other");
}

QString androidTitle(AndroidFindingGrouping::Section section)
{
    using S = AndroidFindingGrouping::Section;
    switch (section) {
    case S::buildCaches:
        return QStringLiteral("Build caches");
    case S::virtualDevices:
        return QStringLiteral("Virtual devices");
    case S::systemImages:
        return QStringLiteral("System images");
    case S::sdkPlatformsAndTools:
        return QStringLiteral("SDK platforms & tools");
    case S::other:
        break;
    }
    return QStringLiteral("Other");
}

Row section(const QString &title)
{
    Row row;
    row.kind = Row::Kind::section;
    row.title = title;
    return row;
}

Row findingRow(const Finding &finding, qint64 scale, bool showSafety, bool showCategory)
{
    Row row;
    row.kind = Row::Kind::finding;
    row.finding = FindingRowPresenter::row(finding, scale, showSafety, showCategory);
    return row;
}

// Works for both groupings, since it only needs something that iterates as pairs of group and
// members. A header row is written for each pair, even one with no members, so the grouping itself
// decides which sections appear and in what order. The category flag is fixed to false because
// these lists are already limited to one category.
template <typename Sections, typename TitleOf>
void appendGrouped(QList<Row> &rows, const Sections &sections, qint64 scale, bool showSafety, TitleOf titleOf)
{
    for (const auto &[group, members] : sections) {
        rows.append(section(titleOf(group)));
        for (const Finding &finding : members)
            rows.append(findingRow(finding, scale, showSafety, false));
    }
}

Row placeholder(const QString &title, const QString &symbol, const QString &message)
{
    Row row;
    row.kind = Row::Kind::placeholder;
    row.title = title;
    row.symbol = symbol;
    row.message = message;
    return row;
}

Row startScan()
{
    Row row;
    row.kind = Row::Kind::startScan;
    row.title = QStringLiteral("Start Scan");
    return row;
}

// The case is tested first, so the text is read only from a category filter. The key must match
// exactly, including its letter case.
bool isCategory(const SidebarFilter &filter, const char *key)
{
    return filter.filterCase() == Case::category && filter.text() == QLatin1String(key);
}

} // namespace

// Starting from zero means an empty list, or one with only zero sizes, still gives 1, so a share
// computed against the result never divides by zero. Sizes of 300 and 1200 give 1200; a single
// size of 1 gives 1.
qint64 maxBytes(const QList<Finding> &findings)
{
    qint64 largest = 0;
    for (const Finding &finding : findings)
        largest = std::max(largest, finding.size);
    return largest < 2 ? 1 : largest;
}

// The byte total appears only for safe junk and comes from the caller; it is not summed from the
// rows. With a count of 3, the orphans filter gives "Orphans (3)" and a category filter gives
// "Items (3)".
QString sectionTitle(const SidebarFilter &filter, qsizetype count, qint64 safeJunkBytes)
{
    const QString n = QString::number(count);
    switch (filter.filterCase()) {
    case Case::safeJunk:
        return QStringLiteral("Safe junk (") + n + QStringLiteral(") · ") + formatByteCount(safeJunkBytes);
    case Case::orphans:
        return QStringLiteral("Orphans (") + n + QLatin1Char(')');
    default:
        return QStringLiteral("Items (") + n + QLatin1Char(')');
    }
}

// The order of the tests is the priority: findings beat any scan state, a running scan beats a
// stopped one, and only then does the filter choose the text. Each path returns at least one row,
// so the list is never blank.
QList<Row> content(const Inputs &inputs)
{
    QList<Row> rows;
    const SidebarFilter &filter = inputs.filter;
    // Findings are shown even while a scan is running, paused or stopped, so results stay visible
    // as they arrive and the placeholders below cover only the empty view.
    if (!inputs.findings.isEmpty()) {
        // One scale is taken over all findings before grouping, so bars can be compared across
        // sections. If the largest build cache is 800 and the largest archive 200, the archive's
        // bar is measured against 800, not against its own section.
        const qint64 scale = maxBytes(inputs.findings);
        const bool showSafety = FindingRowPresenter::showsSafety(filter);
        if (isCategory(filter, "xcode")) {
            appendGrouped(rows, XcodeFindingGrouping::sections(inputs.findings), scale, showSafety, xcodeTitle);
        } else if (isCategory(filter, "android")) {
            appendGrouped(rows, AndroidFindingGrouping::sections(inputs.findings), scale, showSafety, androidTitle);
        } else {
            rows.append(section(sectionTitle(filter, inputs.findings.size(), inputs.safeJunkBytes)));
            const bool showCategory = FindingRowPresenter::showsCategory(filter);
            for (const Finding &finding : inputs.findings)
                rows.append(findingRow(finding, scale, showSafety, showCategory));
        }
        return rows;
    }
    // Paused has to be tested before the plain scanning case: a paused scan still counts as
    // scanning here, and the next test would otherwise claim that it is looking right now.
    if (inputs.isScanning && inputs.scanState == ScanState::paused) {
        rows.append(placeholder(QStringLiteral("Scan paused"), QStringLiteral("pause.circle.fill"),
                                QStringLiteral("Nothing found for this view yet. Resume the scan to keep looking; "
                                               "you can keep browsing the sidebar.")));
        return rows;
    }
    if (inputs.isScanning) {
        rows.append(placeholder(QStringLiteral("Scanning…"), QStringLiteral("antenna.radiowaves.left.and.right"),
                                QStringLiteral("Items for this view appear as the scan finds them. You can keep "
                                               "browsing the sidebar.")));
        return rows;
    }
    if (inputs.scanState == ScanState::stopped) {
        // Whatever this view would claim, the stopped scan may not have got to it.
        rows.append(placeholder(QStringLiteral("Scan stopped"), QStringLiteral("xmark.octagon"),
                                QStringLiteral("The scan was stopped before it finished, so items for this view may "
                                               "be missing. Start a scan to look again.")));
        rows.append(startScan());
        return rows;
    }
    switch (filter.filterCase()) {
    case Case::orphans:
        // The message is assembled from up to three parts. With findings elsewhere in the scan it
        // names the platform's login items, and adds Homebrew configs only when Homebrew was
        // found; without any it asks for a scan, and the Start Scan row follows.
        rows.append(placeholder(
            QStringLiteral("No orphans found"), QStringLiteral("shippingbox.and.arrow.backward"),
            inputs.scanHasFindings
                ? QStringLiteral("No leftover ") + PlatformTerms::loginItems
                      + (inputs.foundHomebrew ? QStringLiteral(", tool homes, or Homebrew configs")
                                              : QStringLiteral(" or tool homes"))
                      + QStringLiteral(" from uninstalled apps right now.")
                : QStringLiteral("Press Start Scan to look for leftovers from incomplete uninstalls.")));
        if (!inputs.scanHasFindings)
            rows.append(startScan());
        break;
    case Case::safeJunk:
        // No Start Scan row here, whatever the scan has done: the text points to the Safe
        // regenerable filter instead.
        rows.append(placeholder(QStringLiteral("No safe junk right now"), QStringLiteral("checkmark.shield"),
                                QStringLiteral("No regenerable System Junk or browser caches to bulk-remove. Other "
                                               "Safe regenerable items are under Safe regenerable.")));
        break;
    default:
        // After a scan an empty view is empty, not waiting for a first scan.
        if (inputs.scanHasFindings || inputs.scanState == ScanState::finished) {
            rows.append(placeholder(
                QStringLiteral("Nothing here now"), QStringLiteral("checkmark.circle"),
                QStringLiteral("Nothing from the last scan is left in this view: it was reclaimed or ignored, or the "
                               "scan found none. Scan Again to look afresh.")));
            break;
        }
        // Reached only when no scan has finished and nothing has been published, since running,
        // paused and stopped scans were answered above.
        rows.append(placeholder(QStringLiteral("Ready to scan"), QStringLiteral("internaldrive"),
                                QStringLiteral("Press Start Scan for a full disk space map, then system junk, developer "
                                               "caches, installed apps, and unused files.")));
        rows.append(startScan());
        break;
    }
    return rows;
}

// Filters without a panel of their own get the default header, with the panel set to none and
// empty texts. The safety filter has one only for its safe regenerable value; the other values
// leave the switch early.
Header header(const Inputs &inputs)
{
    Header header;
    const SidebarFilter &filter = inputs.filter;
    switch (filter.filterCase()) {
    case Case::safeJunk:
        header.panel = Header::Panel::safeJunk;
        header.title = QStringLiteral("Safe junk to remove (") + formatByteCount(inputs.safeJunkBytes) + QLatin1Char(')');
        header.caption = QStringLiteral("System Junk & browser caches only. Dev caches stay under Safe regenerable.");
        break;
    case Case::orphans:
        header.panel = Header::Panel::orphans;
        header.title = QStringLiteral("Leftovers from uninstalled apps");
        header.caption = (inputs.foundHomebrew
                              ? QStringLiteral("Autostart entries, user services, tool homes, and Homebrew configs")
                              : QStringLiteral("Autostart entries, user services, and tool homes"))
                       + QStringLiteral(" left behind after incomplete uninstalls. Review each item before removing.");
        break;
    case Case::safety:
        if (filter.safetyValue() != Safety::safeRegenerable)
            break;
        header.panel = Header::Panel::safeRegenerable;
        // The bulk row and the note are decided independently. Junk bytes above zero show the row;
        // one or more dev caches give the note. Both can appear together, and with junk but no dev
        // caches the note stays empty.
        header.showsBulkRow = inputs.safeJunkBytes > 0;
        if (header.showsBulkRow) {
            header.title = QStringLiteral("Bulk System Junk / browser (") + formatByteCount(inputs.safeJunkBytes)
                         + QLatin1Char(')');
            header.caption = QStringLiteral("Review that smaller set separately — this list is all Safe regenerable, "
                                            "including dev caches.");
        }
        // The plural follows the count: 1 gives "1 other Safe regenerable item (…)" and 3 gives "3
        // other Safe regenerable items (…)".
        if (inputs.safeDevCacheCount >= 1) {
            header.note = QString::number(inputs.safeDevCacheCount) + QStringLiteral(" other Safe regenerable item")
                        + (inputs.safeDevCacheCount == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" (")
                        + formatByteCount(inputs.safeDevCacheBytes) + QStringLiteral(") — select individually below.");
            header.noteStyle = Header::NoteStyle::tertiary;
        } else if (inputs.safeJunkBytes == 0) {
            // With neither junk nor dev caches the note is the panel's only text, so it takes the
            // stronger secondary style instead of the tertiary one.
            header.note = QStringLiteral("No System Junk / browser caches right now. Remove Safe regenerable items "
                                         "individually below.");
            header.noteStyle = Header::NoteStyle::secondary;
        }
        break;
    default:
        break;
    }
    return header;
}

} // namespace FindingsPresenter
