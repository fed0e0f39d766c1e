/*
 * Checks the findings list, its header, its rows and its row menus as plain values, without a
 * window. Most tests walk a table of cases: they fill an Inputs, pass it to content or header, and
 * compare the result with the expected texts. For lists, describe turns the rows into short
 * strings, so kind, title and order are compared at once. Row and menu details come from
 * FindingRowPresenter, which some tests call directly with a single finding.
 */
#include "FindingTestData.h"
#include "design/QBColor.h"
#include "views/panes/findings/FindingsPresenter.h"

#include <gtest/gtest.h>

using namespace FindingsPresenter;
using FindingTestData::make;
using Kind = Row::Kind;

namespace {

// Gives one string per row, the kind before the title, so a list of one finding reads
// "section:Items (1)", then "row:" and its title. The start row has no title to show. A new kind
// of row needs a case here, or it would be missing from the result without a word.
QStringList describe(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows) {
        switch (row.kind) {
        case Kind::section:
            out.append(QStringLiteral("section:") + row.title);
            break;
        case Kind::finding:
            out.append(QStringLiteral("row:") + row.finding.title);
            break;
        case Kind::placeholder:
            out.append(QStringLiteral("placeholder:") + row.title);
            break;
        case Kind::startScan:
            out.append(QStringLiteral("startScan"));
            break;
        }
    }
    return out;
}

// Shared by two tests, for a scan known by its findings and for one known by its finished state:
// both must give this same text.
const QString kEmptiedMessage = QStringLiteral(
    "Nothing from the last scan is left in this view: it was reclaimed or ignored, or the scan found none. Scan Again "
    "to look afresh.");

} // namespace

TEST(FindingsListContent, EmptyListsByFilterScanningAndWhetherTheScanFoundAnything)
{
    // The message is that of the first row alone; the start row below it is checked by its kind.
    struct Case {
        SidebarFilter filter;
        bool scanning;
        bool scanHasFindings;
        QStringList rows;
        QString message;
    };
    const QString ready = QStringLiteral("placeholder:Ready to scan");
    const QString emptied = QStringLiteral("placeholder:Nothing here now");
    const QString noOrphans = QStringLiteral("placeholder:No orphans found");
    const QString noSafeJunk = QStringLiteral("placeholder:No safe junk right now");
    const QString scanningRow = QStringLiteral("placeholder:Scanning…");
    const QList<SidebarFilter> everyFilter{SidebarFilter::allLarge(),         SidebarFilter::systemJunk(),
                                           SidebarFilter::safeJunk(),         SidebarFilter::orphans(),
                                           SidebarFilter::safety(Safety::safeRegenerable),
                                           SidebarFilter::safety(Safety::review),
                                           SidebarFilter::category("xcode"),  SidebarFilter::category("android"),
                                           SidebarFilter::category("node")};
    QList<Case> cases;
    // While a scan runs, neither the filter nor earlier findings change the text, so nine filters
    // times two give 18 cases with one and the same answer.
    for (const SidebarFilter &filter : everyFilter)
        for (bool any : {false, true})
            cases.append({filter, true, any, {scanningRow},
                          QStringLiteral("Items for this view appear as the scan finds them. You can keep browsing "
                                         "the sidebar.")});
    for (const SidebarFilter &filter : everyFilter) {
        const auto c = filter.filterCase();
        for (bool any : {false, true}) {
            // With no scan running, orphans and safe junk have wording of their own, so they are
            // sorted out before the general cases. Orphans offer the start row only while the scan
            // has no findings; safe junk does not offer it either way. The other filters go from
            // "Ready to scan" with a start row to "Nothing here now" without one once there are
            // findings.
            if (c == SidebarFilter::Case::orphans)
                cases.append({filter, false, any, any ? QStringList{noOrphans} : QStringList{noOrphans, "startScan"},
                              any ? QStringLiteral("No leftover autostart entries or tool homes from uninstalled "
                                                   "apps right now.")
                                  : QStringLiteral("Press Start Scan to look for leftovers from incomplete "
                                                   "uninstalls.")});
            else if (c == SidebarFilter::Case::safeJunk)
                cases.append({filter, false, any, {noSafeJunk},
                              QStringLiteral("No regenerable System Junk or browser caches to bulk-remove. Other Safe "
                                             "regenerable items are under Safe regenerable.")});
            else if (any) // a scan ran: its list for this view is empty, not waiting for one
                cases.append({filter, false, any, {emptied}, kEmptiedMessage});
            else
                cases.append({filter, false, any, {ready, "startScan"},
                              QStringLiteral("Press Start Scan for a full disk space map, then system junk, developer "
                                             "caches, installed apps, and unused files.")});
        }
    }
    for (const Case &c : cases) {
        // A fresh Inputs for each case keeps one case from leaking into the next. The findings
        // list and the scan state stay at their defaults, so the two flags and the filter decide
        // alone.
        Inputs in;
        in.filter = c.filter;
        in.isScanning = c.scanning;
        in.scanHasFindings = c.scanHasFindings;
        const QList<Row> rows = content(in);
        SCOPED_TRACE(qHash(c.filter));
        EXPECT_EQ(describe(rows), c.rows) << int(c.filter.filterCase()) << c.scanning << c.scanHasFindings;
        EXPECT_EQ(rows.first().message, c.message);
    }
}

// A paused scan is not "Scanning…", and a stopped scan's empty list is not
// "nothing found": both say what happened, for every filter.
TEST(FindingsListContent, PausedAndStoppedScansSaySoInsteadOfScanningOrNothingFound)
{
    // A paused scan still counts as scanning, so the flag cannot tell it from a running one; the
    // state has to.
    const struct {
        const char *name;
        bool scanning;
        ScanState state;
        QStringList rows;
    } cases[] = {
        {"running", true, ScanState::scanning, {"placeholder:Scanning…"}},
        {"paused", true, ScanState::paused, {"placeholder:Scan paused"}},
        {"stopped", false, ScanState::stopped, {"placeholder:Scan stopped", "startScan"}},
        {"finished", false, ScanState::finished, {"placeholder:Nothing here now"}},
    };
    for (const auto &c : cases) {
        for (const SidebarFilter &filter : {SidebarFilter::allLarge(), SidebarFilter::orphans(),
                                            SidebarFilter::safeJunk(), SidebarFilter::category("xcode")}) {
            Inputs in;
            in.filter = filter;
            in.isScanning = c.scanning;
            in.scanState = c.state;
            // The scan has findings, just none for this view. That is what makes the finished case
            // read "Nothing here now", and it shows that a stopped scan offers the start row even
            // so.
            in.scanHasFindings = true;
            const QList<Row> rows = content(in);
            const auto filterCase = filter.filterCase();
            // After a finished scan these two filters show their own placeholder, which the test
            // above pins down. Here it is enough that they do not claim the scan was stopped.
            if (c.state == ScanState::finished
                && (filterCase == SidebarFilter::Case::orphans || filterCase == SidebarFilter::Case::safeJunk))
                EXPECT_NE(describe(rows).first(), QStringLiteral("placeholder:Scan stopped")) << c.name;
            else
                EXPECT_EQ(describe(rows), c.rows) << c.name << " " << int(filter.filterCase());
        }
    }
    // Nothing but the state is set: a finished scan counts as having run even when no findings are
    // reported, so the list must not say "Ready to scan".
    Inputs finishedEmpty;
    finishedEmpty.scanState = ScanState::finished;
    EXPECT_EQ(describe(content(finishedEmpty)), QStringList{"placeholder:Nothing here now"});
    EXPECT_EQ(content(finishedEmpty).first().message, kEmptiedMessage);

    Inputs paused;
    paused.isScanning = true;
    paused.scanState = ScanState::paused;
    EXPECT_EQ(content(paused).first().message, QStringLiteral("Nothing found for this view yet. Resume the scan to "
                                                              "keep looking; you can keep browsing the sidebar."));
    EXPECT_EQ(content(paused).first().symbol, QStringLiteral("pause.circle.fill"));
    Inputs stopped;
    stopped.scanState = ScanState::stopped;
    EXPECT_EQ(content(stopped).first().message, QStringLiteral("The scan was stopped before it finished, so items "
                                                               "for this view may be missing. Start a scan to look "
                                                               "again."));
    // Found items are listed whatever the state.
    stopped.findings = {make("a", "node", Safety::review, 10)};
    // One finding is enough to replace the "Scan stopped" placeholder with a normal section, whose
    // title counts that one row.
    EXPECT_EQ(describe(content(stopped)).first(), QStringLiteral("section:Items (1)"));
}

TEST(FindingsListContent, SectionTitlesCountTheRowsAndSafeJunkAddsItsSize)
{
    // One finding is in "node" and the other in "ml", yet both are expected under every filter
    // below, category "node" included. So content does not filter: the findings it gets must
    // already be those of the view.
    const QList<Finding> two{make("a", "node", Safety::review, 10), make("b", "ml", Safety::review, 20)};
    struct Case {
        SidebarFilter filter;
        QString title;
    };
    const QList<Case> cases{
        {SidebarFilter::allLarge(), "Items (2)"},
        {SidebarFilter::systemJunk(), "Items (2)"},
        {SidebarFilter::safeJunk(), "Safe junk (2) · 1.5 MB"},
        {SidebarFilter::orphans(), "Orphans (2)"},
        {SidebarFilter::safety(Safety::review), "Items (2)"},
        {SidebarFilter::safety(Safety::safeRegenerable), "Items (2)"},
        {SidebarFilter::category("node"), "Items (2)"},
    };
    for (const Case &c : cases) {
        Inputs in;
        in.filter = c.filter;
        in.findings = two;
        // Only the safe junk title shows this number, as "1.5 MB" in steps of 1000. It is taken as
        // given and not summed from the rows, whose sizes come to 30 bytes.
        in.safeJunkBytes = 1'500'000;
        // The rows keep the order they were given, 10 bytes before 20: an ungrouped list is not
        // sorted by content.
        EXPECT_EQ(describe(content(in)), (QStringList{"section:" + c.title, "row:" + two[0].displayTitle(),
                                                      "row:" + two[1].displayTitle()}));
    }
}

TEST(FindingsListContent, XcodeAndAndroidListOnlyTheirNonEmptySectionsInFixedOrder)
{
    Inputs xcode;
    xcode.filter = SidebarFilter::category("xcode");
    const Finding other = make("xcode.something_new", "xcode", Safety::review, 5);
    const Finding archives = make("xcode.archives", "xcode", Safety::review, 50);
    const Finding derivedSmall = make("xcode.derived_data", "xcode", Safety::safeRegenerable, 10);
    const Finding pods = make("xcode.pods", "xcode", Safety::safeRegenerable, 30);
    // The input order is mixed on purpose. Build junk comes first and gets two rows, largest
    // first: pods with 30, then derived data with 10. Archives follows although its 50 is the
    // largest size, since sections do not sort by size. A rule that belongs to no known section
    // goes under Other, and sections without rows leave no title behind.
    xcode.findings = {other, archives, derivedSmall, pods};
    EXPECT_EQ(describe(content(xcode)),
              (QStringList{"section:Build junk", "row:" + pods.displayTitle(), "row:" + derivedSmall.displayTitle(),
                           "section:Archives", "row:" + archives.displayTitle(), "section:Other",
                           "row:" + other.displayTitle()}));
    // Grouped rows never show the category; the safety chip stays.
    for (const Row &row : content(xcode)) {
        if (row.kind == Kind::finding) {
            EXPECT_EQ(row.finding.chips.size(), 1);
        }
    }

    Inputs android;
    android.filter = SidebarFilter::category("android");
    const Finding avd = make("android.avd", "android", Safety::review, 7);
    const Finding ndk = make("android.sdk_ndk", "android", Safety::review, 9);
    const Finding gradle = make("android.gradle_wrapper", "android", Safety::safeRegenerable, 3);
    const Finding images = make("android.sdk_system_images", "android", Safety::review, 1);
    // One finding for each of four sections. The NDK is the largest with 9 and is given first, yet
    // comes last, after a system image of 1, because the order of the sections is fixed.
    android.findings = {ndk, avd, images, gradle};
    EXPECT_EQ(describe(content(android)),
              (QStringList{"section:Build caches", "row:" + gradle.displayTitle(), "section:Virtual devices",
                           "row:" + avd.displayTitle(), "section:System images", "row:" + images.displayTitle(),
                           "section:SDK platforms & tools", "row:" + ndk.displayTitle()}));
}

TEST(FindingRows, ChipsFollowTheFilter)
{
    const Finding finding = make("node.node_modules", "node", Safety::review, 100);
    struct Case {
        SidebarFilter filter;
        QStringList chips;
    };
    // A chip is dropped when the filter already says the same: the safety filters and safe junk
    // leave out the safety chip, and a category filter leaves out the category. Views that mix
    // both keep both, safety first.
    const QList<Case> cases{
        {SidebarFilter::allLarge(), {"Review", Finding::categoryTitle("node")}},
        {SidebarFilter::systemJunk(), {"Review", Finding::categoryTitle("node")}},
        {SidebarFilter::orphans(), {"Review", Finding::categoryTitle("node")}},
        {SidebarFilter::safeJunk(), {Finding::categoryTitle("node")}},
        {SidebarFilter::safety(Safety::review), {Finding::categoryTitle("node")}},
        {SidebarFilter::category("node"), {"Review"}},
    };
    for (const Case &c : cases) {
        Inputs in;
        in.filter = c.filter;
        in.findings = {finding};
        // Row 0 is the section title, so the single finding is row 1.
        const Row row = content(in).at(1);
        QStringList titles;
        for (const auto &chip : row.finding.chips)
            titles.append(chip.title);
        EXPECT_EQ(titles, c.chips) << int(c.filter.filterCase());
    }
    // Built directly, with both chips asked for: a finding that must not be touched is labelled
    // "Protected" in the danger colour and gets the raised hand, while its last chip takes the
    // colour of its category.
    const auto protectedRow = FindingRowPresenter::row(make("x", "system", Safety::doNotTouch, 1), 1, true, true);
    EXPECT_EQ(protectedRow.symbol, QStringLiteral("hand.raised"));
    EXPECT_EQ(protectedRow.chips.first(), (FindingRowPresenter::Chip{"Protected", QBColor::danger()}));
    EXPECT_EQ(protectedRow.chips.last().color, QBColor::forCategory("system"));
}

TEST(FindingRows, BarsScaleAgainstTheLargestSizeAndNeverBelowOne)
{
    // The result divides each row's size, so it stays at 1 or more even for an empty list or a
    // list of zero sizes; otherwise the bar of an empty finding would be 0 divided by 0.
    EXPECT_EQ(maxBytes({}), 1);
    EXPECT_EQ(maxBytes({make("a", "node", Safety::review, 0), make("b", "node", Safety::review, 1)}), 1);
    EXPECT_EQ(maxBytes({make("a", "node", Safety::review, 2), make("b", "node", Safety::review, 8)}), 8);
    EXPECT_DOUBLE_EQ(FindingRowPresenter::row(make("a", "node", Safety::review, 1), 1, true, true).fraction, 1.0);
    // The bar is the size divided by the largest size: 2 of 8 fills a quarter, and 0 of 8 leaves
    // it empty.
    EXPECT_DOUBLE_EQ(FindingRowPresenter::row(make("a", "node", Safety::review, 2), 8, true, true).fraction, 0.25);
    EXPECT_DOUBLE_EQ(FindingRowPresenter::row(make("a", "node", Safety::review, 0), 8, true, true).fraction, 0.0);
}

TEST(FindingsHeader, PanelsPerFilterAndTheSafeRegenerableNote)
{
    // The same Inputs serves the whole test, so a field keeps its value until a later step changes
    // it.
    Inputs in;
    in.filter = SidebarFilter::safeJunk();
    in.safeJunkBytes = 2'500'000;
    Header h = header(in);
    EXPECT_EQ(h.panel, Header::Panel::safeJunk);
    EXPECT_EQ(h.title, QStringLiteral("Safe junk to remove (2.5 MB)"));
    EXPECT_EQ(h.caption, QStringLiteral("System Junk & browser caches only. Dev caches stay under Safe regenerable."));

    in.filter = SidebarFilter::orphans();
    h = header(in);
    EXPECT_EQ(h.panel, Header::Panel::orphans);
    EXPECT_EQ(h.title, QStringLiteral("Leftovers from uninstalled apps"));
    // Homebrew's configs are named only where the scan found Homebrew.
    EXPECT_EQ(h.caption, QStringLiteral("Autostart entries, user services, and tool homes left behind after "
                                        "incomplete uninstalls. Review each item before removing."));
    in.foundHomebrew = true;
    EXPECT_EQ(header(in).caption, QStringLiteral("Autostart entries, user services, tool homes, and Homebrew configs "
                                                 "left behind after incomplete uninstalls. Review each item before "
                                                 "removing."));
    // The text of the empty list names Homebrew by the same flag as the header. The scan must have
    // findings for this, because without them the orphans list shows its Start Scan text instead.
    // The flag is then put back for the steps below.
    in.scanHasFindings = true;
    EXPECT_TRUE(content(in).first().message.contains(QStringLiteral("Homebrew configs")));
    in.foundHomebrew = false;

    // Of the safety filters, Review and the protected one have no panel; Safe regenerable has one
    // and is tested next.
    for (const SidebarFilter &none : {SidebarFilter::safety(Safety::review), SidebarFilter::safety(Safety::doNotTouch),
                                      SidebarFilter::allLarge(), SidebarFilter::category("xcode")}) {
        in.filter = none;
        EXPECT_EQ(header(in).panel, Header::Panel::none);
    }

    struct Case {
        qint64 junk;
        int count;
        qint64 devBytes;
        bool bulkRow;
        QString note;
        Header::NoteStyle style;
    };
    // The junk size decides about the bulk row, and the count of other items decides about the
    // note: 1 gives "item", 2 gives "items". With neither junk nor other items, a secondary note
    // says there is nothing to remove in bulk. With junk alone the note is empty, as the bulk row
    // says enough.
    const QList<Case> cases{
        {0, 1, 1000, false, "1 other Safe regenerable item (1 KB) — select individually below.",
         Header::NoteStyle::tertiary},
        {5000, 2, 3000, true, "2 other Safe regenerable items (3 KB) — select individually below.",
         Header::NoteStyle::tertiary},
        {0, 0, 0, false, "No System Junk / browser caches right now. Remove Safe regenerable items individually below.",
         Header::NoteStyle::secondary},
        {5000, 0, 0, true, "", Header::NoteStyle::tertiary},
    };
    in.filter = SidebarFilter::safety(Safety::safeRegenerable);
    for (const Case &c : cases) {
        in.safeJunkBytes = c.junk;
        in.safeDevCacheCount = c.count;
        in.safeDevCacheBytes = c.devBytes;
        h = header(in);
        EXPECT_EQ(h.panel, Header::Panel::safeRegenerable);
        EXPECT_EQ(h.showsBulkRow, c.bulkRow);
        EXPECT_EQ(h.note, c.note);
        // An empty note is not drawn as text, so its style is left unchecked.
        if (!c.note.isEmpty()) {
            EXPECT_EQ(h.noteStyle, c.style);
        }
        // Both cases with a bulk row use 5000 bytes of junk, which is why the title can be fixed
        // at "5 KB".
        if (c.bulkRow) {
            EXPECT_EQ(h.title, QStringLiteral("Bulk System Junk / browser (5 KB)"));
        }
    }
}

TEST(FindingMenu, ItemsAndStates)
{
    using Action = FindingRowPresenter::MenuItem::Action;
    const ReclaimShellAction shell{QStringLiteral("brew cleanup"), QStringLiteral("brew"), {}};
    struct Case {
        Safety safety;
        QString ruleId;
        bool withShell;
        bool running;
        QStringList titles;
        QList<bool> enabled;
    };
    // Three things shape the menu. A shell action adds Remove with its command in brackets and
    // changes the Trash text to "Move folder to Trash…". A running action disables Remove and
    // leaves the other items usable. A protected finding loses Trash but keeps Remove if it has a
    // command, and so does the Homebrew folder rule near the end.
    const QList<Case> cases{
        {Safety::review, "a.rule", true, false,
         {"Show in Files", "Ignore", "Remove… (brew cleanup)", "Move folder to Trash…"}, {true, true, true, true}},
        {Safety::review, "a.rule", true, true,
         {"Show in Files", "Ignore", "Remove… (brew cleanup)", "Move folder to Trash…"}, {true, true, false, true}},
        {Safety::doNotTouch, "a.rule", true, false, {"Show in Files", "Ignore", "Remove… (brew cleanup)"},
         {true, true, true}},
        {Safety::safeRegenerable, "a.rule", false, false, {"Show in Files", "Ignore", "Move to Trash…"},
         {true, true, true}},
        {Safety::doNotTouch, "a.rule", false, false, {"Show in Files", "Ignore"}, {true, true}},
        // Whole folders that hold live entries too are never offered.
        {Safety::review, "system.orphan_background_items", false, false, {"Show in Files", "Ignore"}, {true, true}},
        {Safety::review, "brew.orphan_etc", true, false, {"Show in Files", "Ignore", "Remove… (brew cleanup)"},
         {true, true, true}},
    };
    for (const Case &c : cases) {
        FindingTestData::Shape shape;
        shape.safety = c.safety;
        shape.ruleId = c.ruleId;
        if (c.withShell)
            shape.shell = shell;
        // The running flag is passed apart from the finding, so the same finding gives an enabled
        // or a disabled Remove.
        const auto items = FindingRowPresenter::menu(FindingTestData::make(shape), c.running);
        QStringList titles;
        QList<bool> enabled;
        for (const auto &item : items) {
            titles.append(item.title);
            enabled.append(item.enabled);
            // Trash alone is marked destructive; Remove is not, even though it runs a command. The
            // separator stands before Trash only when Remove is above it, so a menu without a
            // command has no separator.
            EXPECT_EQ(item.destructive, item.action == Action::trash);
            EXPECT_EQ(item.separatorBefore, item.action == Action::trash && c.withShell);
        }
        EXPECT_EQ(titles, c.titles) << c.ruleId.toStdString();
        // Titles and states are gathered in the same order, so the third entry here belongs to the
        // third title: with a running command that is Remove, the one disabled item.
        EXPECT_EQ(enabled, c.enabled);
    }
}
