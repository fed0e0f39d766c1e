// Titles, summaries and the copies made of a finding after a change.
#include "model/Finding.h"

#include "model/TextRules.h"
#include "platform/Format.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// Simulator device folders: thresholds that tell leftovers, empty shells and
// devices holding data apart.
constexpr qint64 kLeftoverMaxBytes = 1024;
// Applies only to children whose name is their folder name or a UUID. Such a child of 200000 bytes
// is a leftover, while one of exactly 262144 bytes is not.
constexpr qint64 kNamelessLeftoverBelowBytes = 262144;
constexpr qint64 kDeviceWithDataAboveBytes = 50331648; // 48 MiB

// These ids serve both as keys of the title table in displayTitle and as the cases of
// childSummary, so one changed here changes in both.
const QString kOrphanItemsRule = QStringLiteral("system.orphan_background_items");
const QString kSimulatorDevicesRule = QStringLiteral("xcode.core_simulator");
const QString kSystemRuntimesRule = QStringLiteral("xcode.simulator_runtimes_system");
const QString kUserRuntimesRule = QStringLiteral("xcode.simulator_runtimes_user");
const QString kSystemImagesRule = QStringLiteral("android.sdk_system_images");
const QString kAvdRule = QStringLiteral("android.avd");

qint64 atLeastZero(qint64 value) { return value < 1 ? 0 : value; }

// Keeps the reclaimable figure from exceeding the size it belongs to. With 500 reclaimable bytes,
// a new size of 300 gives 300 and a new size of 800 leaves 500. An absent figure stays absent
// instead of turning into 0, since unknown and nothing to reclaim are different answers.
std::optional<qint64> cappedReclaimable(const std::optional<qint64> &reclaimable, qint64 newSize)
{
    if (!reclaimable)
        return std::nullopt;
    return atLeastZero(std::min(newSize, *reclaimable));
}

// Every derived copy goes through the builder again, so its paths are
// standardised and its reclaimable bytes never negative.
Finding rebuilt(const Finding &f)
{
    // The arguments are positional and several neighbours share a type, such as projectId and
    // projectName, so a swapped pair would still compile. A field of Finding that is not passed on
    // here is lost from every derived copy.
    return Finding::make(f.id, f.path, f.size, f.ruleId, f.category, f.safety, f.reason, f.reclaimHint,
                         f.reclaimShell, f.reclaimableBytes, f.projectId, f.projectName, f.keepNewest,
                         f.purgeCandidates, f.children);
}

// Accepts the plain hyphenated form in either letter case. A UUID written in braces does not
// match.
bool isUuidText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

// A child of at most 1024 bytes counts whatever its name. Above that, a small folder counts only
// if nothing better than its folder name or a UUID is known as its name: at 200000 bytes a child
// named "iPhone 15" is not a leftover, unless its folder has that name too.
bool isSimulatorLeftover(const FindingChild &child)
{
    if (child.size <= kLeftoverMaxBytes)
        return true;
    return child.size < kNamelessLeftoverBelowBytes
        && (child.name == lastPathComponent(child.path) || isUuidText(child.name));
}

// The match is on display text, so rewording a detail where it is produced changes these counts
// without any compile error. Children without a detail are not counted.
qsizetype countDetailsContaining(const QList<FindingChild> &children, const QString &needle)
{
    return std::count_if(children.cbegin(), children.cend(), [&](const FindingChild &child) {
        return child.detail && child.detail->contains(needle, Qt::CaseInsensitive);
    });
}

// A child with a reclaim token counts as removable, the others as "Settings only". Five children,
// three of them with a token, give a total of 5, then "3 removable" and "2 Settings only"; a group
// with no members is left out.
QString orphanItemsSummary(const QList<FindingChild> &children)
{
    const qint64 n = children.size();
    const qint64 removable = std::count_if(children.cbegin(), children.cend(),
                                           [](const FindingChild &child) { return child.reclaimToken.has_value(); });
    QStringList parts{countedWord(n, QStringLiteral("leftover"))};
    if (removable > 0)
        parts.append(QString::number(removable) + QStringLiteral(" removable"));
    if (n - removable > 0)
        parts.append(QString::number(n - removable) + QStringLiteral(" Settings only"));
    return joinSummary(parts);
}

// Puts each child in exactly one group, so the three counts add up to the number of children.
// Sizes of 60000000, 10000000 and 500 bytes give one with data, one empty shell and one leftover.
// Exactly 50331648 bytes still counts as an empty shell.
QString simulatorDevicesSummary(const QList<FindingChild> &children)
{
    qint64 withData = 0, emptyShells = 0, leftovers = 0;
    for (const FindingChild &child : children) {
        if (isSimulatorLeftover(child))
            ++leftovers;
        else if (child.size > kDeviceWithDataAboveBytes)
            ++withData;
        else
            ++emptyShells;
    }
    QStringList parts;
    if (withData > 0)
        parts.append(QString::number(withData) + QStringLiteral(" with data"));
    if (emptyShells > 0)
        parts.append(QString::number(emptyShells) + QStringLiteral(" empty shells"));
    if (leftovers > 0)
        parts.append(QString::number(leftovers) + QStringLiteral(" leftovers"));
    return joinSummary(parts);
}

QString systemImagesSummary(const QList<FindingChild> &children)
{
    // The stubs are also part of the package total that comes first, so the two numbers overlap
    // and must not be added together.
    const qint64 stubs = countDetailsContaining(children, QStringLiteral("empty stub"));
    QStringList parts{countedWord(children.size(), QStringLiteral("package"))};
    if (stubs > 0)
        parts.append(countedWord(stubs, QStringLiteral("empty stub")));
    return joinSummary(parts);
}

QString avdSummary(const QList<FindingChild> &children)
{
    const qint64 missing = countDetailsContaining(children, QStringLiteral("missing system image"));
    QStringList parts{countedWord(children.size(), QStringLiteral("AVD"))};
    if (missing > 0)
        parts.append(QString::number(missing) + QStringLiteral(" missing image"));
    return joinSummary(parts);
}

} // namespace

// MARK: Texts

QString Finding::displayTitle() const
{
    // Project titles need a name that is not empty. Without one, these rules end up with a title
    // taken from the path, as none of their ids is in the table below.
    if (projectName && !projectName->isEmpty()) {
        if (ruleId == QLatin1String("xcode.pods") || ruleId == QLatin1String("flutter.ios_pods"))
            return *projectName + QStringLiteral(" — Pods");
        if (ruleId == QLatin1String("xcode.swiftpm_build") || ruleId == QLatin1String("xcode.carthage_build")
            || ruleId == QLatin1String("flutter.project_build"))
            return *projectName + QStringLiteral(" — build products");
    }
    static const QHash<QString, QString> fixedTitles = {
        {QStringLiteral("xcode.derived_data"), QStringLiteral("Build intermediates (DerivedData)")},
        {QStringLiteral("xcode.archives"), QStringLiteral("Archives")},
        {kSimulatorDevicesRule, QStringLiteral("Simulator devices")},
        {kSystemRuntimesRule, QStringLiteral("Simulator platforms")},
        {kUserRuntimesRule, QStringLiteral("Simulator platforms")},
        {QStringLiteral("xcode.device_support"), QStringLiteral("Device support symbols")},
        {QStringLiteral("xcode.simulator_caches"), QStringLiteral("Simulator caches")},
        {QStringLiteral("cocoapods.cache"), QStringLiteral("CocoaPods cache")},
        {kOrphanItemsRule, QStringLiteral("Orphan autostart entries & user services")},
        {QStringLiteral("brew.orphan_etc"), QStringLiteral("Orphan Homebrew configs")},
        {kAvdRule, QStringLiteral("Android Virtual Devices")},
        {QStringLiteral("android.gradle_caches"), QStringLiteral("Gradle caches")},
        {QStringLiteral("android.gradle_wrapper"), QStringLiteral("Gradle wrapper")},
        {kSystemImagesRule, QStringLiteral("System images")},
        {QStringLiteral("android.sdk_platforms"), QStringLiteral("SDK platforms")},
        {QStringLiteral("android.sdk_build_tools"), QStringLiteral("Build-tools")},
        {QStringLiteral("android.sdk_ndk"), QStringLiteral("NDK")},
        {QStringLiteral("android.sdk_emulator"), QStringLiteral("Android Emulator")},
    };
    // The table is consulted before the project name, so a listed rule shows its fixed title even
    // when the finding belongs to a project.
    const auto fixed = fixedTitles.constFind(ruleId);
    if (fixed != fixedTitles.cend())
        return *fixed;
    if (projectName)
        return NativeName::readable(*projectName);
    return NativeName::readable(lastPathComponent(path));
}

QString Finding::childSummary() const
{
    // The summaries below can assume at least one child because of this check.
    if (children.isEmpty())
        return path;
    if (ruleId == kOrphanItemsRule)
        return orphanItemsSummary(children);
    if (ruleId == kSimulatorDevicesRule)
        return simulatorDevicesSummary(children);
    if (ruleId == kSystemRuntimesRule || ruleId == kUserRuntimesRule)
        return countedWord(children.size(), QStringLiteral("runtime"));
    if (ruleId == kSystemImagesRule)
        return systemImagesSummary(children);
    if (ruleId == kAvdRule)
        return avdSummary(children);
    // Reached only by rules of these two categories that have no summary of their own above, so a
    // new special case must be placed before this line.
    if (category == QLatin1String("xcode") || category == QLatin1String("android"))
        return countedWord(children.size(), QStringLiteral("item"));
    return path;
}

QString Finding::categoryTitle(const QString &category)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("system"), QStringLiteral("System Junk")},
        {QStringLiteral("browser"), QStringLiteral("Browsers")},
        {QStringLiteral("database"), QStringLiteral("Databases")},
        {QStringLiteral("unknown"), QStringLiteral("Unknown")},
    };
    const auto fixed = titles.constFind(category);
    if (fixed != titles.cend())
        return *fixed;
    // Capitalised: a letter that follows a letter is lower case, any other
    // letter starts a word and is upper case.
    QString title;
    title.reserve(category.size());
    // Starts false so that the first letter is upper case. A digit or underscore resets it:
    // "node_modules" becomes "Node_Modules".
    bool afterLetter = false;
    for (const QChar c : category) {
        title.append(afterLetter ? c.toLower() : c.toUpper());
        afterLetter = c.isLetter();
    }
    return title;
}

// MARK: Derived copies

Finding Finding::updatingChildSize(const QString &childPath, qint64 newSize) const
{
    // Children built through FindingChild::make hold standardised paths, so the argument needs the
    // same form for the comparison to match.
    const QString target = standardizePath(childPath);
    Finding copy = *this;
    // Stays 0 when no child has this path; the copy then keeps its total, apart from the floor at
    // zero.
    qint64 difference = 0;
    for (FindingChild &child : copy.children) {
        if (child.path != target)
            continue;
        // Must be taken before the child is replaced, as it needs the old size. For a finding of
        // 1000 bytes whose child shrinks from 300 to 100, the difference is -200 and the new total
        // 800.
        difference = newSize - child.size;
        child = FindingChild::make(child.path, newSize, child.name, child.mtime, child.detail, child.reclaimToken,
                                   child.iconPath);
        break; // children are identified by path
    }
    copy.size = atLeastZero(size + difference);
    // The changed child may now belong elsewhere in the list, and the builder keeps the order it
    // is given.
    FindingChild::sortBySizeDescending(copy.children);
    return rebuilt(copy);
}

std::optional<Finding> Finding::removingPaths(const QStringList &paths) const
{
    QSet<QString> removed;
    for (const QString &p : paths)
        removed.insert(standardizePath(p));
    // Removing the finding's own path removes the whole finding, whatever children it lists.
    if (removed.contains(path))
        return std::nullopt;

    // Children and purge candidates go through the same test, so a removed path drops what it
    // covers from both lists.
    const auto isRemoved = [&removed](const QString &candidate) {
        return std::any_of(removed.cbegin(), removed.cend(),
                           [&](const QString &r) { return TextRules::entryCovers(r, candidate); });
    };

    Finding copy = *this;
    // The surviving children are appended in their old order, which is why no new sort is needed.
    copy.children.clear();
    qint64 removedBytes = 0;
    for (const FindingChild &child : children) {
        if (isRemoved(child.path))
            removedBytes += child.size;
        else
            copy.children.append(child);
    }
    copy.purgeCandidates.clear();
    for (const QString &candidate : purgeCandidates)
        if (!isRemoved(candidate))
            copy.purgeCandidates.append(candidate);

    // Only the sizes of removed children are subtracted; dropped purge candidates carry no size
    // and leave the total alone.
    const qint64 newSize = size - removedBytes;
    // A finding of 1000 bytes that loses children of 600 and 400 is gone. With a size of 1200 it
    // stays, childless, with the 200 bytes its children did not account for. The check on the
    // original list keeps a finding that never had children from vanishing here.
    if (copy.children.isEmpty() && !children.isEmpty() && newSize <= 0)
        return std::nullopt;
    copy.size = atLeastZero(newSize);
    // Uses the new size after it was floored at zero, so the cap is never negative.
    copy.reclaimableBytes = cappedReclaimable(reclaimableBytes, copy.size);
    return rebuilt(copy);
}

// Changes the totals only: the children keep their sizes, and their sum may then differ from the
// new size.
Finding Finding::withSize(qint64 newSize) const
{
    Finding copy = *this;
    copy.size = atLeastZero(newSize);
    copy.reclaimableBytes = cappedReclaimable(reclaimableBytes, copy.size);
    return rebuilt(copy);
}

Finding Finding::withChildren(const QList<FindingChild> &newChildren, qint64 newSize,
                              const std::optional<QStringList> &newPurgeCandidates) const
{
    Finding copy = *this;
    copy.children = newChildren;
    FindingChild::sortBySizeDescending(copy.children);
    copy.size = atLeastZero(newSize);
    copy.reclaimableBytes = cappedReclaimable(reclaimableBytes, copy.size);
    // An absent list keeps the current candidates, while an empty list clears them.
    if (newPurgeCandidates)
        copy.purgeCandidates = *newPurgeCandidates;
    return rebuilt(copy);
}

Finding Finding::applyingCondaUnusedBytes(qint64 unusedBytes) const
{
    // The total is the size of the whole package folder, which neither branch changes; only the
    // reclaimable part differs.
    const QString total = formatByteCount(size);
    const QString unused = formatByteCount(unusedBytes);
    Finding copy = *this;
    // Safety, reason, hint and reclaimable bytes are set together in both branches, so the texts
    // agree with the safety level even if an earlier call had chosen the other branch. This branch
    // keeps the shell action the finding already has.
    if (unusedBytes > 0) {
        copy.safety = Safety::safeRegenerable;
        copy.reason = QStringLiteral("Unused conda download cache — ") + unused + QStringLiteral(" of ") + total
            + QStringLiteral(" in pkgs/ is not linked into any environment.");
        copy.reclaimHint = QStringLiteral("Run conda clean -a to remove unused packages/tarballs (") + unused
            + QStringLiteral("). The rest stays — envs hardlink into pkgs/.");
        copy.reclaimableBytes = unusedBytes;
    } else {
        copy.safety = Safety::review;
        copy.reason = QStringLiteral("Conda package store (") + total
            + QStringLiteral("). Nearly all of it is hardlinked into installed envs — not a disposable download "
                             "cache.");
        copy.reclaimHint = QStringLiteral(
            "conda clean -a only removes unused packages (currently none here). Reclaim by uninstalling unused "
            "packages/envs, or uninstall Anaconda. Trashing pkgs/ frees little (hardlinks) and confuses conda.");
        // With nothing unused there is nothing for a command to remove, so the copy carries no
        // shell action. Zero reclaimable bytes, rather than an absent value, records that the
        // answer is known.
        copy.reclaimShell = std::nullopt;
        copy.reclaimableBytes = 0;
    }
    return rebuilt(copy);
}
