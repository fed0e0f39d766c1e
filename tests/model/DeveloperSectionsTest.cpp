/*
 * Checks how Xcode and Android findings are sorted into sections: the raw number of a section, the
 * rule id that selects it and the order of the grouped result. The grouping returns pairs of
 * section and findings, which shape() flattens to integers and paths for comparison in one
 * expectation. Those integers are raw values, so renumbering either enum breaks the grouping test
 * too.
 */
#include "model/DeveloperSections.h"
#include "model/FindingFixtures.h"

#include <gtest/gtest.h>

namespace {
// Works for both groupings, whose Section enums are different types. Order is carried over
// unchanged, so comparing shapes also checks the sorting.
template <typename Section>
QList<QPair<int, QStringList>> shape(const QList<QPair<Section, QList<Finding>>> &sections)
{
    QList<QPair<int, QStringList>> out;
    for (const auto &[section, findings] : sections) {
        QStringList paths;
        for (const Finding &f : findings)
            paths.append(f.path);
        out.append({int(section), paths});
    }
    return out;
}
} // namespace

TEST(DeveloperSections, SectionRawValues)
{
    using X = XcodeFindingGrouping::Section;
    using A = AndroidFindingGrouping::Section;
    EXPECT_EQ(XcodeFindingGrouping::allSections(), (QList<X>{X::buildJunk, X::archives, X::simulatorDevices,
                                                             X::platforms, X::deviceSupport, X::other}));
    EXPECT_EQ(XcodeFindingGrouping::sectionFromRaw(5), X::other);
    // The Xcode raw values run from 0 to 5, so 6 and -1 lie just outside and give no section
    // instead of falling back to other.
    EXPECT_EQ(XcodeFindingGrouping::sectionFromRaw(6), std::nullopt);
    EXPECT_EQ(XcodeFindingGrouping::sectionFromRaw(-1), std::nullopt);
    EXPECT_EQ(AndroidFindingGrouping::sectionFromRaw(3), A::sdkPlatformsAndTools);
    EXPECT_EQ(AndroidFindingGrouping::sectionFromRaw(5), std::nullopt);
}

TEST(DeveloperSections, RuleTables)
{
    using X = XcodeFindingGrouping::Section;
    // The last row differs from a known id in case alone and lands in other, so rule ids are
    // matched exactly.
    const QList<QPair<const char *, X>> xcode = {
        {"xcode.derived_data", X::buildJunk},    {"xcode.pods", X::buildJunk},
        {"xcode.swiftpm_build", X::buildJunk},   {"xcode.carthage_build", X::buildJunk},
        {"flutter.ios_pods", X::buildJunk},      {"flutter.project_build", X::buildJunk},
        {"cocoapods.cache", X::buildJunk},       {"xcode.archives", X::archives},
        {"xcode.core_simulator", X::simulatorDevices},
        {"xcode.simulator_runtimes_system", X::platforms},
        {"xcode.simulator_runtimes_user", X::platforms},
        {"xcode.device_support", X::deviceSupport},
        {"xcode.simulator_caches", X::other},    {"XCODE.ARCHIVES", X::other},
    };
    for (const auto &[rule, section] : xcode)
        EXPECT_EQ(XcodeFindingGrouping::section(plainFinding(rule)), section) << rule;

    using A = AndroidFindingGrouping::Section;
    // An Xcode rule is no error here: an id without an Android section falls into other.
    const QList<QPair<const char *, A>> android = {
        {"android.gradle_caches", A::buildCaches},       {"android.gradle_wrapper", A::buildCaches},
        {"android.avd", A::virtualDevices},              {"android.sdk_system_images", A::systemImages},
        {"android.sdk_platforms", A::sdkPlatformsAndTools}, {"android.sdk_build_tools", A::sdkPlatformsAndTools},
        {"android.sdk_ndk", A::sdkPlatformsAndTools},    {"android.sdk_emulator", A::sdkPlatformsAndTools},
        {"android.sdk_sources", A::other},               {"xcode.archives", A::other},
    };
    for (const auto &[rule, section] : android)
        EXPECT_EQ(AndroidFindingGrouping::section(plainFinding(rule)), section) << rule;
}

TEST(DeveloperSections, GroupingOrdersSectionsAndFindings)
{
    EXPECT_TRUE(XcodeFindingGrouping::sections({}).isEmpty());
    EXPECT_TRUE(AndroidFindingGrouping::sections({}).isEmpty());

    // /pods-a and /pods-b tie at 5 bytes with another finding between them, which shows that equal
    // sizes keep their input order.
    const QList<Finding> input = {
        plainFinding("xcode.archives", 2'000'000'000, "/archives"),
        plainFinding("xcode.derived_data", 1'000'000'000, "/dd"),
        plainFinding("xcode.pods", 5, "/pods-a"),
        plainFinding("xcode.simulator_caches", 7, "/simcache"),
        plainFinding("xcode.pods", 5, "/pods-b"),
        plainFinding("android.avd", 3, "/avd"),
    };
    using Shape = QList<QPair<int, QStringList>>;
    // Sections without findings are left out, so 2, 3 and 4 are missing. The Android finding lands
    // in 5, behind /simcache because its 3 bytes are fewer than 7.
    EXPECT_EQ(shape(XcodeFindingGrouping::sections(input)),
              (Shape{{0, {"/dd", "/pods-a", "/pods-b"}}, {1, {"/archives"}}, {5, {"/simcache", "/avd"}}}));
    EXPECT_EQ(shape(AndroidFindingGrouping::sections(input)),
              (Shape{{1, {"/avd"}}, {4, {"/archives", "/dd", "/simcache", "/pods-a", "/pods-b"}}}));
}
