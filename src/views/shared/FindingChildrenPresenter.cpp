/*
 * Turns a finding, the set of selected child paths and the listed contents of an emulated device
 * into the texts, flags and lists that a view can draw. The functions keep no state between calls:
 * each result is worked out afresh from the arguments, so no order of calls is needed. The
 * selection travels as bare paths and is matched against the finding's children by a few small
 * filters, which the action bar combines into its buttons. Row labels build on the row flags, and
 * the device contents build on the filter for system items. The disk is asked through a function
 * the caller can replace.
 */
#include "views/shared/FindingChildrenPresenter.h"

#include "inventories/EmulatorContentInventory.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "reclaim/NativeReclaim.h"
#include "views/window/Confirmations.h"

#include <QFileInfo>

namespace FindingChildrenPresenter {

namespace {

// These ids are compared with the rule id exactly, case included. Each appears in a text table,
// and some also steer behaviour: kOrphanBackgroundItems picks its own Trash branch in actionBar,
// while kAvd and kHuawei make up isEmulatorRule.
const QString kCoreSimulator = QStringLiteral("xcode.core_simulator");
const QString kAvd = QStringLiteral("android.avd");
const QString kHuawei = QStringLiteral("other.huawei_emulator");
const QString kOrphanBackgroundItems = QStringLiteral("system.orphan_background_items");

// One table row. Several rule ids can share a text, as the system and user simulator runtimes do.
struct RuleText {
    QStringList ruleIds;
    QString text;
};

// Scans from the top, so the first row naming the rule wins. An unknown rule gives nullopt rather
// than an empty string, which lets callers go on to their own fallback.
std::optional<QString> lookUp(const QList<RuleText> &table, const QString &ruleId)
{
    for (const RuleText &row : table) {
        if (row.ruleIds.contains(ruleId))
            return row.text;
    }
    return std::nullopt;
}

// Walks the children and not the set, for two reasons: the result keeps the finding's order, while
// a QSet has no defined one, and a selected path that matches no child drops out. The filters for
// existing and reclaimable children and the byte count start from here.
QList<FindingChild> selectedChildren(const Finding &finding, const QSet<QString> &selection)
{
    QList<FindingChild> result;
    for (const FindingChild &child : finding.children) {
        if (selection.contains(child.path))
            result.append(child);
    }
    return result;
}

QStringList pathsOf(const QList<FindingChild> &children)
{
    QStringList paths;
    for (const FindingChild &child : children)
        paths.append(child.path);
    return paths;
}

} // namespace

// Follows symbolic links, so a link whose target is gone counts as missing.
bool pathExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QString childrenTitle(const QString &ruleId)
{
    // Built on the first call and only read afterwards.
    static const QList<RuleText> titles{
        {{kCoreSimulator}, QStringLiteral("Simulator devices")},
        {{kAvd}, QStringLiteral("Android AVDs — apps & reclaim")},
        {{QStringLiteral("android.sdk_system_images")}, QStringLiteral("System images — pick packages to delete")},
        {{QStringLiteral("android.sdk_platforms")}, QStringLiteral("SDK platforms — pick APIs to delete")},
        {{QStringLiteral("android.sdk_build_tools")}, QStringLiteral("Build-tools — pick versions to delete")},
        {{QStringLiteral("android.sdk_ndk")}, QStringLiteral("NDK — pick versions to delete")},
        {{kHuawei}, QStringLiteral("Huawei emulators — apps & reclaim")},
        {{QStringLiteral("xcode.device_support")}, QStringLiteral("Device support — pick versions to delete")},
        {{QStringLiteral("xcode.derived_data")}, QStringLiteral("Build junk — projects & caches")},
        {{QStringLiteral("xcode.archives")}, QStringLiteral("Archives — pick builds to delete")},
        {{QStringLiteral("xcode.simulator_runtimes_system"), QStringLiteral("xcode.simulator_runtimes_user")},
         QStringLiteral("Platforms — pick runtimes to delete")},
        {{QStringLiteral("xcode.simulator_caches")}, QStringLiteral("Simulator caches")},
        {{QStringLiteral("brew.orphan_etc")}, QStringLiteral("Orphan Homebrew configs — pick what to delete")},
        {{kOrphanBackgroundItems}, QStringLiteral("Orphan autostart entries & user services — pick what to remove")},
        {{QStringLiteral("tool.openclaw")}, QStringLiteral("OpenClaw state — review before delete")},
    };
    // The exact lookup has to come before the prefix test: "tool.openclaw" has its own title but
    // also starts with "tool.", so the reverse order would give it the generic one.
    if (const auto title = lookUp(titles, ruleId))
        return *title;
    if (ruleId.startsWith(QStringLiteral("tool.")))
        return QStringLiteral("Tool home — review install state above, then delete");
    return QStringLiteral("Contents — pick what to delete");
}

// Picks the text in three steps: a line written for the rule, then a line about the newest
// versions kept, then a general one. A rule found in the table therefore never shows its
// keepNewest number here.
QString guidance(const Finding &finding)
{
    static const QList<RuleText> lines{
        {{kCoreSimulator},
         QStringLiteral("Focus on devices with data. Empty shells are default Xcode slots (~18 MB each, no apps) — "
                        "collapsed below; delete ones you never boot. Prefer Delete with simctl. Expand a used device "
                        "to reclaim apps without deleting it.")},
        {{kAvd, kHuawei},
         QStringLiteral("Expand an item to reclaim apps or data without deleting the whole device. Prefer the official "
                        "remover when offered — Trash is a last resort.")},
        {{QStringLiteral("brew.orphan_etc")},
         QStringLiteral("No matching Homebrew formula is installed for these etc files. Suggested leftovers are "
                        "pre-selected — uncheck any config you still need.")},
        {{kOrphanBackgroundItems},
         QStringLiteral("Ghost ") + PlatformTerms::loginItems + QStringLiteral(" and ") + PlatformTerms::backgroundAgents
             + QStringLiteral(" left after incomplete uninstalls. Prefer Remove selected. Rows without a remover need ")
             + PlatformTerms::loginItemsPlace + QStringLiteral(" (or sudo for system services).")},
        {{QStringLiteral("xcode.derived_data")},
         QStringLiteral("Build junk: project caches are pre-selected — they regenerate on the next build. Uncheck any "
                        "you want to keep.")},
        {{QStringLiteral("xcode.archives")},
         QStringLiteral("Archives are not pre-selected — keep builds you may still need for TestFlight or "
                        "redistribution.")},
        {{QStringLiteral("xcode.simulator_runtimes_system"), QStringLiteral("xcode.simulator_runtimes_user")},
         QStringLiteral("Platforms: device count shows Simulator usage (0 = unused; those rows are pre-selected). "
                        "Prefer Delete with simctl — not Trash.")},
        {{QStringLiteral("android.sdk_system_images")},
         QStringLiteral("Emulator OS images by API and package. Empty stubs (uninstalled leftovers) are pre-selected. "
                        "Prefer Android Studio → SDK Manager for large packages.")},
        {{QStringLiteral("android.sdk_platforms"), QStringLiteral("android.sdk_build_tools"),
          QStringLiteral("android.sdk_ndk")},
         QStringLiteral("Remove unused versions in Android Studio → SDK Manager. Keep ones your projects still "
                        "compile or link against.")},
        {{QStringLiteral("xcode.device_support")},
         QStringLiteral("Device support symbols: older than the newest kept version are pre-selected. Xcode "
                        "redownloads when you plug in that OS.")},
    };
    if (const auto line = lookUp(lines, finding.ruleId))
        return *line;
    // Both parts are needed. The text speaks of pre-selected items, so there must be candidates,
    // and keepNewest is dereferenced below, so it must hold a value. With keepNewest 2 the line
    // reads "Older than the newest 2 are pre-selected."
    if (finding.keepNewest && !finding.purgeCandidates.isEmpty())
        return QStringLiteral("Older than the newest %1 are pre-selected. Uncheck anything you want to keep.")
            .arg(*finding.keepNewest);
    return QStringLiteral("Select individual items to reclaim space without deleting the whole folder.");
}

SelectionButtons selectionButtons(const Finding &finding, const QSet<QString> &selection)
{
    return {!finding.purgeCandidates.isEmpty(), !selection.isEmpty()};
}

// Takes the purge candidates as they are, without checking them against the children; duplicates
// collapse in the set.
QSet<QString> suggestedSelection(const Finding &finding)
{
    return QSet<QString>(finding.purgeCandidates.cbegin(), finding.purgeCandidates.cend());
}

QSet<QString> allChildrenSelection(const Finding &finding)
{
    // The list needs a name because both iterators below must come from the same object; calling
    // pathsOf twice would pair iterators of two different lists.
    const QStringList paths = pathsOf(finding.children);
    return QSet<QString>(paths.cbegin(), paths.cend());
}

qint64 selectedChildrenBytes(const Finding &finding, const QSet<QString> &selection)
{
    return totalBytes(selectedChildren(finding, selection));
}

// Calls exists once for each selected child, in the finding's order, so the first entry is the
// first selected child still on disk.
QList<FindingChild> selectedExistingChildren(const Finding &finding, const QSet<QString> &selection,
                                             const ExistsFn &exists)
{
    QList<FindingChild> result;
    for (const FindingChild &child : selectedChildren(finding, selection)) {
        if (exists(child.path))
            result.append(child);
    }
    return result;
}

// Only children carrying a reclaim token pass, which is what allows selectedReclaimTokens to
// dereference the token without a check.
QList<FindingChild> selectedReclaimableChildren(const Finding &finding, const QSet<QString> &selection)
{
    QList<FindingChild> result;
    for (const FindingChild &child : selectedChildren(finding, selection)) {
        if (child.reclaimToken)
            result.append(child);
    }
    return result;
}

// Summed in 64 bits, since a few large images already exceed what 32 bits can hold. An empty list
// gives 0.
qint64 totalBytes(const QList<FindingChild> &children)
{
    qint64 total = 0;
    for (const FindingChild &child : children)
        total += child.size;
    return total;
}

// Tokens come in child order and are not made unique: two selected children with the same token
// put it in the list twice.
QStringList selectedReclaimTokens(const Finding &finding, const QSet<QString> &selection)
{
    QStringList tokens;
    for (const FindingChild &child : selectedReclaimableChildren(finding, selection))
        tokens.append(*child.reclaimToken);
    return tokens;
}

// Works out Reveal, native reclaim and Trash separately, then lets the guard switch Trash off. An
// absent button means it is not offered at all, while a present but disabled one is still shown
// with its title.
ActionBar actionBar(const Finding &finding, const QSet<QString> &selection, bool reclaimShellRunning,
                    bool hasReclaimSelectedChildren, const ExistsFn &exists, const RefusalFn &refusalOf)
{
    ActionBar bar;
    // Asked once and reused for Reveal and for the orphan Trash branch, so both act on the same
    // view of the disk.
    const QList<FindingChild> existing = selectedExistingChildren(finding, selection, exists);
    bar.revealEnabled = !existing.isEmpty();
    if (!existing.isEmpty())
        bar.revealPath = existing.first().path;

    bar.nativeReclaimChildren = selectedReclaimableChildren(finding, selection);
    if (!bar.nativeReclaimChildren.isEmpty()) {
        // The button appears as soon as one selected child has a token. It can be pressed only
        // while no reclaim shell is running and the caller has a handler for it.
        bar.nativeReclaim = BarButton{
            NativeReclaim::buttonTitle(selectedReclaimTokens(finding, selection), totalBytes(bar.nativeReclaimChildren)),
            !reclaimShellRunning && hasReclaimSelectedChildren};
    }

    if (finding.ruleId == kOrphanBackgroundItems) {
        // Only files still on disk can go to the Trash; the rest need the remover.
        if (!existing.isEmpty()) {
            // Size and paths both come from the existing files only. With three entries selected
            // and one of them on disk, the title shows the size of that one and trashPaths holds
            // one path.
            bar.trash = BarButton{QStringLiteral("Move selected files to Trash… (%1)")
                                      .arg(formatByteCount(totalBytes(existing))),
                                  true};
            bar.trashPaths = pathsOf(existing);
        }
    } else {
        // An empty selection leaves out the size, so the disabled button does not read as an offer
        // to move zero bytes.
        const QString title = selection.isEmpty()
            ? QStringLiteral("Move selected to Trash…")
            : QStringLiteral("Move selected to Trash… (%1)")
                  .arg(formatByteCount(selectedChildrenBytes(finding, selection)));
        bar.trash = BarButton{title, !selection.isEmpty() && finding.safety != Safety::doNotTouch};
        bar.trashPaths = QStringList(selection.cbegin(), selection.cend());
        // A QSet iterates in no defined order. Sorting makes equal selections give equal bars
        // under operator== and settles which refusal the loop below meets first.
        bar.trashPaths.sort();
    }
    // A button the guard would answer with a refusal is not offered as one
    // that works: it stays off and the bar says why, for the first such child.
    for (const QString &path : std::as_const(bar.trashPaths)) {
        // An empty RefusalFn, the default argument, refuses nothing; calling it unchecked would
        // throw std::bad_function_call.
        const std::optional<TrashRefusal> refused = refusalOf ? refusalOf(path) : std::nullopt;
        if (!refused)
            continue;
        // The dereference holds because trashPaths is filled only in branches that also set
        // bar.trash; keep the two together when adding a branch.
        bar.trash->enabled = false;
        bar.trashRefusal = refused->note();
        break;
    }
    return bar;
}

// The braces fill RowFlags by position: emptySlot, showPath, contentsDisclosure. Reordering the
// struct's fields would silently change every row.
RowFlags rowFlags(RowKind kind, const QString &ruleId)
{
    switch (kind) {
    case RowKind::child:
        // A plain child can open its contents only under an emulator rule. Simulator devices get
        // theirs through deviceWithData, whatever the rule id.
        return {false, true, isEmulatorRule(ruleId)};
    case RowKind::deviceWithData:
        return {false, false, true};
    case RowKind::emptyShell:
        return {true, false, false};
    case RowKind::leftover:
        return {false, false, false};
    }
    // Reached only by a value outside the enumerators; all flags are then off.
    return {};
}

// Combines the child's own data with the flags of its row kind. Optional lines stay unset when
// there is nothing to show, so the view can skip them instead of drawing an empty line.
ChildLabel childLabel(const FindingChild &child, const QString &ruleId, RowKind kind)
{
    const RowFlags flags = rowFlags(kind, ruleId);
    ChildLabel label;
    // Archives show an icon even without an icon path. In that case iconPath stays unset and only
    // the fallback symbol is there to draw.
    label.showsIcon = ruleId == QStringLiteral("xcode.archives") || child.iconPath.has_value();
    if (label.showsIcon) {
        label.iconPath = child.iconPath;
        label.fallbackSymbol = QStringLiteral("shippingbox.fill");
    }
    label.name = child.name;
    // For an empty shell the fixed text takes the place of the child's own detail. For other rows,
    // a detail that is present but empty counts as none.
    if (flags.emptySlot)
        label.secondLine = QStringLiteral("Empty device slot · no apps");
    else if (child.detail && !child.detail->isEmpty())
        label.secondLine = child.detail;
    if (flags.showPath)
        label.pathLine = child.path;
    label.size = formatByteCount(child.size);
    return label;
}

// Puts each child in exactly one group and keeps the incoming order within it. The leftover test
// must run first: its sizes also lie below the empty shell limit, so the other way round no
// leftover would ever be found.
SimulatorSplit splitSimulatorDevices(const QList<FindingChild> &children)
{
    SimulatorSplit split;
    for (const FindingChild &child : children) {
        // Strictly below the limit: a child of exactly 262,144 bytes is not small, and its name no
        // longer matters.
        const bool small = child.size < kNamelessLeftoverBelowBytes;
        // Up to 1,024 bytes the size alone decides. Above that, a small child must also still be
        // named after its folder or have a UUID for a name. At 200,000 bytes, a child called like
        // its folder is a leftover, while one called "iPhone 15" is an empty shell. An 18,000,000
        // byte device is an empty shell under any name, and one of 60,000,000 bytes has data.
        if (child.size <= kLeftoverMaxBytes
            || (small && child.name == QFileInfo(child.path).fileName())
            || (small && EmulatorContentInventory::isUuid(child.name)))
            split.leftovers.append(child);
        else if (child.size <= kEmptyShellMaxBytes)
            split.emptyShells.append(child);
        else
            split.withData.append(child);
    }
    return split;
}

QString withDataHeader()
{
    return QStringLiteral("With data");
}

QString noDevicesWithData()
{
    return QStringLiteral("No devices with app data right now — only empty shells / leftovers below.");
}

QString emptyShellsTitle(int count)
{
    return QStringLiteral("Empty shells (%1)").arg(count);
}

QString emptyShellsSize(const QList<FindingChild> &shells)
{
    return formatByteCount(totalBytes(shells));
}

QString emptyShellsExplanation()
{
    return QStringLiteral("Xcode creates one folder per device model when you install a platform. Until you boot it "
                          "and install apps, it stays ~18 MB of empty `data/` — a shell, not “used” space. Safe to "
                          "delete models you never open; Simulator recreates them if needed.");
}

QString selectAllEmptyShellsTitle()
{
    return QStringLiteral("Select all empty shells");
}

QString leftoversTitle(int count)
{
    return QStringLiteral("Leftover folders (%1)").arg(count);
}

QString leftoversExplanation()
{
    return QStringLiteral("Near-empty UUID folders after a partial delete. They often hold broken iCloud “Mobile "
                          "Documents” stubs. Safe to reclaim — Sweepstead stages stubborn stubs out of the way and "
                          "deletes them in the background.");
}

QString selectAllLeftoversTitle()
{
    return QStringLiteral("Select all leftovers");
}

// The simulator rule is deliberately outside this test: it answers true for the two AVD-style
// rules only, and so affects the disclosure on plain child rows and the contents title.
bool isEmulatorRule(const QString &ruleId)
{
    return ruleId == kAvd || ruleId == kHuawei;
}

QString deviceContentsTitle(const QString &ruleId)
{
    return isEmulatorRule(ruleId) ? QStringLiteral("Apps & reclaimable data") : QStringLiteral("Installed apps");
}

QList<EmulatorReclaimItem> visibleItems(const EmulatorContents &contents, bool showSystemItems)
{
    if (showSystemItems)
        return contents.items;
    QList<EmulatorReclaimItem> visible;
    for (const EmulatorReclaimItem &item : contents.items) {
        if (!item.isSystem)
            visible.append(item);
    }
    return visible;
}

// Counts apps the user installed; system apps fall under otherCount instead, even while the list
// hides them.
int appCount(const EmulatorContents &contents)
{
    int count = 0;
    for (const EmulatorReclaimItem &item : contents.items) {
        if (item.kind == EmulatorReclaimItem::Kind::app && !item.isSystem)
            ++count;
    }
    return count;
}

// The remainder after appCount, so the two always add up to the full list.
int otherCount(const EmulatorContents &contents)
{
    return int(contents.items.size()) - appCount(contents);
}

// With two user apps, one system app and two other items the text is "2 apps · 3 other". If either
// count is 0, only the total is shown: four user apps give "4" and an empty list gives "0".
QString deviceCountsText(const std::optional<EmulatorContents> &contents, bool loading)
{
    if (loading || !contents)
        return {};
    const int apps = appCount(*contents);
    const int others = otherCount(*contents);
    if (apps > 0 && others > 0)
        return QStringLiteral("%1 apps · %2 other").arg(apps).arg(others);
    return QString::number(contents->items.size());
}

// Plans the opened device: a message alone, or the toggle with the items. The status note is
// copied first so that it survives the early return for an empty list.
DeviceContents deviceContents(const std::optional<EmulatorContents> &contents, bool loading, bool showSystemItems)
{
    DeviceContents plan;
    if (contents)
        plan.statusNote = contents->statusNote;
    // Loading matters only here. While a device that already has items is measured again, those
    // items stay listed and no message replaces them.
    if (!contents || contents->items.isEmpty()) {
        plan.message = loading ? QStringLiteral("Measuring…") : QStringLiteral("Nothing reclaimable above 512 KB.");
        return plan;
    }
    // Looks at the full list, not the filtered one. Otherwise the toggle would vanish as soon as
    // system items are hidden, with no way to bring them back.
    for (const EmulatorReclaimItem &item : contents->items)
        plan.showsSystemToggle = plan.showsSystemToggle || item.isSystem;
    plan.items = visibleItems(*contents, showSystemItems);
    // The full list is known to be non-empty at this point, so an empty result means the filter
    // removed everything: each item is a system item and the toggle is off.
    if (plan.items.isEmpty())
        plan.message = QStringLiteral("Only system apps found — enable the toggle to list them.");
    return plan;
}

QString itemKindLabel(const EmulatorReclaimItem &item)
{
    switch (item.kind) {
    case EmulatorReclaimItem::Kind::app:
        return item.isSystem ? QStringLiteral("System") : QStringLiteral("App");
    case EmulatorReclaimItem::Kind::hostArtifact:
        return QStringLiteral("Files");
    case EmulatorReclaimItem::Kind::wipeUserData:
        return QStringLiteral("Wipe");
    }
    return {};
}

QString itemButtonTitle(const EmulatorReclaimItem &item)
{
    return item.kind == EmulatorReclaimItem::Kind::wipeUserData ? QStringLiteral("Wipe…") : QStringLiteral("Remove…");
}

// Any removal under way turns off the button of every item, not just the one being removed; the id
// itself is not compared.
bool itemButtonEnabled(const std::optional<QString> &removingItemId, Safety safety)
{
    return !removingItemId && safety != Safety::doNotTouch;
}

// Accepts no item as well and then falls back to the wording for an app, as confirmationButton
// does with "Remove".
QString confirmationTitle(const std::optional<EmulatorReclaimItem> &item)
{
    if (item && item->kind == EmulatorReclaimItem::Kind::hostArtifact)
        return QStringLiteral("Remove from emulator folder?");
    if (item && item->kind == EmulatorReclaimItem::Kind::wipeUserData)
        return QStringLiteral("Wipe user data?");
    return QStringLiteral("Remove from emulator?");
}

QString confirmationButton(const std::optional<EmulatorReclaimItem> &item)
{
    return item && item->kind == EmulatorReclaimItem::Kind::wipeUserData ? QStringLiteral("Wipe")
                                                                          : QStringLiteral("Remove");
}

// The kind chooses the question, and the item's uninstall value chooses the closing line about
// whether the removal can be undone.
QString removalConfirmationText(const EmulatorReclaimItem &item)
{
    const QString size = formatByteCount(item.size);
    QString text;
    switch (item.kind) {
    case EmulatorReclaimItem::Kind::app:
        // The arguments go in through one arg call, which replaces all markers in a single pass.
        // Chained calls would search the inserted text again, so a title containing "%2" would
        // swallow the size.
        text = QStringLiteral("Remove %1 (%2)?\n\n%3\n\nThe emulator/AVD is kept.").arg(item.title, size, item.detail);
        break;
    case EmulatorReclaimItem::Kind::hostArtifact:
        text = QStringLiteral("Move %1 (%2) to Trash?\n\n%3").arg(item.title, size, item.detail);
        break;
    case EmulatorReclaimItem::Kind::wipeUserData:
        text = QStringLiteral("Wipe %1 (%2)?\n\n%3\n\nThe emulator/AVD entry is kept; next boot recreates empty user "
                              "data.")
                   .arg(item.title, size, item.detail);
        break;
    }
    text += QStringLiteral("\n\n");
    // Depends on uninstall and not on the kind: with it set the text ends with the permanent line,
    // without it with the line about restoring from the Trash.
    text += item.uninstall ? Confirmations::kPermanentLine : Confirmations::kTrashRestoreLine;
    return text;
}

QString removalErrorTitle()
{
    return QStringLiteral("Could not remove");
}

} // namespace FindingChildrenPresenter
