/*
 * Checks the text, order and enabled state that the installed list and its detail show, by calling
 * the presenter functions directly without a window. Items come from the shared test data or are
 * built in place, go into a presenter function, and the returned chips, hints, rows, menu entries,
 * panels and facts are compared with literal values. The helpers below flatten those results into
 * string lists, so a comparison covers order and completeness as well as wording. The row and list
 * tests come first, followed by those for the detail.
 */
#include "design/QBColor.h"
#include "design/QBIconCache.h"
#include "platform/Format.h"
#include "views/panes/installed/InstalledPresenter.h"
#include "views/shared/InstalledItemPresenter.h"
#include "views/shared/NotKeptState.h"
#include "InstalledTestData.h"

#include <gtest/gtest.h>

using namespace InstalledTestData;
using InstalledPresenter::Tone;
using Kind = InstalledPresenter::Row::Kind;
using Panel = InstalledItemPresenter::Panel;

namespace {

// Keeps the order of the chips, so the expected lists below also fix which chip comes first.
QStringList chipTitles(const InstalledItem &item)
{
    QStringList titles;
    for (const auto &chip : InstalledPresenter::chips(item))
        titles << chip.title;
    return titles;
}

// Returns display names in list order, not item ids.
QStringList ids(const QList<InstalledItem> &items)
{
    QStringList list;
    for (const InstalledItem &item : items)
        list << item.displayName;
    return list;
}

// Items get two leading spaces and other rows keep their bare title, so one string list shows both
// the order and which rows belong under a header.
QStringList rowTitles(const QList<InstalledPresenter::Row> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list << (row.kind == Kind::item ? QStringLiteral("  ") + row.item.displayName : row.title);
    return list;
}

// Returns the value of the first fact with this label. The marker for a missing row differs from
// the text "None", which is a real value for a formula without dependents.
QString factValue(const InstalledItem &item, const QString &label)
{
    for (const auto &fact : InstalledItemPresenter::sizes(item))
        if (fact.label == label)
            return fact.value;
    return QStringLiteral("<none>");
}

// Builds an application whose own size and safe bytes are set separately. With 0 safe bytes it
// gets no suggestion at all, so the reclaimable scope leaves it out.
InstalledItem withSafe(const QString &name, qint64 safe, qint64 size)
{
    InstalledItem it = item(InstalledSource::application, name, home + QStringLiteral("/Applications/") + name, size);
    if (safe > 0)
        it = it.withCleanupSuggestions({suggestion(QStringLiteral("s"), Safety::safeRegenerable, safe, {})});
    return it;
}

} // namespace

TEST(InstalledRowTest, ChipsFollowTheFlags)
{
    struct Case {
        const char *name;
        std::function<void(InstalledItem &)> change;
        QStringList titles;
    };
    // Every case, "plain app" included, starts from the same Homebrew formula, wget. It belongs to
    // no language family and yields no chips by itself, so the expected titles come from the
    // changed fields alone.
    const QList<Case> cases{
        {"plain app", [](InstalledItem &) {}, {}},
        {"dependency excludes requested",
         [](InstalledItem &i) {
             // Both flags are set, yet only "dependency" may appear: being a dependency wins over
             // being requested.
             i.brewInstalledAsDependency = true;
             i.brewInstalledOnRequest = true;
             i.brewDependents = dependents(3);
         },
         {"dependency", "needed by 3"}},
        {"requested only when not a dependency",
         [](InstalledItem &i) {
             i.brewInstalledAsDependency = false;
             i.brewInstalledOnRequest = true;
         },
         {"requested"}},
        {"one part to reclaim and one pin",
         [](InstalledItem &i) {
             // The pin chip precedes the reclaim chip whatever the order in which the fields are
             // set. A count of 1 uses the singular for both.
             i.cleanupSuggestions = {suggestion("a", Safety::review, 5, {})};
             i.brewProjectPins = {BrewProjectPinRef{"p", "site", "/src/site", "wget", "Brewfile"}};
         },
         {"1 pin", "1 part to reclaim"}},
        {"two pins and an update",
         [](InstalledItem &i) {
             i.brewLatestVersion = QStringLiteral("1.2");
             i.brewProjectPins = {BrewProjectPinRef{"p", "a", "/a", "x", "e"}, BrewProjectPinRef{"q", "b", "/b", "x", "e"}};
         },
         {"update 1.2", "2 pins"}},
    };
    for (const Case &c : cases) {
        // A new item for each case keeps one case's changes out of the next.
        InstalledItem it = item(InstalledSource::homebrewFormula, "wget", "/brew/Cellar/wget", 10);
        c.change(it);
        EXPECT_EQ(chipTitles(it), c.titles) << c.name;
    }
    // The family chip comes first and does not depend on the source.
    InstalledItem app = item(InstalledSource::application, "RStudio", "/apps/RStudio", 10);
    const auto chips = InstalledPresenter::chips(app);
    ASSERT_FALSE(chips.isEmpty());
    EXPECT_EQ(chips[0].title, "R");
    EXPECT_TRUE(chips[0].toolTip.endsWith("under Version managers."));
    // A formula's family chip explains itself differently from an application's: it warns that
    // this Python is not the project's version manager.
    EXPECT_EQ(InstalledPresenter::chips(formula())[0].toolTip,
              "Homebrew Python formula — usually a dependency of another brew package, not your project version manager");
    // What an application's parts to reclaim are, in words: no "bucket".
    InstalledItem chat = item(InstalledSource::application, "Chatter", "/apps/Chatter", 10);
    // One safe part and one to review count alike, giving 2. Chatter has no family, so this is its
    // only chip.
    chat.cleanupSuggestions = {suggestion("a", Safety::safeRegenerable, 5, {}), suggestion("b", Safety::review, 5, {})};
    const auto chatChips = InstalledPresenter::chips(chat);
    ASSERT_EQ(chatChips.size(), 1);
    EXPECT_EQ(chatChips[0].title, "2 parts to reclaim");
    EXPECT_EQ(chatChips[0].toolTip, "Parts of its data you can pick to reclaim");
}

TEST(InstalledRowTest, HintRulesAndTheLastUsePart)
{
    const QDateTime recent = QDateTime::currentDateTime().addDays(-3);
    InstalledItem safe = withSafe("A", 2'000, 10);
    safe.lastUsed = recent;
    InstalledItem reason = formula(3);
    reason.lastUsed = recent;
    // Nothing sets a last-use date on the cask here; the one its case expects comes with the test
    // data.
    InstalledItem update = outdatedCask();
    InstalledItem used = item(InstalledSource::application, "B", "/apps/B", 10);
    used.lastUsed = recent;
    const InstalledItem plain = item(InstalledSource::application, "C", "/apps/C", 10);
    // The label depends on the current time, so the expected text is taken from the item instead
    // of being written out. Reading it needs the date set just above.
    const QString usedText = *used.lastUsedLabel();

    struct Case {
        InstalledItem item;
        QString text;
        Tone tone;
        bool lastUsedAfter;
    };
    // The hint shows one thing: safe bytes, dependents or an update when there is one, otherwise
    // the last use, otherwise the source. The last use is returned separately only when something
    // else is the main text, so it never appears twice.
    const QList<Case> cases{
        {safe, "Safe reclaim " + formatByteCount(2'000), Tone::safe, true},
        {reason, "Dependency of dep1, dep2, dep3", Tone::secondary, true},
        {update, "Update available 2.1.0", Tone::review, true},
        {used, usedText, Tone::secondary, false},
        {plain, "Application", Tone::tertiary, false},
    };
    for (const Case &c : cases) {
        const auto h = InstalledPresenter::hint(c.item);
        EXPECT_EQ(h.text, c.text);
        EXPECT_EQ(h.tone, c.tone) << c.text.toStdString();
        EXPECT_EQ(h.lastUsed.has_value(), c.lastUsedAfter) << c.text.toStdString();
    }
}

TEST(InstalledRowTest, IconPathsBarAndSize)
{
    QBIconCache icons;
    // Knows a single application id. Any other id gets no answer, which must lead to no icon path
    // instead of a guessed one.
    icons.setApplicationLookup([](const QString &id) -> std::optional<QString> {
        if (id == "org.example.Chatter")
            return QStringLiteral("/usr/share/applications/chatter.desktop");
        return std::nullopt;
    });
    const InstalledItem app = application();
    InstalledItem unknownApp = item(InstalledSource::application, "Ghost", "/nowhere/Ghost", 0);
    unknownApp.bundleId = QStringLiteral("org.example.Ghost");
    const InstalledItem tool = localTool();

    EXPECT_EQ(InstalledItemPresenter::iconPath(app, icons), "/usr/share/applications/chatter.desktop");
    EXPECT_EQ(InstalledItemPresenter::iconPath(unknownApp, icons), std::nullopt);
    EXPECT_EQ(InstalledItemPresenter::iconPath(outdatedCask(), icons), std::nullopt);
    EXPECT_EQ(InstalledItemPresenter::iconPath(tool, icons), tool.primaryPath); // its own file icon
    // The header uses the same rule.
    EXPECT_EQ(InstalledItemPresenter::hero(app, icons).iconPath, "/usr/share/applications/chatter.desktop");

    // The footprint is the item's own 300,000,000 bytes plus what can be reclaimed. The scale
    // passed in is twice that, so the bar must come out half full.
    const auto row = InstalledPresenter::row(app, 2 * (300'000'000 + app.reclaimableBytes()), icons);
    EXPECT_DOUBLE_EQ(row.fraction, 0.5);
    EXPECT_EQ(row.barTone, Tone::safe);
    EXPECT_EQ(row.symbol, "app");
    // The fraction is a plain division without an upper limit: 40,000,000 over 1 stays 40,000,000.
    // Callers must pass a scale at least as large as the biggest footprint to stay within 0 to 1.
    EXPECT_EQ(InstalledPresenter::row(tool, 1, icons).fraction, 40'000'000.0); // a scale of 1 keeps the footprint
    EXPECT_EQ(InstalledPresenter::row(tool, 1, icons).barTone, Tone::accent);
    // An empty list still gives 1, so the scale can be used as a divisor.
    EXPECT_EQ(InstalledPresenter::barMaximum({}), 1);
    EXPECT_EQ(InstalledPresenter::barMaximum({item(InstalledSource::application, "z", "/z", 1)}), 1);
}

TEST(InstalledListTest, ScopesSortsWithTiesAndSections)
{
    // Same short name, different display names; equal safe bytes, different footprints.
    const InstalledItem zed = withSafe("Tool · B", 0, 50);
    const InstalledItem zedA = withSafe("Tool · A", 0, 60);
    const InstalledItem small = withSafe("Small", 500, 100);
    const InstalledItem large = withSafe("Large", 500, 900);
    const InstalledItem py = formula();
    const InstalledItem cask = outdatedCask();
    const QList<InstalledItem> visible{zed, zedA, small, large, py, cask};

    EXPECT_EQ(ids(InstalledPresenter::shownItems(visible, InstalledListScope::all, InstalledListSort::name)),
              (QStringList{"Large", "python@3.12", "Small", "Tool · A", "Tool · B", "Viewer"}));
    // The scope drops the four items without safe bytes. Small and Large tie at 500, so a further
    // rule has to settle the order, and Large comes first.
    EXPECT_EQ(ids(InstalledPresenter::shownItems(visible, InstalledListScope::reclaimable, InstalledListSort::reclaimable)),
              (QStringList{"Large", "Small"}));
    EXPECT_EQ(ids(InstalledPresenter::shownItems(visible, InstalledListScope::interpreters, InstalledListSort::size)),
              (QStringList{"python@3.12"}));

    InstalledPresenter::Inputs in;
    in.visible = visible;
    in.sort = InstalledListSort::size;
    // Sections keep their own order and the sort applies inside each one: the applications of 900,
    // 100, 60 and 50 bytes appear from largest to smallest.
    EXPECT_EQ(rowTitles(InstalledPresenter::content(in)),
              (QStringList{"Applications", "  Large", "  Small", "  Tool · A", "  Tool · B", "Homebrew Casks",
                           "  Viewer", "Homebrew Formulas", "  python@3.12"}));
    // The size sort stays set from above. Grouping is now by family, so the applications and the
    // cask, which have none, disappear along with their headers.
    in.scope = InstalledListScope::interpreters;
    in.visible.append(localTool());
    EXPECT_EQ(rowTitles(InstalledPresenter::content(in)),
              (QStringList{"Python (1)", "  python@3.12", "Node / JS (1)", "  node"}));
}

TEST(InstalledListTest, EmptyStatesAndTheSummaryUnderEveryScope)
{
    InstalledPresenter::Inputs in;
    // Captures the inputs by reference and builds the rows anew on each call, so a change to a
    // flag shows in the next call. The flags therefore have to be put back before the next
    // situation is set up.
    auto only = [&] { return InstalledPresenter::content(in); };
    // With nothing set, no scan has run yet: this is the one empty state here that offers to start
    // a scan.
    EXPECT_EQ(only().first().kind, Kind::emptyState);
    EXPECT_TRUE(only().first().message.startsWith("Start a scan to list Applications"));
    EXPECT_TRUE(only().first().offersScan);
    in.notKept = true; // a restart: not "start a scan" right after one
    EXPECT_EQ(only().first().kind, Kind::emptyState);
    EXPECT_EQ(only().first().message, NotKeptState::kMessage);
    EXPECT_FALSE(only().first().offersScan);
    in.notKept = false;
    // After a scan that found nothing: where it looked, never "Start a scan".
    in.scanned = true;
    in.searchedPlaces = {"~/.local/share/flatpak", "/var/lib/flatpak", "~/Applications"};
    EXPECT_EQ(only().first().kind, Kind::emptyState);
    EXPECT_EQ(only().first().message, "No Flatpak applications, AppImages, Homebrew installs or local tools were found "
                                      "in ~/.local/share/flatpak, /var/lib/flatpak, ~/Applications.");
    EXPECT_FALSE(only().first().offersScan);
    in.scanned = false;
    // While a scan runs, an empty list is reported as no matches and not as an empty state,
    // because the result is still open.
    in.isScanning = true;
    EXPECT_EQ(only().first().kind, Kind::noMatches);
    EXPECT_TRUE(only().first().message.startsWith("Try All, or use Find"));

    in.isScanning = false;
    // The same formula is listed twice on purpose, so that the summary further down has to count 2
    // Python.
    in.visible = {application(), formula(), formula(), localTool()};
    in.scope = InstalledListScope::reclaimable;
    // Leftovers do not count as safe data, so without its suggestions the application fails the
    // reclaimable scope, and no other item passes it either.
    in.visible[0].cleanupSuggestions.clear(); // only leftovers remain
    const auto rows = only();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].kind, Kind::noMatches);
    EXPECT_TRUE(rows[0].message.startsWith("No installs with Safe regenerable reclaim"));
    // Counted over every visible item whatever the scope, in family order.
    EXPECT_EQ(InstalledPresenter::languageSummary(in.visible), "2 Python · 1 Node / JS");
    // An application without a language family gives an empty summary, not a zero count.
    EXPECT_EQ(InstalledPresenter::languageSummary({application()}), "");
}

TEST(InstalledListTest, RowMenuPerSourceAndUninstallers)
{
    // Encodes each entry in one string: a "---" prefix stands for a separator before it and "
    // (off)" for a disabled one.
    auto titles = [](const InstalledItem &it, bool busy) {
        QStringList list;
        for (const auto &entry : InstalledPresenter::menu(it, busy))
            list << QString(entry.separatorBefore ? "---" : "") + entry.title + (entry.enabled ? "" : " (off)");
        return list;
    };
    EXPECT_EQ(titles(application(), false), (QStringList{"Show in Files", "Ignore"}));
    // Only the first remover, enabled despite dependents; off while brew runs.
    EXPECT_EQ(titles(formula(), false), (QStringList{"Show in Files", "Ignore", "Remove… (brew uninstall)"}));
    // A running command disables the remover but leaves it in its place.
    EXPECT_EQ(titles(formula(), true), (QStringList{"Show in Files", "Ignore", "Remove… (brew uninstall) (off)"}));
    EXPECT_EQ(titles(localTool(), false), (QStringList{"Show in Files", "Ignore", "Move install to Trash…"}));
    // Given a remover of its own, the tool gets a separator before the Trash entry. With the Trash
    // as the only way to remove it, as in the line above, there is none.
    InstalledItem tool = localTool().addingUninstallers(
        {Uninstaller::make(UninstallerKind::script, "/home/test/.local/lib/node/uninstall.sh", "uninstall.sh")});
    EXPECT_EQ(titles(tool, false),
              (QStringList{"Show in Files", "Ignore", "Remove… (uninstall.sh)", "---Move install to Trash…"}));
    // A Flatpak application is removed by flatpak only; an AppImage is trashed.
    EXPECT_EQ(titles(flatpakApp(), false),
              (QStringList{"Show in Files", "Ignore", "Remove… (flatpak uninstall --user org.example.Writer)"}));
    EXPECT_EQ(titles(appImage(), false), (QStringList{"Show in Files", "Ignore", "Move install to Trash…"}));
}

// How the Linux applications read in the detail: their own notes, the
// Trash only for the AppImage, the unused runtimes titled as such.
TEST(InstalledDetailTest, FlatpakAndAppImageItems)
{
    using InstalledItemPresenter::InstallTrash;
    const InstalledItem writer = flatpakApp();
    // Deleting the files is not offered here, since flatpak's own uninstall does the removal.
    EXPECT_EQ(InstalledItemPresenter::installTrash(writer), InstallTrash::none);
    EXPECT_EQ(InstalledItemPresenter::removeNote(writer).text,
              "Flatpak’s own uninstall runs in a terminal after you confirm; Sweepstead refreshes when it finishes. "
              "Flatpak installs never go to Trash.");
    EXPECT_EQ(InstalledItemPresenter::removers(writer, false).first().title,
              "Remove… (flatpak uninstall --user org.example.Writer)");
    // The explanation writes the home directory as "~" and uses the full display name, version
    // included.
    EXPECT_EQ(InstalledItemPresenter::cleanupExplanation(writer),
              "Broken down from Writer · 2.1’s data in ~/.var/app/org.example.Writer. Safe items are pre-selected; the "
              "application makes them again when it needs them.");
    EXPECT_TRUE(InstalledItemPresenter::leftoversNoteFor(writer).startsWith("The application’s own settings"));
    // A Flatpak application's id is its application ID.
    EXPECT_EQ(factValue(writer, "Application ID"), "org.example.Writer");
    EXPECT_EQ(factValue(writer, "Bundle ID"), "<none>");

    InstalledItem unused = writer;
    // Replaces the uninstallers instead of adding to them, so the item stands for unused runtimes
    // only. The panel for related paths then takes its title from the item, while a local tool
    // keeps the usual one.
    unused.uninstallers = {Uninstaller::make(UninstallerKind::flatpakUnused, "user", "flatpak uninstall --user --unused")};
    unused.relatedPaths = {home + "/.local/share/flatpak/runtime/org.example.Old/x86_64/1"};
    EXPECT_EQ(InstalledItemPresenter::panelTitle(Panel::relatedShims, unused), "Unused runtimes");
    EXPECT_EQ(InstalledItemPresenter::panelTitle(Panel::relatedShims, localTool()), "Related shims");

    const InstalledItem image = appImage();
    EXPECT_EQ(InstalledItemPresenter::installTrash(image), InstallTrash::button);
    EXPECT_EQ(InstalledItemPresenter::leftoversNoteFor(image),
              "Desktop entries in ~/.local/share/applications that start this AppImage. Move install to Trash takes "
              "them with it.");
    // An application that is neither a Flatpak nor an AppImage falls back to the general note.
    EXPECT_EQ(InstalledItemPresenter::leftoversNoteFor(application()), InstalledItemPresenter::leftoversNote);
}

TEST(InstalledDetailTest, PanelsInOrder)
{
    InstalledItem bare = item(InstalledSource::application, "Plain", "/apps/Plain", 10);
    // These two panels remain when an item has nothing else to show; each further panel needs data
    // behind it.
    EXPECT_EQ(InstalledItemPresenter::panels(bare), (QList<Panel>{Panel::sizes, Panel::manualRemoval}));
    InstalledItem python = formula();
    python.relatedPaths = {"/brew/bin/python3"};
    python.brewProjectPins = {BrewProjectPinRef{"p", "site", "/src/site", "python", ".python-version"}};
    // With dependents, a pin and a related path set, the formula shows every panel except cleanup
    // and leftovers, so this list fixes most of the order.
    EXPECT_EQ(InstalledItemPresenter::panels(python),
              (QList<Panel>{Panel::path, Panel::sizes, Panel::homebrewRole, Panel::requiredBy, Panel::projectPins,
                            Panel::relatedShims, Panel::remove, Panel::manualRemoval}));
    // The manual removal panel sits between the two: cleanup of the application's data comes
    // before it, leftovers after it.
    EXPECT_EQ(InstalledItemPresenter::panels(application()),
              (QList<Panel>{Panel::sizes, Panel::cleanup, Panel::manualRemoval, Panel::leftovers}));
    // No family, or a cask: no role panel.
    InstalledItem wget = item(InstalledSource::homebrewFormula, "wget", "/brew/Cellar/wget", 10);
    EXPECT_FALSE(InstalledItemPresenter::panels(wget).contains(Panel::homebrewRole));
    InstalledItem pyCask = item(InstalledSource::homebrewCask, "python-launcher", "/brew/Caskroom/python", 10);
    EXPECT_FALSE(InstalledItemPresenter::panels(pyCask).contains(Panel::homebrewRole));
}

TEST(InstalledDetailTest, SizesRows)
{
    // Up to eight dependents are named in full. With 11, the first eight are followed by "(+3)"
    // for the rest.
    EXPECT_EQ(factValue(formula(0), "Needed by"), "None");
    EXPECT_EQ(factValue(formula(8), "Needed by"), dependents(8).join(", "));
    EXPECT_EQ(factValue(formula(11), "Needed by"), dependents(8).join(", ") + " (+3)");
    EXPECT_EQ(factValue(formula(), "Installed as dependency"), "Yes");
    // The flag gives "No" here, which is different from leaving the row out.
    EXPECT_EQ(factValue(formula(), "Installed on request"), "No");

    InstalledItem cask = outdatedCask();
    cask.brewProjectPins = {BrewProjectPinRef{"p", "a", "/a", "x", "e"}};
    // Set to show that the source decides: a cask leaves out the dependency rows even when the
    // field holds a value.
    cask.brewInstalledAsDependency = true;
    EXPECT_EQ(factValue(cask, "Homebrew latest"), "2.1.0");
    EXPECT_EQ(factValue(cask, "Project pins"), "1");
    for (const char *label : {"Needed by", "Why installed", "Installed as dependency", "Installed on request"})
        EXPECT_EQ(factValue(cask, label), "<none>") << label;

    // Each figure is what its panel offers: the leftovers under "Associated
    // leftovers", what can be picked of the data under "Reclaimable data"
    // (the database, never to touch, cannot).
    InstalledItem app = application();
    // The suggestions are kept aside so that the same item can be checked without them and then
    // with them again.
    const QList<CleanupSuggestion> buckets = app.cleanupSuggestions;
    app.cleanupSuggestions.clear();
    EXPECT_EQ(factValue(app, "Associated leftovers"), formatByteCount(20'004'000));
    // A figure with nothing behind it is left out instead of being shown as zero.
    EXPECT_EQ(factValue(app, "Reclaimable data"), "<none>");
    EXPECT_EQ(factValue(app, "Safe regenerable"), "<none>");
    app.cleanupSuggestions = buckets;
    // Cache supplies 1,000,000,000 safe bytes and media the other 2,000,000,000. The leftovers
    // stay at 20,004,000 with or without the suggestions, so neither figure is counted into the
    // other.
    EXPECT_EQ(factValue(app, "Reclaimable data"), formatByteCount(3'000'000'000));
    EXPECT_EQ(factValue(app, "Associated leftovers"), formatByteCount(20'004'000));
    EXPECT_EQ(factValue(app, "Safe regenerable"), formatByteCount(1'000'000'000));
    EXPECT_EQ(factValue(app, "Bundle ID"), "org.example.Chatter");
}

TEST(InstalledDetailTest, RoleNoteAndRemovers)
{
    // The note names at most four dependents, fewer than the eight of the sizes panel: four are
    // listed in full, while with five the first four end in an ellipsis. It is optional, so
    // reading it relies on the formula having a family.
    const QString four = *InstalledItemPresenter::homebrewRoleNote(formula(4));
    EXPECT_TRUE(four.contains("(dep1, dep2, dep3, dep4) — it is not")) << four.toStdString();
    const QString five = *InstalledItemPresenter::homebrewRoleNote(formula(5));
    EXPECT_TRUE(five.contains("(dep1, dep2, dep3, dep4…) — it is not")) << five.toStdString();
    EXPECT_TRUE(InstalledItemPresenter::homebrewRoleNote(formula(0))->startsWith("Homebrew pulled this Python keg"));
    InstalledItem requested = formula(0);
    // Cleared, not set to false: without the dependency mark the note must no longer claim that
    // Homebrew pulled the keg in.
    requested.brewInstalledAsDependency.reset();
    EXPECT_TRUE(InstalledItemPresenter::homebrewRoleNote(requested)->startsWith("This is the Homebrew Cellar Python"));

    InstalledItem python = formula(3).addingUninstallers(
        {Uninstaller::make(UninstallerKind::brewUpgrade, "python@3.12", "brew upgrade")});
    auto enabled = [](const QList<InstalledItemPresenter::Remover> &removers) {
        QList<bool> list;
        for (const auto &r : removers)
            list << r.enabled;
        return list;
    };
    // Dependents block only the uninstall, which stands first; cleanup and upgrade stay available.
    // The second argument says that a command is running and turns all of them off.
    EXPECT_EQ(enabled(InstalledItemPresenter::removers(python, false)), (QList<bool>{false, true, true}));
    EXPECT_EQ(enabled(InstalledItemPresenter::removers(python, true)), (QList<bool>{false, false, false}));
    EXPECT_EQ(enabled(InstalledItemPresenter::removers(formula(0), false)), (QList<bool>{true, true}));
    EXPECT_EQ(InstalledItemPresenter::removers(python, false)[0].title, "Remove… (brew uninstall)");

    const auto blocked = InstalledItemPresenter::removeNote(python);
    // Marks the note as one that needs attention. A local tool, which has no dependents to block
    // it, must not get this mark.
    EXPECT_TRUE(blocked.review);
    EXPECT_TRUE(blocked.text.startsWith("Full uninstall blocked while 3 dependent formulae remain."));
    EXPECT_TRUE(InstalledItemPresenter::removeNote(outdatedCask()).text.startsWith("Homebrew’s current version"));
    EXPECT_FALSE(InstalledItemPresenter::removeNote(localTool()).review);

    using IT = InstalledItemPresenter::InstallTrash;
    // The Trash has three placements: not offered at all, a button when it is the only way to
    // remove the item, and an entry in the More menu when the item has its own uninstaller.
    EXPECT_EQ(InstalledItemPresenter::installTrash(application()), IT::none);
    EXPECT_EQ(InstalledItemPresenter::installTrash(localTool()), IT::button);
    EXPECT_EQ(InstalledItemPresenter::installTrash(localTool().addingUninstallers(
                  {Uninstaller::make(UninstallerKind::script, "/x/uninstall.sh", "uninstall.sh")})),
              IT::moreMenu);
}

TEST(InstalledDetailTest, CleanupSelection)
{
    const InstalledItem app = application();
    EXPECT_EQ(InstalledItemPresenter::selectSafe(app), (QSet<QString>{"cache"}));
    // Selecting all still leaves out the database, because protected parts can never be picked.
    EXPECT_EQ(InstalledItemPresenter::selectAll(app), (QSet<QString>{"cache", "media"}));
    // Both ticked: 3 GB; the protected id, pre-selected, adds nothing but keeps the title sized.
    EXPECT_EQ(InstalledItemPresenter::cleanupTrashTitle(app, {"cache", "media"}),
              "Move selected to Trash… (" + formatByteCount(3'000'000'000) + ")");
    EXPECT_EQ(InstalledItemPresenter::selectedCleanupBytes(app, {"database"}), 0);
    EXPECT_EQ(InstalledItemPresenter::cleanupTrashTitle(app, {"database"}),
              "Move selected to Trash… (" + formatByteCount(0) + ")");
    // The size in the title depends on whether anything is selected, not on the byte total: the
    // database alone gives a size of 0, an empty selection gives none.
    EXPECT_EQ(InstalledItemPresenter::cleanupTrashTitle(app, {}), "Move selected to Trash…");
    EXPECT_TRUE(InstalledItemPresenter::cleanupExplanation(app).startsWith("Broken down from Chatter’s app data"));
    // The text follows the source: for a formula, the parts to reclaim are older kegs instead of
    // application data.
    EXPECT_TRUE(InstalledItemPresenter::cleanupExplanation(formula()).startsWith("Older Homebrew kegs"));
}
