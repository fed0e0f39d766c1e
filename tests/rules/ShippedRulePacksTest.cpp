// The packs that ship with the application, loaded through the real loader:
// a broken or incomplete pack must never reach a release.
#include "support/TestData.h"
#include "platform/PathUtils.h"
#include "rules/RulePackLoader.h"
#include "rules/RuleSet.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kHome = QStringLiteral("/home/dev");

// The shipped packs as the application finds them: the Qt resources, then
// the installed folder (here the source folder that gets installed).
QList<RulePackFile> shippedPacks()
{
    return RulePackLoader::loadAll(
        {QStringLiteral(":/"), sourceFolder() + QStringLiteral("/resources/RulePacks"), QString()});
}

QList<RuleDefinition> rulesWithId(const QList<RuleDefinition> &rules, const QString &id)
{
    QList<RuleDefinition> out;
    for (const RuleDefinition &rule : rules) {
        if (rule.id == id)
            out.append(rule);
    }
    return out;
}

// What the rest of the application needs of a rule id it treats specially.
struct Need {
    const char *id;
    enum Where { absolute, projectRelative } where = absolute;
    bool listChildren = false;
    bool keepsNewest = false;         // keepNewest of at least 1
    bool nothingPreselected = false;  // no keepNewest
    const char *childrenRelativePath = nullptr;
    const char *lastComponent = nullptr;
    QList<ProjectKind> kinds = {};
};

} // namespace

TEST(ShippedRulePacks, LoadFromTheResourcesAndTheInstalledFolder)
{
    QList<RulePackFile> packs;
    ASSERT_NO_THROW(packs = shippedPacks());
    ASSERT_FALSE(packs.isEmpty());
    EXPECT_EQ(packs.first().id, "dev");
    EXPECT_EQ(RulePackLoader::packFileLocations({":/", QString(), QString()}).first(), ":/dev.pack.yaml");

    // Every file of the RulePacks folder is also a resource, so the resources
    // alone give the same packs as the resources and the installed folder.
    EXPECT_EQ(RulePackLoader::loadAll({":/", QString(), QString()}), packs);
    // The application's own places (resources, installed folder, and in a
    // developer build the source tree) load too.
    EXPECT_NO_THROW(RulePackLoader::loadAll());

    // No two packs share an id, and each is a real pack, not the fallback.
    QStringList ids;
    for (const RulePackFile &pack : packs) {
        EXPECT_FALSE(ids.contains(pack.id)) << pack.id.toStdString();
        ids.append(pack.id);
        EXPECT_FALSE(pack.rules.isEmpty()) << pack.id.toStdString();
    }
}

TEST(ShippedRulePacks, DefineEveryRuleIdTheApplicationTreatsSpecially)
{
    const QList<RuleDefinition> rules = RulePackFile::allRules(shippedPacks());
    using K = ProjectKind;
    const QList<Need> needs = {
        {.id = "xcode.derived_data", .listChildren = true, .lastComponent = "DerivedData"},
        {.id = "xcode.archives", .listChildren = true, .nothingPreselected = true, .lastComponent = "Archives"},
        {.id = "xcode.core_simulator", .listChildren = true, .childrenRelativePath = "Devices",
         .lastComponent = "CoreSimulator"},
        {.id = "xcode.simulator_runtimes_system", .listChildren = true},
        {.id = "xcode.simulator_runtimes_user", .listChildren = true},
        {.id = "xcode.device_support", .keepsNewest = true},
        {.id = "xcode.simulator_caches"},
        {.id = "cocoapods.cache"},
        {.id = "xcode.pods", .where = Need::projectRelative, .kinds = {K::xcode}},
        {.id = "xcode.swiftpm_build", .where = Need::projectRelative, .kinds = {K::xcode}},
        {.id = "xcode.carthage_build", .where = Need::projectRelative, .kinds = {K::xcode}},
        {.id = "flutter.ios_pods", .where = Need::projectRelative, .kinds = {K::flutter}},
        {.id = "flutter.project_build", .where = Need::projectRelative, .kinds = {K::flutter, K::dart}},
        {.id = "android.gradle_caches"},
        {.id = "android.gradle_wrapper"},
        {.id = "android.avd", .listChildren = true, .lastComponent = "avd"},
        {.id = "android.sdk_system_images", .listChildren = true, .lastComponent = "system-images"},
        {.id = "android.sdk_platforms", .listChildren = true, .lastComponent = "platforms"},
        {.id = "android.sdk_build_tools", .listChildren = true, .lastComponent = "build-tools"},
        {.id = "android.sdk_ndk", .listChildren = true, .lastComponent = "ndk"},
        {.id = "android.sdk_emulator", .lastComponent = "emulator"},
        {.id = "other.huawei_emulator", .listChildren = true},
        {.id = "ruby.gem_home", .listChildren = true},
        {.id = "java.jdks_library", .listChildren = true},
        {.id = "node.npm_cache"},
        {.id = "brew.cache"},
        {.id = "ml.huggingface"},
    };
    for (const Need &need : needs) {
        SCOPED_TRACE(need.id);
        const QList<RuleDefinition> found = rulesWithId(rules, QString::fromUtf8(need.id));
        ASSERT_FALSE(found.isEmpty());
        for (const RuleDefinition &rule : found) {
            const RuleMatch &m = rule.match;
            if (need.where == Need::absolute) {
                ASSERT_TRUE(m.pathPrefix.has_value());
                EXPECT_FALSE(m.relativePath.has_value());
            } else {
                ASSERT_TRUE(m.relativePath.has_value());
                EXPECT_FALSE(m.pathPrefix.has_value());
                EXPECT_EQ(m.requiresProjectKinds, need.kinds);
            }
            if (need.listChildren) {
                EXPECT_EQ(m.listChildren, true);
            }
            if (need.keepsNewest) {
                EXPECT_GE(m.keepNewest.value_or(0), 1);
            }
            if (need.nothingPreselected) {
                EXPECT_FALSE(m.keepNewest.has_value());
            }
            if (need.childrenRelativePath) {
                EXPECT_EQ(m.childrenRelativePath, QString::fromUtf8(need.childrenRelativePath));
            }
            if (need.lastComponent) {
                EXPECT_EQ(lastPathComponent(*m.pathPrefix), QString::fromUtf8(need.lastComponent));
            }
            EXPECT_NE(m.expandChildren, true);
        }
    }
}

TEST(ShippedRulePacks, CondaPackageStoresOfferTheirCleanCommand)
{
    int stores = 0;
    for (const RuleDefinition &rule : RulePackFile::allRules(shippedPacks())) {
        if (!rule.id.startsWith(QLatin1String("conda.")))
            continue;
        SCOPED_TRACE(rule.id.toStdString());
        ++stores;
        ASSERT_TRUE(rule.match.pathPrefix.has_value());
        EXPECT_EQ(lastPathComponent(*rule.match.pathPrefix), "pkgs");
        ASSERT_TRUE(rule.reclaimShell.has_value());
        EXPECT_TRUE(QStringList({"conda", "mamba", "micromamba"}).contains(rule.reclaimShell->executable.toLower()));
        EXPECT_TRUE(rule.reclaimShell->arguments.contains("clean"));
    }
    EXPECT_GE(stores, 1);
}

TEST(ShippedRulePacks, FollowTheConventionsOfRulesAndLocations)
{
    const QList<RuleDefinition> rules = RulePackFile::allRules(shippedPacks());
    const QRegularExpression idPattern(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9_]+)+$"));
    // Inventories make findings under these ids; a pack rule must not.
    const QStringList inventoryIds = {"brew.orphan_etc", "system.orphan_background_items", "unknown.home_toplevel"};
    for (const RuleDefinition &rule : rules) {
        SCOPED_TRACE(rule.id.toStdString());
        EXPECT_TRUE(idPattern.match(rule.id).hasMatch());
        EXPECT_FALSE(inventoryIds.contains(rule.id));
        EXPECT_FALSE(rule.id.startsWith(QLatin1String("tool.")));
        EXPECT_FALSE(rule.category.isEmpty());
        EXPECT_FALSE(rule.reason.isEmpty());
        const RuleMatch &m = rule.match;
        EXPECT_TRUE(m.pathPrefix.has_value() != m.relativePath.has_value()) << "exactly one kind of location";
        if (m.pathPrefix) {
            const bool homeRelative = m.pathPrefix->startsWith(QLatin1String("~/"));
            EXPECT_TRUE(homeRelative || m.pathPrefix->startsWith(QLatin1Char('/')));
            // Written in standard form, so the text in the pack is the target.
            EXPECT_EQ(RuleSet::resolvePathPrefix(*m.pathPrefix, kHome),
                      homeRelative ? kHome + m.pathPrefix->mid(1) : *m.pathPrefix);
        }
        if (m.relativePath) {
            EXPECT_FALSE(m.relativePath->startsWith(QLatin1Char('/')));
            EXPECT_FALSE(m.relativePath->split(QLatin1Char('/')).contains(QStringLiteral("..")));
            EXPECT_FALSE(m.requiresProjectKinds.value_or(QList<ProjectKind>()).isEmpty());
        }
    }
}

TEST(ShippedRulePacks, CoverTheToolFoldersThatTheToolHomeScanLeavesToThem)
{
    // Hidden home folders the tool-home scan skips because rule packs cover
    // them (the version managers' folders belong to their own inventory).
    const QStringList covered = {".npm", ".yarn", ".bun", ".gradle", ".android", ".pub-cache", ".dartServer",
                                 ".cargo", ".m2", ".cocoapods", ".ollama", ".lmstudio", ".conda", ".cursor",
                                 ".vscode", ".Huawei", ".serverless", ".colima", ".lima", ".gem"};
    const QList<RuleTarget> targets = RuleSet::absoluteRules(shippedPacks(), kHome);
    for (const QString &name : covered) {
        const QString folder = kHome + QLatin1Char('/') + name;
        const bool found = std::any_of(targets.cbegin(), targets.cend(), [&](const RuleTarget &t) {
            return PathMatch::isSameOrInside(t.path, folder);
        });
        EXPECT_TRUE(found) << name.toStdString();
    }
}

TEST(ShippedRulePacks, GiveTheLinuxLocationsOfTheAndroidSdkUnderTheSameIds)
{
    const QList<RuleDefinition> rules = RulePackFile::allRules(shippedPacks());
    int mirrored = 0;
    for (const RuleDefinition &rule : rules) {
        const QString mac = QStringLiteral("~/Library/Android/sdk/");
        if (!rule.match.pathPrefix || !rule.match.pathPrefix->startsWith(mac))
            continue;
        const QString linuxPath = QStringLiteral("~/Android/Sdk/") + rule.match.pathPrefix->mid(mac.size());
        const bool found = std::any_of(rules.cbegin(), rules.cend(), [&](const RuleDefinition &other) {
            return other.id == rule.id && other.match.pathPrefix == linuxPath;
        });
        EXPECT_TRUE(found) << rule.id.toStdString();
        ++mirrored;
    }
    EXPECT_GE(mirrored, 5);
}

TEST(ShippedRulePacks, PutSpecificRulesBeforeTheWideOnesAroundThem)
{
    // A measured target inside another measured target would be counted
    // twice. The one folder allowed to hold others is the simulator folder,
    // whose finding stands for its devices.
    const QList<RuleTarget> targets = RuleSet::absoluteRules(shippedPacks(), kHome);
    const auto expands = [](const RuleTarget &t) { return t.rule.match.expandChildren.value_or(false); };
    for (qsizetype outer = 0; outer < targets.size(); ++outer) {
        const RuleTarget &wide = targets.at(outer);
        for (qsizetype inner = 0; inner < targets.size(); ++inner) {
            const RuleTarget &specific = targets.at(inner);
            if (inner == outer || specific.path == wide.path || !PathMatch::isSameOrInside(specific.path, wide.path))
                continue;
            SCOPED_TRACE(specific.path.toStdString() + " inside " + wide.path.toStdString());
            if (!expands(wide)) {
                EXPECT_EQ(wide.rule.id, "xcode.core_simulator");
                continue;
            }
            // An expanding rule skips children that earlier findings claimed:
            // the specific rule must come first, and a child that is not itself
            // the specific rule's finding must be excluded by name.
            EXPECT_LT(inner, outer);
            const QString below = specific.path.mid(wide.path.size() + 1);
            const QString child = below.section(QLatin1Char('/'), 0, 0);
            if (below.contains(QLatin1Char('/')) || expands(specific)) {
                EXPECT_TRUE(wide.rule.match.excludeNames.value_or(QStringList()).contains(child));
            }
        }
    }
}
