/*
 * Checks what the list of a finding's children shows and offers: titles and guidance, selection
 * sums, the action bar, row labels, the grouping of simulator folders, device contents and
 * confirmation texts. The presenter functions are called directly with findings built here,
 * without widgets or real files; where presence on disk matters, the test passes its own
 * predicate. Most tests run a table of cases through one or two functions, and the rows sit on
 * either side of a limit or differ in one condition. Sizes are chosen so that a sum in a button
 * title reveals which children were counted.
 */
#include "FindingTestData.h"
#include "views/shared/FindingChildrenPresenter.h"

#include <gtest/gtest.h>

using namespace FindingChildrenPresenter;
using FindingTestData::child;
using FindingTestData::Shape;

namespace {

// Builds a finding from just the parts the presenter tests vary. A keepNewest left out differs
// from 0, which is a real count and appears in the guidance.
Finding findingOf(const QString &ruleId, const QList<FindingChild> &children, const QStringList &purge = {},
                  std::optional<qint64> keepNewest = std::nullopt, Safety safety = Safety::review)
{
    Shape shape;
    shape.ruleId = ruleId;
    shape.children = children;
    shape.purgeCandidates = purge;
    shape.keepNewest = keepNewest;
    shape.safety = safety;
    return FindingTestData::make(shape);
}

const QString kBase = QStringLiteral("/home/test/.cache/thing");

// Gives an absolute path below the common base. Names such as "outside" or "elsewhere" produce
// well-formed paths that belong to no child, which is how the tests check that stray entries in a
// selection are handled.
QString at(const QString &name)
{
    return kBase + QLatin1Char('/') + name;
}

} // namespace

TEST(FindingChildrenBox, TitleAndGuidanceByRule)
{
    // Guidance is compared by its beginning only, so the rest of a sentence can change without
    // touching this table.
    struct Case {
        QString ruleId;
        QString title;
        QString guidanceStart;
    };
    // The order of rule matching shows in the last rows. tool.openclaw has its own title although
    // it shares the "tool." prefix with the two rules below it, and toolbox.cache gets the general
    // title, so the dot is part of the prefix.
    const QList<Case> cases{
        {"xcode.core_simulator", "Simulator devices", "Focus on devices with data."},
        {"android.avd", "Android AVDs — apps & reclaim", "Expand an item"},
        {"other.huawei_emulator", "Huawei emulators — apps & reclaim", "Expand an item"},
        {"xcode.simulator_runtimes_user", "Platforms — pick runtimes to delete", "Platforms: device count"},
        {"android.sdk_ndk", "NDK — pick versions to delete", "Remove unused versions"},
        {"system.orphan_background_items", "Orphan autostart entries & user services — pick what to remove", "Ghost autostart"},
        {"tool.openclaw", "OpenClaw state — review before delete", "Select individual items"},
        {"tool.orphan_home.rustup", "Tool home — review install state above, then delete", "Select individual items"},
        {"tool.anything", "Tool home — review install state above, then delete", "Select individual items"},
        {"toolbox.cache", "Contents — pick what to delete", "Select individual items"},
    };
    for (const Case &c : cases) {
        const Finding finding = findingOf(c.ruleId, {child(at("a"), 1, "a")});
        EXPECT_EQ(childrenTitle(c.ruleId), c.title) << c.ruleId.toStdString();
        EXPECT_TRUE(guidance(finding).startsWith(c.guidanceStart)) << c.ruleId.toStdString();
    }

    // Rules without their own line speak of the kept count only when something is suggested.
    const QList<FindingChild> kids{child(at("a"), 1, "a"), child(at("b"), 1, "b")};
    EXPECT_EQ(guidance(findingOf("generic.versions", kids, {at("a"), at("b")}, 3)),
              QStringLiteral("Older than the newest 3 are pre-selected. Uncheck anything you want to keep."));
    // A kept count of 0 still yields the sentence with the number, so the presenter has to test
    // whether the value is present and not whether it is non-zero.
    EXPECT_EQ(guidance(findingOf("generic.versions", kids, {at("a")}, 0)),
              QStringLiteral("Older than the newest 0 are pre-selected. Uncheck anything you want to keep."));
    const QString plain = QStringLiteral("Select individual items to reclaim space without deleting the whole folder.");
    // One half of the condition is absent in each of these two calls: first there is a count but
    // no candidate, then a candidate but no count. Both fall back to the general sentence.
    EXPECT_EQ(guidance(findingOf("generic.versions", kids, {}, 3)), plain);
    EXPECT_EQ(guidance(findingOf("generic.versions", kids, {at("a")})), plain);
}

TEST(FindingChildrenBox, SelectionButtonsAndComputationsCountOnlyChildren)
{
    // The sizes 100, 20 and 3 give a different sum for every combination, so a total names the
    // children behind it. The children a and c carry a reclaim token and b does not.
    const QList<FindingChild> kids{child(at("a"), 100, "a", QString("simctl-device:x")),
                                   child(at("b"), 20, "b"), child(at("c"), 3, "c", QString("avd:Pixel"))};
    const Finding finding = findingOf("generic.versions", kids, {at("b"), at("outside")});

    EXPECT_EQ(selectionButtons(finding, {}), (SelectionButtons{true, false}));
    EXPECT_EQ(selectionButtons(findingOf("generic.versions", kids), {at("a")}), (SelectionButtons{false, true}));
    // The suggestion is the candidate list as it stands, including a path that is no child. The
    // sums and lists below work from the children instead, so such a path adds nothing to them.
    EXPECT_EQ(suggestedSelection(finding), (QSet<QString>{at("b"), at("outside")}));
    EXPECT_EQ(allChildrenSelection(finding), (QSet<QString>{at("a"), at("b"), at("c")}));

    const QSet<QString> selection{at("c"), at("a"), at("outside")};
    // 100 for a plus 3 for c; the outside path has no child and so no size.
    EXPECT_EQ(selectedChildrenBytes(finding, selection), 103);
    // Treats a as gone from disk, which leaves c as the one selected child that exists.
    const auto exists = [&](const QString &path) { return path != at("a"); };
    const QList<FindingChild> existing = selectedExistingChildren(finding, selection, exists);
    ASSERT_EQ(existing.size(), 1);
    EXPECT_EQ(existing.first().path, at("c"));
    // Children with a token count whether or not they exist on disk: no predicate is passed here,
    // and a is included, giving 103 again.
    EXPECT_EQ(totalBytes(selectedReclaimableChildren(finding, selection)), 103);
    // Tokens come in the order of the children, a before c, although the selection names c first
    // and a QSet has no order of its own.
    EXPECT_EQ(selectedReclaimTokens(finding, selection), (QStringList{"simctl-device:x", "avd:Pixel"}));
}

TEST(FindingChildrenBar, TitlesAndStates)
{
    // With 2, 3 and 5 MB, the amount in a button title tells which children it covers. Only the
    // last child has a reclaim token, so the remover button depends on it.
    const QList<FindingChild> kids{child(at("gone"), 2'000'000, "gone"), child(at("here"), 3'000'000, "here"),
                                   child(at("tool"), 5'000'000, "tool", QString("avdmanager:Pixel_7"))};
    // Just "gone" is absent from disk. "elsewhere" passes this predicate but is not a child, so
    // existence alone must not enable the reveal button.
    const auto exists = [&](const QString &path) { return path != at("gone"); };
    // An empty optional for native or trash means that the bar has no such button, which is
    // different from a button that is present but disabled.
    struct Case {
        QString name;
        QString ruleId;
        Safety safety;
        QSet<QString> selection;
        bool shellRunning;
        bool revealEnabled;
        std::optional<QString> revealPath;
        std::optional<BarButton> native;
        std::optional<BarButton> trash;
    };
    // In the protected row the selection holds 3 MB and 5 MB, so the Trash title says 8 MB while
    // the remover title says 5 MB, for the child with a token. Protection disables the Trash
    // button but leaves the remover enabled; a running remover does the reverse. For orphan items
    // only what exists counts: gone and here give 3 MB, and gone alone gives no button.
    const QList<Case> cases{
        {"empty", "generic.cache", Safety::review, {}, false, false, {}, {},
         BarButton{"Move selected to Trash…", false}},
        {"empty orphan items", "system.orphan_background_items", Safety::review, {}, false, false, {}, {}, {}},
        {"deleted on disk", "generic.cache", Safety::review, {at("gone"), at("elsewhere")}, false, false, {}, {},
         BarButton{"Move selected to Trash… (2 MB)", true}},
        {"deleted on disk, orphan items", "system.orphan_background_items", Safety::review, {at("gone")}, false,
         false, {}, {}, {}},
        {"orphan items on disk", "system.orphan_background_items", Safety::review, {at("gone"), at("here")}, false,
         true, at("here"), {}, BarButton{"Move selected files to Trash… (3 MB)", true}},
        {"protected", "generic.cache", Safety::doNotTouch, {at("here"), at("tool")}, false, true, at("here"),
         BarButton{"Delete with avdmanager… (5 MB)", true}, BarButton{"Move selected to Trash… (8 MB)", false}},
        {"remover running", "generic.cache", Safety::review, {at("tool")}, true, true, at("tool"),
         BarButton{"Delete with avdmanager… (5 MB)", false}, BarButton{"Move selected to Trash… (5 MB)", true}},
    };
    for (const Case &c : cases) {
        const Finding finding = findingOf(c.ruleId, kids, {}, std::nullopt, c.safety);
        // The false or true in the fourth place says whether a callback for the remover exists. No
        // refusal function is passed, so these rows do not depend on the guard.
        const ActionBar bar = actionBar(finding, c.selection, c.shellRunning, true, exists);
        EXPECT_EQ(bar.revealEnabled, c.revealEnabled) << c.name.toStdString();
        EXPECT_EQ(bar.revealPath, c.revealPath) << c.name.toStdString();
        EXPECT_EQ(bar.nativeReclaim, c.native) << c.name.toStdString();
        EXPECT_EQ(bar.trash, c.trash) << c.name.toStdString();
    }

    // The generic button hands on the whole selection, the orphan one only what is on disk.
    const QSet<QString> selection{at("gone"), at("here"), at("elsewhere")};
    // The paths come from a set, whose order is unspecified, so they are sorted before comparing.
    // The path that is no child is handed on as well, although it adds nothing to the size in the
    // title.
    QStringList generic = actionBar(findingOf("generic.cache", kids), selection, false, true, exists).trashPaths;
    generic.sort();
    EXPECT_EQ(generic, (QStringList{at("elsewhere"), at("gone"), at("here")}));
    EXPECT_EQ(actionBar(findingOf("system.orphan_background_items", kids), selection, false, true, exists).trashPaths,
              QStringList{at("here")});
    // Without a callback the remover button is there but cannot be pressed.
    EXPECT_FALSE(actionBar(findingOf("generic.cache", kids), {at("tool")}, false, false, exists).nativeReclaim->enabled);

    // A selection holding a child the guard refuses keeps the button off and
    // says why, with what to do instead; the other children stay offered.
    const RefusalFn refusals = [&](const QString &path) -> std::optional<TrashRefusal> {
        // An empty optional means that the guard has no objection to the path.
        if (path != at("here"))
            return std::nullopt;
        return TrashRefusal{"Sweepstead will not move “here” to the Trash: it is owned by root.",
                            "Remove it as an administrator.", {}};
    };
    const ActionBar refused = actionBar(findingOf("generic.cache", kids), {at("gone"), at("here")}, false, true,
                                        exists, refusals);
    // The title still counts both selected children, 2 MB and 3 MB, although one of them is
    // refused; a refusal changes the enabled state and not the amount.
    EXPECT_EQ(refused.trash, (BarButton{"Move selected to Trash… (5 MB)", false}));
    // The reason and the advice are joined by one space into a single text.
    EXPECT_EQ(refused.trashRefusal, "Sweepstead will not move “here” to the Trash: it is owned by root. "
                                    "Remove it as an administrator.");
    const ActionBar allowed = actionBar(findingOf("generic.cache", kids), {at("gone")}, false, true, exists, refusals);
    EXPECT_TRUE(allowed.trash->enabled);
    EXPECT_FALSE(allowed.trashRefusal);
    // The orphan rule builds its button differently, so the guard is checked there too.
    EXPECT_FALSE(actionBar(findingOf("system.orphan_background_items", kids), {at("here")}, false, true, exists,
                           refusals)
                     .trash->enabled);
}

TEST(FindingChildrenRows, LabelsFollowTheRowKind)
{
    // 2,000 bytes are shown as 2 KB below, so sizes use decimal units.
    FindingChild withDetail = FindingChild::make(at("a"), 2'000, "iPhone 15", QDateTime(), QString("iOS 17"),
                                                 std::nullopt, std::nullopt);
    // The detail is present but empty. It has to be treated like an absent one, otherwise the row
    // would get a blank second line.
    FindingChild emptyDetail = FindingChild::make(at("b"), 2'000, "b", QDateTime(), QString(""), std::nullopt,
                                                  std::nullopt);

    const ChildLabel plain = childLabel(withDetail, "generic.cache", RowKind::child);
    EXPECT_FALSE(plain.showsIcon);
    EXPECT_EQ(plain.secondLine, QString("iOS 17"));
    EXPECT_EQ(plain.pathLine, at("a"));
    EXPECT_EQ(plain.size, QString("2 KB"));

    // The same child as above, now as an empty shell: a fixed text takes the place of its own
    // detail, iOS 17, and the path line is dropped.
    const ChildLabel shell = childLabel(withDetail, "xcode.core_simulator", RowKind::emptyShell);
    EXPECT_EQ(shell.secondLine, QString("Empty device slot · no apps"));
    EXPECT_FALSE(shell.pathLine);

    const ChildLabel archive = childLabel(emptyDetail, "xcode.archives", RowKind::child);
    // The row asks for an icon but has no path to take one from, so the fallback symbol is what
    // remains to be drawn.
    EXPECT_TRUE(archive.showsIcon);
    EXPECT_FALSE(archive.iconPath);
    EXPECT_EQ(archive.fallbackSymbol, QString("shippingbox.fill"));
    EXPECT_FALSE(archive.secondLine);

    // The flags depend on both arguments. For the same row kind, changing the rule switches the
    // third flag; for the same simulator rule, changing the kind from a device with data to a
    // leftover switches it too.
    EXPECT_EQ(rowFlags(RowKind::child, "android.avd"), (RowFlags{false, true, true}));
    EXPECT_EQ(rowFlags(RowKind::child, "xcode.archives"), (RowFlags{false, true, false}));
    EXPECT_EQ(rowFlags(RowKind::deviceWithData, "xcode.core_simulator"), (RowFlags{false, false, true}));
    EXPECT_EQ(rowFlags(RowKind::leftover, "xcode.core_simulator"), (RowFlags{false, false, false}));
}

// Checks the limits of the three groups from both sides. Up to 1,024 bytes a folder is a leftover
// whatever its name; below 262,144 bytes it is one if its name is just the folder name or a bare
// UUID; above 50,331,648 bytes it counts as having data; the rest are empty shells.
TEST(FindingChildrenSimulator, SplitBoundaries)
{
    const QString uuid = QStringLiteral("0A1B2C3D-4E5F-6789-ABCD-EF0123456789");
    struct Case {
        QString folder;
        QString name;
        qint64 size;
        char group; // d: with data, s: empty shell, l: leftover
    };
    // D1 and D2 differ by one byte around the first limit, D5 and D6 around the second, D11 and
    // D12 around the third. D8 to D10 hold a UUID with something added, so the whole name has to
    // match. D10 catches a pattern ending in $, which would accept the trailing newline and make
    // it a leftover.
    const QList<Case> cases{
        {"D1", "iPhone 15", 1'024, 'l'},
        {"D2", "iPhone 15", 1'025, 's'},
        {"D3", "D3", 200'000, 'l'},
        {"D4", uuid, 200'000, 'l'},
        {"D5", "D5", 262'143, 'l'},
        {"D6", "D6", 262'144, 's'},
        {"D7", uuid, 262'144, 's'},
        {"D8", "Old " + uuid, 200'000, 's'},
        {"D9", uuid + " copy", 200'000, 's'},
        {"D10", uuid + "\n", 200'000, 's'},
        {"D11", "iPad", 50'331'648, 's'},
        {"D12", "iPad", 50'331'649, 'd'},
    };
    QList<FindingChild> children;
    for (const Case &c : cases)
        children.append(child(at(c.folder), c.size, c.name));
    const SimulatorSplit split = splitSimulatorDevices(children);
    // Finds the group by path and answers '?' for a child that is in none, a letter no row
    // expects, so a lost child fails the comparison.
    auto groupOf = [&](const QString &path) {
        for (const FindingChild &c : split.withData)
            if (c.path == path)
                return 'd';
        for (const FindingChild &c : split.emptyShells)
            if (c.path == path)
                return 's';
        for (const FindingChild &c : split.leftovers)
            if (c.path == path)
                return 'l';
        return '?';
    };
    for (const Case &c : cases)
        EXPECT_EQ(groupOf(at(c.folder)), c.group) << c.folder.toStdString();
    // Every child was found in a group above, so equal totals also show that none was put into two
    // groups.
    EXPECT_EQ(split.withData.size() + split.emptyShells.size() + split.leftovers.size(), cases.size());
    EXPECT_EQ(split.leftovers.first().path, at("D1")); // finding order kept

    EXPECT_EQ(emptyShellsTitle(3), QString("Empty shells (3)"));
    EXPECT_EQ(leftoversTitle(1), QString("Leftover folders (1)"));
    // The size is the sum over the shells, 18 MB twice.
    EXPECT_EQ(emptyShellsSize({child(at("x"), 18'000'000, "x"), child(at("y"), 18'000'000, "y")}), QString("36 MB"));
}

namespace {

// Every item has the same 12,500,000 bytes, which the confirmation texts show as 12.5 MB.
// Uninstall and Trash paths stay at their defaults unless a test sets them.
EmulatorReclaimItem item(const QString &id, EmulatorReclaimItem::Kind kind, bool system = false)
{
    EmulatorReclaimItem result;
    result.id = id;
    result.title = id;
    result.detail = QStringLiteral("Detail of ") + id;
    result.size = 12'500'000;
    result.kind = kind;
    result.isSystem = system;
    return result;
}

} // namespace

TEST(FindingChildrenDevices, CountsVisibleItemsAndMessages)
{
    using K = EmulatorReclaimItem::Kind;
    struct Case {
        QString name;
        // An empty optional means nothing has been listed yet; a present but empty listing means
        // the device was looked at and held nothing.
        std::optional<EmulatorContents> contents;
        bool loading;
        bool showSystem;
        QString counts;
        bool toggle;
        std::optional<QString> message;
        int visible;
    };
    // Three apps, and a host artifact plus a wipe entry as the other two, hence "3 apps · 2
    // other". The listings below hold one sort of item each and get a bare number.
    const EmulatorContents mixed{{item("a", K::app), item("b", K::app), item("c", K::app),
                                  item("h1", K::hostArtifact), item("w", K::wipeUserData)},
                                 std::nullopt};
    const EmulatorContents hostOnly{{item("h1", K::hostArtifact), item("h2", K::hostArtifact)}, QString("Not running")};
    const EmulatorContents systemOnly{{item("s1", K::app, true), item("s2", K::app, true)}, std::nullopt};
    // The not listed and empty rows share a message but differ in the count, blank against 0.
    // Hidden system apps are still counted: the row says 2 while 0 items are visible, and the
    // toggle stays offered once they are shown so that they can be hidden again.
    const QList<Case> cases{
        {"not listed", std::nullopt, false, false, "", false, QString("Nothing reclaimable above 512 KB."), 0},
        {"listing", std::nullopt, true, false, "", false, QString("Measuring…"), 0},
        {"empty", EmulatorContents{}, false, false, "0", false, QString("Nothing reclaimable above 512 KB."), 0},
        {"apps and other", mixed, false, false, "3 apps · 2 other", false, std::nullopt, 5},
        {"host only", hostOnly, false, false, "2", false, std::nullopt, 2},
        {"system hidden", systemOnly, false, false, "2", true,
         QString("Only system apps found — enable the toggle to list them."), 0},
        {"system shown", systemOnly, false, true, "2", true, std::nullopt, 2},
    };
    for (const Case &c : cases) {
        // The count text is not given the system toggle, so switching it cannot change the number.
        EXPECT_EQ(deviceCountsText(c.contents, c.loading), c.counts) << c.name.toStdString();
        const DeviceContents plan = deviceContents(c.contents, c.loading, c.showSystem);
        EXPECT_EQ(plan.showsSystemToggle, c.toggle) << c.name.toStdString();
        EXPECT_EQ(plan.message, c.message) << c.name.toStdString();
        EXPECT_EQ(plan.items.size(), c.visible) << c.name.toStdString();
    }
    EXPECT_EQ(deviceContents(hostOnly, false, false).statusNote, QString("Not running"));

    EXPECT_EQ(deviceContentsTitle("xcode.core_simulator"), QString("Installed apps"));
    EXPECT_EQ(deviceContentsTitle("other.huawei_emulator"), QString("Apps & reclaimable data"));
    // The item is an app by kind; the system mark takes precedence in the label.
    EXPECT_EQ(itemKindLabel(item("s", K::app, true)), QString("System"));
    EXPECT_EQ(itemKindLabel(item("h", K::hostArtifact)), QString("Files"));
    EXPECT_EQ(itemButtonTitle(item("w", K::wipeUserData)), QString("Wipe…"));
    EXPECT_EQ(itemButtonTitle(item("a", K::app)), QString("Remove…"));
    EXPECT_TRUE(itemButtonEnabled(std::nullopt, Safety::review));
    // The function gets the id of the item being removed but not the row's own item, so one
    // removal under way disables the button on every row.
    EXPECT_FALSE(itemButtonEnabled(QString("other"), Safety::review));
    EXPECT_FALSE(itemButtonEnabled(std::nullopt, Safety::doNotTouch));
}

TEST(FindingChildrenAlerts, ConfirmationTexts)
{
    using K = EmulatorReclaimItem::Kind;
    // Only this item gets an uninstall action, and it is the one whose text calls the removal
    // permanent.
    EmulatorReclaimItem app = item("Maps", K::app);
    app.uninstall = EmulatorReclaimItem::Uninstall::adb("emulator-5554", "com.example.maps");
    EmulatorReclaimItem host = item("Snapshots", K::hostArtifact);
    host.trashPaths = {"/home/test/.android/avd/P.avd/snapshots"};
    // Has no Trash paths set, yet the expected text promises that it can be restored, so that
    // wording does not depend on the paths being filled in.
    EmulatorReclaimItem wipe = item("User data", K::wipeUserData);

    struct Case {
        std::optional<EmulatorReclaimItem> item;
        QString title;
        QString button;
        QString text;
    };
    // The last row has no item: title and button fall back to the wording used for an app, and its
    // empty text is a filler that is not compared.
    const QList<Case> cases{
        {app, "Remove from emulator?", "Remove",
         "Remove Maps (12.5 MB)?\n\nDetail of Maps\n\nThe emulator/AVD is kept.\n\n"
         "Permanent — cannot be restored by Sweepstead."},
        {host, "Remove from emulator folder?", "Remove",
         "Move Snapshots (12.5 MB) to Trash?\n\nDetail of Snapshots\n\n"
         "Restorable from Recently Reclaimed / Trash until you empty Trash."},
        {wipe, "Wipe user data?", "Wipe",
         "Wipe User data (12.5 MB)?\n\nDetail of User data\n\nThe emulator/AVD entry is kept; next boot recreates "
         "empty user data.\n\nRestorable from Recently Reclaimed / Trash until you empty Trash."},
        {std::nullopt, "Remove from emulator?", "Remove", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(confirmationTitle(c.item), c.title);
        EXPECT_EQ(confirmationButton(c.item), c.button);
        // The text function needs an actual item, so the row without one must skip it;
        // dereferencing an empty optional is undefined.
        if (c.item) {
            EXPECT_EQ(removalConfirmationText(*c.item), c.text);
        }
    }
    // A title that looks like a placeholder is shown as written.
    EmulatorReclaimItem odd = item("%2 app", K::hostArtifact);
    // With chained QString::arg() calls the %2 inside the inserted title would be taken for the
    // next slot and replaced by the size. Title and size have to be filled in together for this to
    // hold.
    EXPECT_TRUE(removalConfirmationText(odd).startsWith(QStringLiteral("Move %2 app (12.5 MB) to Trash?")));
}
