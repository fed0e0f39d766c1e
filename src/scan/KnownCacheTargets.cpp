/*
 * Turns the known cache folders named by scan rules into findings. Targets are handled one after
 * another: a missing or ignored one is skipped, an expanded one yields a finding per large child,
 * and the others are measured, listed where the rule asks for it, and reported as one finding with
 * children and purge paths. The purge paths are gathered in steps whose order matters, first from
 * the raw listing and then from the finished children or components. The run object carries what
 * the targets share, such as measured folders, seen paths and cancellation.
 */
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "scan/DeveloperCacheListings.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/KnownCacheTargets.h"
#include "scan/ResultOrderings.h"
#include "scan/ScanFiles.h"

#include <QUuid>

namespace {
const QString kSystemImages = QStringLiteral("android.sdk_system_images");

// Children of an expanded target smaller than this never become findings.
constexpr qint64 kExpandedChildMinimumSize = 524'288; // 512 KiB

// What one target collected before its finding is made.
struct TargetContents {
    // listTarget fills at most one of these lists, chosen by the rule id. scanTarget relies on the
    // others staying empty when it decides where the children and purge paths come from.
    QList<ListingEntry> entries;                                  // E
    QList<SimulatorRuntimeInventory::RuntimeEntry> runtimes;      // R
    QList<AndroidSdkComponent> components;                        // K
};

// Paths without duplicates, in the order of adding.
class PurgeCandidates {
public:
    void append(const QString &path)
    {
        // The standardized form is both compared and stored, so two spellings of one folder count
        // once and paths() may differ in spelling from what was passed in.
        const QString standardized = standardizePath(path);
        if (!m_paths.contains(standardized))
            m_paths.append(standardized);
    }
    void replace(const QStringList &paths)
    {
        // Everything gathered by earlier steps is dropped, so a caller that replaces must run
        // before the steps whose paths should be kept.
        m_paths.clear();
        for (const QString &path : paths)
            append(path);
    }
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};

// The progress texts name the folder as the user knows it, never a rule's id.
QString folderName(const QString &path) { return NativeName::readable(lastPathComponent(path)); }
QString measuringPhase(const QString &path) { return QStringLiteral("Measuring ") + folderName(path); }
QString listingPhase(const QString &path) { return QStringLiteral("Listing ") + folderName(path); }

QSet<QString> excludeSet(const RuleDefinition &rule)
{
    // A rule without excluded names gives an empty set, which excludes nothing.
    const QStringList names = rule.match.excludeNames.value_or(QStringList());
    return QSet<QString>(names.cbegin(), names.cend());
}

QStringList entryPaths(const QList<ListingEntry> &entries)
{
    QStringList paths;
    for (const ListingEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

TargetContents listTarget(FullScanRun &run, const RuleDefinition &rule, const QString &targetPath)
{
    TargetContents contents;
    const ScanPipelineServices &services = run.services;
    const QString &id = rule.id;
    const CancelToken &cancel = run.cancel();
    // Shared by the three versioned SDK rules below, which differ only in component kind and title
    // prefix; the result comes back already sorted by size.
    const auto sdkComponents = [&](AndroidSdkComponent::Kind kind, const QString &titlePrefix) {
        QList<AndroidSdkComponent> components =
            services.androidSdkComponents(targetPath, kind, titlePrefix, 1, cancel, run.measuredFolders);
        ResultOrderings::sortSdkComponentsBySize(components);
        return components;
    };

    run.setPhase(listingPhase(targetPath));
    if (id == DeveloperRuleIds::archives) {
        contents.entries = services.listXcodeArchives(targetPath, cancel);
    } else if (id == DeveloperRuleIds::simulatorRuntimesSystem) {
        contents.runtimes = services.simulatorRuntimes(targetPath, cancel);
    } else if (id == kSystemImages) {
        contents.components = services.androidSystemImages(targetPath, true, cancel, run.measuredFolders);
        ResultOrderings::sortSdkComponentsBySize(contents.components);
    } else if (id == QLatin1String("android.sdk_platforms")) {
        contents.components = sdkComponents(AndroidSdkComponent::Kind::platform, QStringLiteral("Platform"));
    } else if (id == QLatin1String("android.sdk_build_tools")) {
        contents.components = sdkComponents(AndroidSdkComponent::Kind::buildTools, QStringLiteral("Build-tools"));
    } else if (id == QLatin1String("android.sdk_ndk")) {
        contents.components = sdkComponents(AndroidSdkComponent::Kind::ndk, QStringLiteral("NDK"));
    } else {
        // The listed folder can lie below the target. When it does not exist the entries simply
        // stay empty, and scanTarget decides whether the target still makes a finding.
        const QString listing = KnownCacheTargets::listingPath(rule, targetPath);
        if (ScanFiles::exists(listing))
            contents.entries = DeveloperCacheListings::listableChildren(
                services.listFolder(listing, run.measuredFolders, cancel), excludeSet(rule), id);
    }
    return contents;
}

// Expanded targets: every large child is a finding of its own; the target
// itself gives none.
void expandTarget(FullScanRun &run, const RuleDefinition &rule, const QString &targetPath)
{
    run.setPhase(listingPhase(targetPath));
    const QSet<QString> exclude = excludeSet(rule);
    const QList<ListingEntry> entries = run.services.listFolder(targetPath, run.measuredFolders, run.cancel());
    for (const ListingEntry &entry : entries) {
        run.checkpoint();
        if (exclude.contains(entry.name))
            continue;
        // The ignore store is asked for again for each child instead of once before the loop, so
        // the check does not rest on a copy taken when the listing began.
        if (run.currentIgnoreStore().isIgnored(entry.path))
            continue;
        // A child of exactly 524288 bytes is kept and one of 524287 is skipped. Paths already seen
        // are left out here, before any progress is shown for them.
        if (entry.size < kExpandedChildMinimumSize || run.hasSeen(entry.path))
            continue;
        run.publishProgress(run.runningProgress(entry.path, measuringPhase(targetPath) + QLatin1Char('/')
                                                                + NativeName::readable(entry.name)));
        // The size is the one from the listing; the child is not measured a second time.
        const Finding finding = Finding::make(QUuid::createUuid(), entry.path, entry.size, rule.id, rule.category,
                                              rule.safety, rule.reason, rule.reclaimHint, rule.reclaimShell,
                                              std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
        if (run.appendIfNew(finding))
            run.publishLiveFindings();
    }
}
} // namespace

namespace KnownCacheTargets {

QString listingPath(const RuleDefinition &rule, const QString &targetPath)
{
    // With the target "/x/Tool" and the relative path "versions" the listing reads
    // "/x/Tool/versions"; without a relative path, or with an empty one, it reads the target
    // itself. Only the listing moves: the finding keeps the target's path and measured size.
    const std::optional<QString> &relative = rule.match.childrenRelativePath;
    if (relative && !relative->isEmpty())
        return appendingPath(targetPath, *relative);
    return targetPath;
}

FindingChild makeFromSdkComponent(const AndroidSdkComponent &component)
{
    return FindingChild::make(component.path, component.size, component.title,
                              ScanFiles::modificationDate(component.path), component.detail, std::nullopt,
                              std::nullopt);
}

FindingChild withNativeReclaimToken(const FindingChild &child, const QString &ruleId, FullScanRun &run)
{
    if (ruleId != DeveloperRuleIds::androidAvd)
        return DeveloperCacheListings::withNativeReclaimToken(child, ruleId);
    // Virtual devices are named by the reading of this scan.
    const std::optional<AndroidVirtualDeviceInfo> device = run.avdStatus()(standardizePath(child.path));
    // The name becomes part of the reclaim token, so a device that could not be read, or whose
    // name is not plain, leaves the child unchanged and without a token from here.
    if (!device || !DeveloperRuleIds::isPlainName(device->name))
        return child;
    // A device named Pixel_7 gets the token "avdmanager:Pixel_7". The status text replaces the
    // child's former detail.
    FindingChild named = child;
    named.reclaimToken = QStringLiteral("avdmanager:") + device->name;
    named.detail = device->statusText;
    return named;
}

void scanTarget(FullScanRun &run, const RuleTarget &target)
{
    const RuleDefinition &rule = target.rule;
    const RuleMatch &match = rule.match;
    const QString &id = rule.id;
    const QString &path = target.path;
    const ScanPipelineServices &services = run.services;
    const bool isSystemRuntimes = id == DeveloperRuleIds::simulatorRuntimesSystem;

    // The system runtimes come from the simulator tool even when their folder is missing.
    if (!isSystemRuntimes && !ScanFiles::exists(path))
        return;
    if (run.currentIgnoreStore().isIgnored(path))
        return;
    run.publishProgress(run.runningProgress(path, measuringPhase(path)), true);

    // Expansion returns before anything else is looked at, so listChildren and keepNewest have no
    // effect on a rule that also expands.
    if (match.expandChildren.value_or(false)) {
        expandTarget(run, rule, path);
        return;
    }

    // System runtimes keep a measured size of 0 because their folder may be missing; their finding
    // takes its size from the children instead.
    qint64 measured = 0;
    if (!isSystemRuntimes)
        measured = run.folderSize(path, run.measuringProgress(measuringPhase(path)));

    const bool listsChildren = match.listChildren.value_or(false);
    TargetContents contents;
    // Without either setting nothing is listed, and the purge steps below find empty lists and do
    // nothing.
    if (match.keepNewest || listsChildren)
        contents = listTarget(run, rule, path);
    QList<ListingEntry> &entries = contents.entries;

    PurgeCandidates purge;
    // The sort has to put the newest entries first, since the loop purges from index keepNewest
    // on. With 5 entries and keepNewest 2, the entries at 2, 3 and 4 are purged; with 2 entries or
    // fewer, none is. A value below 1 purges nothing here.
    if (match.keepNewest && *match.keepNewest >= 1 && !entries.isEmpty()) {
        ResultOrderings::sortEntriesByDate(entries);
        for (qsizetype i = qsizetype(*match.keepNewest); i < entries.size(); ++i)
            purge.append(entries.at(i).path);
    }
    if (id == DeveloperRuleIds::coreSimulator && !entries.isEmpty()) {
        for (const QString &device : services.unavailableDevicePaths(entryPaths(entries), run.cancel()))
            purge.append(device);
    }
    // Every listed entry becomes a purge candidate, which overrides whatever keepNewest selected
    // above.
    if (id == DeveloperRuleIds::derivedData && !entries.isEmpty())
        purge.replace(entryPaths(entries));
    if (isSystemRuntimes && !contents.runtimes.isEmpty()) {
        QStringList unused;
        for (const auto &runtime : DeveloperCacheListings::unusedRuntimes(contents.runtimes))
            unused.append(runtime.path);
        // Only the runtimes judged unused are purged, while all of them still appear as children.
        purge.replace(unused);
    }

    QList<FindingChild> children;
    if (isSystemRuntimes) {
        // The children come from the list that listTarget filled. An SDK rule without components
        // falls through to the last branch with no entries.
        children = FindingChild::makeFromRuntimeEntries(contents.runtimes);
    } else if (!contents.components.isEmpty()) {
        for (const AndroidSdkComponent &component : contents.components)
            children.append(makeFromSdkComponent(component));
    } else if (listsChildren || match.keepNewest) {
        children = services.makeFindingChildren(entries, id);
        ResultOrderings::sortChildrenBySize(children);
    }
    // Has to run before the purge steps below: for virtual devices it sets the status text as
    // detail, and missingImageChildren is given the children in that state.
    for (FindingChild &child : children)
        child = withNativeReclaimToken(child, id, run);

    if (id == DeveloperRuleIds::coreSimulator) {
        for (const FindingChild &child : children) {
            if (!services.simulatorDevicePurgeFlag(child.size, child.name, child.path))
                purge.append(child.path);
        }
    } else if (id == DeveloperRuleIds::androidAvd) {
        for (const FindingChild &child : DeveloperCacheListings::missingImageChildren(children))
            purge.append(child.path);
    } else if (id == kSystemImages) {
        // Read from the components and not from the children, because makeFromSdkComponent does
        // not carry the stub flag over.
        for (const AndroidSdkComponent &component : contents.components) {
            if (component.isStub)
                purge.append(component.path);
        }
    }

    // With no children, system runtimes and SDK component rules report nothing, so an empty
    // "android.sdk_ndk" folder gives no finding. "android.sdk_emulator" and the other rules go on
    // and report the folder by its measured size alone.
    if (children.isEmpty()) {
        if (isSystemRuntimes)
            return;
        if (id.startsWith(QStringLiteral("android.sdk_")) && id != QLatin1String("android.sdk_emulator"))
            return;
    }
    // The finding must not be smaller than the sum of its children: 300 MB measured with children
    // of 500 MB reports 500 MB. A larger measured size wins when the folder holds more than the
    // children show.
    qint64 childrenTotal = 0;
    for (const FindingChild &child : children)
        childrenTotal += child.size;
    const Finding finding = Finding::make(QUuid::createUuid(), path, std::max(measured, childrenTotal), id,
                                          rule.category, rule.safety, rule.reason, rule.reclaimHint,
                                          rule.reclaimShell, std::nullopt, std::nullopt, std::nullopt,
                                          match.keepNewest, purge.paths(), children);
    // The live list is published only when the finding was really added.
    if (run.appendIfNew(finding))
        run.publishLiveFindings();
}

void findInTargets(FullScanRun &run, const QList<RuleTarget> &targets)
{
    // Targets run in the given order, so an earlier rule reaches appendIfNew with a shared path
    // before a later one does.
    for (const RuleTarget &target : targets) {
        run.checkpoint();
        scanTarget(run, target);
    }
}

} // namespace KnownCacheTargets
