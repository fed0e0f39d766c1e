/*
 * Checks the texts and choices behind Find without a window: plain hits go in and plans of strings
 * and optional values come out. FindPresenter turns the hits and the text into rows with header
 * and footer, or into a placeholder when nothing matches. FindDetailPresenter picks what to show
 * for the selected hit and builds the generic detail for hits that have nothing more specific. An
 * unset optional means that the part is not shown, so many checks look for absence.
 */
#include "design/QBColor.h"
#include "views/panes/find/FindDetailPresenter.h"
#include "views/panes/find/FindPresenter.h"

#include <gtest/gtest.h>

namespace {

using Kind = GlobalSearchHit::Kind;
using Choice = FindDetailPresenter::Choice;

// All hits have the same title, subtitle and path; only id, kind and size vary. The ids that point
// to a finding, install, insight or bucket stay unset until a test fills them in.
GlobalSearchHit hit(const QString &id, Kind kind, qint64 size = 0)
{
    GlobalSearchHit h;
    h.id = id;
    h.kind = kind;
    h.title = QStringLiteral("node_modules");
    h.subtitle = QStringLiteral("~/Developer/shop/node_modules");
    h.path = QStringLiteral("/home/test/Developer/shop/node_modules");
    h.size = size;
    return h;
}

// Each call creates a new id, so a test has to keep the finding and reuse its id; a second call
// with the same path gives a different finding.
Finding finding(const QString &path, QList<FindingChild> children = {})
{
    return Finding::make(QUuid::createUuid(), path, 8192, "npm.cache", "node", Safety::safeRegenerable, "Because.",
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                         children);
}

} // namespace

TEST(FindPresenterTest, KindTableGivesEveryKindItsSymbolAndLabel)
{
    const QList<std::tuple<Kind, QString, QString>> table{
        {Kind::finding, "internaldrive", "Finding"},        {Kind::insight, "bolt.circle", "Biggest win"},
        {Kind::space, "globe.americas", "Space map"},       {Kind::installed, "app.badge.checkmark", "Installed"},
        {Kind::unused, "doc", "Personal file"},             {Kind::tool, "shippingbox", "Version manager"},
        {Kind::project, "folder", "Project"},
    };
    for (const auto &[kind, symbol, label] : table) {
        EXPECT_EQ(FindPresenter::kindStyle(kind).symbol, symbol);
        EXPECT_EQ(FindPresenter::kindStyle(kind).label, label);
        // The strip and the hero use the same table.
        EXPECT_EQ(FindDetailPresenter::stripText(kind), QStringLiteral("Find \u00B7 ") + label);
        // An empty list of roots is enough here, as the symbol and the chip depend on the kind
        // alone.
        EXPECT_EQ(FindDetailPresenter::generic(hit("h", kind), {}).hero.systemImage, symbol);
        EXPECT_EQ(FindDetailPresenter::generic(hit("h", kind), {}).hero.chip, label);
    }
}

TEST(FindPresenterTest, ListTextsAndRows)
{
    // The sizes cover three cases of the size text: 1,500,000 bytes read "1.5 MB" in decimal
    // units, 0 gives no text and 1 gives the singular "1 byte".
    const FindPresenter::ListPlan plan
        = FindPresenter::list({hit("a", Kind::space, 1'500'000), hit("b", Kind::unused, 0), hit("c", Kind::tool, 1)},
                              QStringLiteral("no"));
    EXPECT_EQ(plan.header, QStringLiteral("Find results (3)"));
    EXPECT_EQ(plan.footer, QStringLiteral("Select a result for details, or Open in list to jump to its sidebar "
                                          "section. Items under ~200 MB may be missing from Biggest wins."));
    EXPECT_FALSE(plan.placeholder);
    // The rows are indexed below, so a wrong count has to stop the test first.
    ASSERT_EQ(plan.rows.size(), 3);
    EXPECT_EQ(plan.rows[0].id, QStringLiteral("a"));
    EXPECT_EQ(plan.rows[0].title, QStringLiteral("node_modules"));
    EXPECT_EQ(plan.rows[0].subtitle, QStringLiteral("~/Developer/shop/node_modules"));
    EXPECT_EQ(plan.rows[0].symbol, QStringLiteral("globe.americas"));
    EXPECT_EQ(plan.rows[0].kindLabel, QStringLiteral("Space map"));
    EXPECT_EQ(plan.rows[0].sizeText, QStringLiteral("1.5 MB"));
    EXPECT_FALSE(plan.rows[1].sizeText) << "no size text below 1 byte";
    EXPECT_EQ(plan.rows[2].sizeText, QStringLiteral("1 byte"));
}

TEST(FindPresenterTest, NoMatchesQuotesTheTrimmedText)
{
    // Spaces and the line break around the text must not reach the quoted title.
    const FindPresenter::ListPlan plan = FindPresenter::list({}, QStringLiteral("  zq \n"));
    EXPECT_FALSE(plan.header);
    EXPECT_FALSE(plan.footer);
    EXPECT_TRUE(plan.rows.isEmpty());
    // The placeholder is dereferenced next, which needs it to be set.
    ASSERT_TRUE(plan.placeholder);
    EXPECT_EQ(plan.placeholder->title, QStringLiteral("No matches for \u201Czq\u201D"));
    EXPECT_EQ(plan.placeholder->symbol, QStringLiteral("magnifyingglass"));
    EXPECT_EQ(plan.placeholder->message,
              QStringLiteral("Try a folder name like .codex, a path fragment, or an app name. Biggest wins only ranks "
                             "large items \u2014 Find still surfaces smaller attributed paths."));
}

TEST(FindPresenterTest, DetailChoiceTakesTheFirstCaseThatApplies)
{
    // The two findings differ in path and children, so the checks after the table can tell which
    // one was chosen.
    const Finding plain = finding("/home/test/.npm");
    const Finding withChildren = finding("/home/test/Library/Caches",
                                         {FindingChild::make("/home/test/Library/Caches/a", 4096, "a", QDateTime(),
                                                             std::nullopt, std::nullopt, std::nullopt)});
    InstalledItem item;
    item.id = QStringLiteral("/opt/Editor.app");
    item.primaryPath = item.id;
    ReclaimInsight backed;
    // The finding id of this insight is left unset. The link to its finding comes only from the
    // findingForInsight callback below.
    backed.id = QStringLiteral("insight-backed");
    backed.path = withChildren.path;
    ReclaimInsight alone;
    alone.id = QStringLiteral("insight-alone");
    alone.path = QStringLiteral("/home/test/Movies");

    GlobalSearchHit findingHit = hit("finding", Kind::finding);
    findingHit.findingId = plain.id;
    // A space hit that also carries a finding id: the finding wins, although the kind says space.
    GlobalSearchHit spaceWithFinding = hit("space-finding", Kind::space);
    spaceWithFinding.findingId = plain.id;
    GlobalSearchHit goneFinding = hit("gone-finding", Kind::finding);
    // A fresh id that is not among the findings, so the hit falls back to the generic detail.
    goneFinding.findingId = QUuid::createUuid();
    GlobalSearchHit installHit = hit("install", Kind::installed);
    installHit.installedItemId = item.id;
    GlobalSearchHit installGone = hit("install-gone", Kind::installed);
    installGone.installedItemId = QStringLiteral("/gone");
    GlobalSearchHit insightBacked = hit("insight-backed", Kind::insight);
    insightBacked.insightId = backed.id;
    GlobalSearchHit insightAlone = hit("insight-alone", Kind::insight);
    insightAlone.insightId = alone.id;
    GlobalSearchHit insightGone = hit("insight-gone", Kind::insight);
    insightGone.insightId = QStringLiteral("gone");
    const GlobalSearchHit tool = hit("tool", Kind::tool);

    FindDetailPresenter::Inputs in;
    in.hits = {findingHit, spaceWithFinding, goneFinding, installHit, installGone, insightBacked, insightAlone,
               insightGone, tool};
    in.findings = {plain, withChildren};
    in.insights = {backed, alone};
    // Both callbacks capture locals by reference, so the inputs must not be used after this test's
    // variables are gone.
    in.visibleInstalledItems = [&] { return QList<InstalledItem>{item}; };
    in.findingForInsight = [&](const ReclaimInsight &insight) -> std::optional<Finding> {
        if (insight.id == backed.id)
            return withChildren;
        return std::nullopt;
    };

    // A row pairs a selected hit id with the kind of detail expected for it. No selection and an
    // id outside the hits both lead to the placeholder.
    struct Row {
        std::optional<QString> selection;
        Choice::Kind kind;
    };
    const QList<Row> table{
        {std::nullopt, Choice::Kind::placeholder},
        {QStringLiteral("not-among-the-hits"), Choice::Kind::placeholder},
        {QStringLiteral("finding"), Choice::Kind::finding},
        {QStringLiteral("space-finding"), Choice::Kind::finding},
        {QStringLiteral("gone-finding"), Choice::Kind::generic},
        {QStringLiteral("install"), Choice::Kind::installed},
        {QStringLiteral("install-gone"), Choice::Kind::generic},
        {QStringLiteral("insight-backed"), Choice::Kind::finding},
        {QStringLiteral("insight-alone"), Choice::Kind::insight},
        {QStringLiteral("insight-gone"), Choice::Kind::generic},
        {QStringLiteral("tool"), Choice::Kind::generic},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.selection.value_or("none").toStdString());
        // Only the selection changes from row to row; the hits and sources stay as they are, so
        // each result depends on the selected hit alone.
        in.searchSelection = row.selection;
        const Choice choice = FindDetailPresenter::choose(in);
        EXPECT_EQ(choice.kind, row.kind);
        // Every choice except the placeholder has to carry its hit, including the generic one.
        EXPECT_EQ(choice.hit.has_value(), row.kind != Choice::Kind::placeholder);
        // Keeps a failed row from dereferencing an empty hit, so the remaining rows still run.
        if (choice.hit) {
            EXPECT_EQ(choice.hit->id, *row.selection);
        }
    }
    in.searchSelection = QStringLiteral("insight-backed");
    // Comparing an optional with a value is false when the optional is empty, so this also proves
    // that a finding was set. The table above checked just the kind, not which object came with
    // it.
    EXPECT_EQ(FindDetailPresenter::choose(in).finding, withChildren);
    in.searchSelection = QStringLiteral("insight-alone");
    EXPECT_EQ(FindDetailPresenter::choose(in).insight, alone);
    in.searchSelection = QStringLiteral("install");
    EXPECT_EQ(FindDetailPresenter::choose(in).item, item);
    in.searchSelection = QStringLiteral("space-finding");
    EXPECT_EQ(FindDetailPresenter::choose(in).finding, plain);

    const FindPresenter::Placeholder placeholder = FindDetailPresenter::placeholder();
    EXPECT_EQ(placeholder.title, QStringLiteral("Select a Find result"));
    EXPECT_EQ(placeholder.symbol, QStringLiteral("magnifyingglass"));
    EXPECT_EQ(placeholder.message, QStringLiteral("Matches cover findings, Biggest wins, Space map, installs, personal "
                                                  "files, tools, and projects."));
}

TEST(FindPresenterTest, GenericDetailExplainsSpaceFoldersOfTheMap)
{
    // Two folders with a reason, of which only this one has an action hint. The hint decides
    // whether the how part appears.
    SpaceBucket withHint;
    withHint.id = QStringLiteral("caches");
    withHint.path = QStringLiteral("/home/test/.cache");
    withHint.reason = QStringLiteral("Caches rebuild themselves.");
    withHint.actionHint = QStringLiteral("Move to Trash; apps refill what they need.");
    SpaceBucket noHint;
    noHint.id = QStringLiteral("docs");
    noHint.path = QStringLiteral("/home/test/Documents");
    noHint.reason = QStringLiteral("Your own documents.");
    SpaceBucket root;
    root.id = QStringLiteral("home");
    root.path = QStringLiteral("/home/test");
    // The folders sit below the root and not in the list itself, so finding them takes a look-up
    // through the children.
    root.children = {withHint, noHint};
    const QList<SpaceBucket> roots{root};

    // In decimal units 5,000,000,000 bytes are exactly "5 GB".
    GlobalSearchHit space = hit("s", Kind::space, 5'000'000'000);
    space.spaceBucketId = QStringLiteral("caches");
    FindDetailPresenter::GenericPlan plan = FindDetailPresenter::generic(space, roots);
    EXPECT_EQ(plan.hero.title, space.title);
    EXPECT_EQ(plan.hero.subtitle, space.subtitle);
    EXPECT_EQ(plan.hero.sizeText, QStringLiteral("5 GB"));
    EXPECT_EQ(plan.hero.chipImage, QStringLiteral("magnifyingglass"));
    EXPECT_EQ(plan.hero.color, QBColor::accent());
    // A generic hit has neither an icon file nor a website, so the hero relies on the symbol of
    // the kind.
    EXPECT_FALSE(plan.hero.iconPath);
    EXPECT_FALSE(plan.hero.websiteURL);
    EXPECT_EQ(plan.path, space.path);
    EXPECT_EQ(plan.why, withHint.reason);
    EXPECT_EQ(plan.how, withHint.actionHint);

    // The same hit is pointed at another folder, so the change in the plan comes from the bucket
    // and not from the hit's own texts.
    space.spaceBucketId = QStringLiteral("docs");
    plan = FindDetailPresenter::generic(space, roots);
    EXPECT_EQ(plan.why, noHint.reason);
    EXPECT_FALSE(plan.how) << "no hint, no How panel";

    // An unknown bucket gives neither reason nor hint, and the plan is still built from the hit.
    // The size is set to zero in the same step to check the missing size text.
    space.spaceBucketId = QStringLiteral("not-in-map");
    space.size = 0;
    plan = FindDetailPresenter::generic(space, roots);
    EXPECT_FALSE(plan.why);
    EXPECT_FALSE(plan.how);
    EXPECT_FALSE(plan.hero.sizeText) << "no size text below 1 byte";

    // Only space hits explain their folder.
    GlobalSearchHit unused = hit("u", Kind::unused, 10);
    // The id is valid and its bucket has a reason, so only the kind of the hit can be what keeps
    // the why part empty.
    unused.spaceBucketId = QStringLiteral("caches");
    EXPECT_FALSE(FindDetailPresenter::generic(unused, roots).why);
}
