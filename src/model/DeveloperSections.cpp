/*
 * Sorts Xcode and Android findings into fixed sections by their rule id. Each namespace supplies
 * its own section list and id table, and both hand these to the shared templates, which do the
 * grouping and the raw-value lookup. The section list drives the result: it sets the output order
 * and limits which sections can appear.
 */
#include "model/DeveloperSections.h"

#include <QHash>

namespace {

// Searches the listed sections instead of casting the integer, so a raw value such as 9 gives none
// rather than an enumerator that does not exist.
template <typename Section>
std::optional<Section> fromRaw(const QList<Section> &all, int raw)
{
    for (Section s : all)
        if (int(s) == raw)
            return s;
    return std::nullopt;
}

// Works in two passes: the first collects the findings per section, the second walks the section
// list to build the output. The hash has no useful order of its own, which is why the result is
// not taken from it directly.
template <typename Section>
QList<QPair<Section, QList<Finding>>> groupInto(const QList<Section> &all, const QList<Finding> &findings,
                                                Section (*sectionOf)(const Finding &))
{
    QHash<int, QList<Finding>> groups;
    for (const Finding &finding : findings)
        groups[int(sectionOf(finding))].append(finding);
    QList<QPair<Section, QList<Finding>>> out;
    // Only sections in this list are emitted, so a new enumerator has to be added to allSections()
    // as well, or its findings would be left out of the result.
    for (Section s : all) {
        auto group = groups.find(int(s));
        if (group == groups.end() || group->isEmpty())
            continue;
        // Sorts the copy held in the local hash; the caller's list keeps its order.
        Finding::sortBySizeDescending(*group);
        out.append({s, *group});
    }
    return out;
}

} // namespace

namespace XcodeFindingGrouping {

const QList<Section> &allSections()
{
    static const QList<Section> all = {Section::buildJunk, Section::archives,      Section::simulatorDevices,
                                       Section::platforms, Section::deviceSupport, Section::other};
    return all;
}

std::optional<Section> sectionFromRaw(int raw) { return fromRaw(allSections(), raw); }

// Ids are matched exactly, and an id the table lacks goes to "other", so a finding with a new rule
// is still listed.
Section section(const Finding &finding)
{
    static const QHash<QString, Section> table = {
        {QStringLiteral("xcode.derived_data"), Section::buildJunk},
        {QStringLiteral("xcode.pods"), Section::buildJunk},
        {QStringLiteral("xcode.swiftpm_build"), Section::buildJunk},
        {QStringLiteral("xcode.carthage_build"), Section::buildJunk},
        {QStringLiteral("flutter.ios_pods"), Section::buildJunk},
        {QStringLiteral("flutter.project_build"), Section::buildJunk},
        {QStringLiteral("cocoapods.cache"), Section::buildJunk},
        {QStringLiteral("xcode.archives"), Section::archives},
        {QStringLiteral("xcode.core_simulator"), Section::simulatorDevices},
        {QStringLiteral("xcode.simulator_runtimes_system"), Section::platforms},
        {QStringLiteral("xcode.simulator_runtimes_user"), Section::platforms},
        {QStringLiteral("xcode.device_support"), Section::deviceSupport},
    };
    return table.value(finding.ruleId, Section::other);
}

QList<QPair<Section, QList<Finding>>> sections(const QList<Finding> &findings)
{
    return groupInto(allSections(), findings, &section);
}

} // namespace XcodeFindingGrouping

namespace AndroidFindingGrouping {

// The display order of the Android sections; sectionFromRaw() accepts just the values held here.
const QList<Section> &allSections()
{
    static const QList<Section> all = {Section::buildCaches, Section::virtualDevices, Section::systemImages,
                                       Section::sdkPlatformsAndTools, Section::other};
    return all;
}

std::optional<Section> sectionFromRaw(int raw) { return fromRaw(allSections(), raw); }

// Two ids may share a section: "android.sdk_ndk" and "android.sdk_emulator" both land in
// sdkPlatformsAndTools, where their findings are sorted together by size.
Section section(const Finding &finding)
{
    static const QHash<QString, Section> table = {
        {QStringLiteral("android.gradle_caches"), Section::buildCaches},
        {QStringLiteral("android.gradle_wrapper"), Section::buildCaches},
        {QStringLiteral("android.avd"), Section::virtualDevices},
        {QStringLiteral("android.sdk_system_images"), Section::systemImages},
        {QStringLiteral("android.sdk_platforms"), Section::sdkPlatformsAndTools},
        {QStringLiteral("android.sdk_build_tools"), Section::sdkPlatformsAndTools},
        {QStringLiteral("android.sdk_ndk"), Section::sdkPlatformsAndTools},
        {QStringLiteral("android.sdk_emulator"), Section::sdkPlatformsAndTools},
    };
    return table.value(finding.ruleId, Section::other);
}

QList<QPair<Section, QList<Finding>>> sections(const QList<Finding> &findings)
{
    return groupInto(allSections(), findings, &section);
}

} // namespace AndroidFindingGrouping
