/*
 * Checks the orders used for project groups, installed items and project kinds. The sort functions
 * work in place on the list they are given, so a test passes a copy when it needs the same input
 * again, and then compares keys or ids. Names are compared without regard to case, and entries
 * that tie to the end keep their input order. A change to an unstable sort would therefore break
 * these expectations.
 */
#include "views/shared/ListOrderings.h"

#include <gtest/gtest.h>

namespace {

// Builds an item whose footprint is its primary size plus leftovers and suggested cleanups. An
// amount of zero adds no entry at all, so a plain item has empty lists.
InstalledItem item(const QString &name, InstalledSource source, const QString &path, qint64 primary,
                   qint64 leftovers = 0, qint64 safeCleanup = 0, qint64 reviewCleanup = 0)
{
    InstalledItem value;
    // The path doubles as the id, which lets the checks tell items apart even when their names
    // differ just in case.
    value.id = path;
    value.displayName = name;
    value.source = source;
    value.primaryPath = path;
    value.primarySize = primary;
    if (leftovers > 0) {
        AssociatedPath leftover;
        leftover.id = leftover.path = path + QStringLiteral("-support");
        leftover.size = leftovers;
        // The with... calls return the changed item, so the result has to be assigned back.
        value = value.withAssociatedFiles({leftover});
    }
    QList<CleanupSuggestion> suggestions;
    if (safeCleanup > 0) {
        CleanupSuggestion cache;
        cache.id = path + QStringLiteral("-cache");
        cache.size = safeCleanup;
        // The safety level decides whether these bytes count under the reclaimable sort; those
        // marked for review count just towards the footprint.
        cache.safety = Safety::safeRegenerable;
        suggestions.append(cache);
    }
    if (reviewCleanup > 0) {
        CleanupSuggestion data;
        data.id = path + QStringLiteral("-data");
        data.size = reviewCleanup;
        data.safety = Safety::review;
        suggestions.append(data);
    }
    if (!suggestions.isEmpty())
        value = value.withCleanupSuggestions(suggestions);
    return value;
}

QStringList ids(const QList<InstalledItem> &items)
{
    QStringList out;
    for (const InstalledItem &value : items)
        out.append(value.id);
    return out;
}

} // namespace

TEST(ListOrderings, ProjectGroupsByKeyIgnoringCaseWithTiesInInputOrder)
{
    // Three spellings of "apps" in a known order test the ties, and app10 with app9 tests that
    // numbers get no special treatment.
    QList<ListOrderings::ProjectGroup> groups{{QStringLiteral("clients"), {}}, {QStringLiteral("Backend"), {}},
                                             {QStringLiteral("apps"), {}},    {QStringLiteral("Apps"), {}},
                                             {QStringLiteral("APPS"), {}},    {QStringLiteral("app10"), {}},
                                             {QStringLiteral("app9"), {}}};
    // At the fourth character "1" comes before "9", so app10 precedes app9, and both precede
    // "apps" because digits sort before letters.
    ListOrderings::sortProjectGroups(groups);
    QStringList keys;
    for (const auto &group : groups)
        keys.append(group.first);
    // Plain case-insensitive: digits compare as characters.
    EXPECT_EQ(keys, (QStringList{"app10", "app9", "apps", "Apps", "APPS", "Backend", "clients"}));
}

TEST(ListOrderings, InstalledItemsUnderEachSort)
{
    const auto app = InstalledSource::application;
    // The input order matters, because it decides the ties: "Alpha" stands before "gamma" with the
    // same 700 bytes, and "alpha" stands before "Alpha".
    const QList<InstalledItem> items{
        item(QStringLiteral("Zed \u00b7 Editor"), app, "/apps/Zed", 100),
        item(QStringLiteral("ripgrep (line search)"), InstalledSource::homebrewFormula, "/cellar/ripgrep", 10, 0, 0,
             900),                                                                             // footprint 910
        item(QStringLiteral("alpha"), app, "/apps/alpha", 300, 0, 50),                          // 350, safe 50
        item(QStringLiteral("Alpha"), app, "/apps/Alpha2", 200, 500),                          // 700
        item(QStringLiteral("beta"), app, "/apps/beta", 40, 0, 50),                             // 90, safe 50
        item(QStringLiteral("gamma \u00b7 tool"), InstalledSource::localTool, "/bin/gamma", 700), // 700
    };

    // Copies are sorted so that each of the three orders starts from the same input.
    QList<InstalledItem> bySize = items;
    ListOrderings::sortInstalledItems(bySize, InstalledListSort::size);
    // Largest footprint first: 910, 700, 700, 350, 100, 90. Alpha2 has just 200 bytes of its own
    // but gains 500 from leftovers, which ties it with gamma.
    EXPECT_EQ(ids(bySize), (QStringList{"/cellar/ripgrep", "/apps/Alpha2", "/bin/gamma", "/apps/alpha", "/apps/Zed",
                                        "/apps/beta"}));

    // The formula sorts by its folder name, "Zed · Editor" by "Zed", and the
    // two Alphas by their display names, equal ones in input order.
    QList<InstalledItem> byName = items;
    ListOrderings::sortInstalledItems(byName, InstalledListSort::name);
    EXPECT_EQ(ids(byName), (QStringList{"/apps/alpha", "/apps/Alpha2", "/apps/beta", "/bin/gamma", "/cellar/ripgrep",
                                        "/apps/Zed"}));

    QList<InstalledItem> bySafe = items;
    ListOrderings::sortInstalledItems(bySafe, InstalledListSort::reclaimable);
    // Safe bytes come first, 50 for both alpha and beta. The other four have none and fall back to
    // the footprint: 910, 700, 700, 100. Input order would have put Zed ahead of ripgrep, so the
    // second key is needed. The 900 review bytes of ripgrep do not lift it above beta.
    EXPECT_EQ(ids(bySafe), (QStringList{"/apps/alpha", "/apps/beta", "/cellar/ripgrep", "/apps/Alpha2", "/bin/gamma",
                                        "/apps/Zed"}));
}

TEST(ListOrderings, ShortNamesEqualIgnoringCaseFallBackToDisplayNamesThenInputOrder)
{
    const auto app = InstalledSource::application;
    // Cut at the dot, all three short names are "notes" when case is ignored, so the full display
    // names have to decide.
    QList<InstalledItem> items{item(QStringLiteral("Notes \u00b7 b"), app, "/1", 1),
                               item(QStringLiteral("notes \u00b7 a"), app, "/2", 1),
                               item(QStringLiteral("NOTES \u00b7 A"), app, "/3", 1)};
    ListOrderings::sortInstalledItems(items, InstalledListSort::name);
    // "notes · a" and "NOTES · A" tie again and keep their input order, and "Notes · b" follows.
    EXPECT_EQ(ids(items), (QStringList{"/2", "/3", "/1"}));

    QList<InstalledItem> none;
    // An empty list is valid input and stays empty.
    ListOrderings::sortInstalledItems(none, InstalledListSort::size);
    EXPECT_TRUE(none.isEmpty());
}

TEST(ListOrderings, KindsByRawValue)
{
    // Given in reverse, so a sort that did nothing would fail.
    QList<ProjectKind> kinds{ProjectKind::xcode, ProjectKind::flutter, ProjectKind::dart};
    ListOrderings::sortKinds(kinds);
    EXPECT_EQ(kinds, (QList<ProjectKind>{ProjectKind::dart, ProjectKind::flutter, ProjectKind::xcode}));

    QList<ProjectKind> all = ProjectKinds::allCases();
    // The whole set is sorted by its raw text, so "unknown" gets its alphabetical place before
    // "xcode" and no special one at the end. A new kind has to be added to the expected list.
    ListOrderings::sortKinds(all);
    QStringList raw;
    for (ProjectKind kind : all)
        raw.append(ProjectKinds::rawValue(kind));
    EXPECT_EQ(raw, (QStringList{"dart", "flutter", "ml", "node", "python", "ruby", "rust", "unknown", "xcode"}));
}
