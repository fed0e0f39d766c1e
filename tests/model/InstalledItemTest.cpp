/*
 * Checks InstalledItem with its cleanup suggestions and uninstallers: the copying methods, the
 * derived texts and the byte sums. The with... methods return a changed copy that also has
 * standardised paths, suggestions sorted by size and, for an application, a last-use date read
 * from disk. Plain field assignment does none of this, so tests can build raw items and compare
 * them with their copies. The fixture's fixed noon clock makes the day counts exact.
 */
#include "ModelTestSupport.h"
#include "model/InstalledItem.h"

#include <QDir>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Assigns the fields as given, without standardising anything. The id starts as the raw path, and
// lastUsed stays unset.
InstalledItem item(InstalledSource source, const QString &displayName, const QString &primaryPath)
{
    InstalledItem i;
    i.id = primaryPath;
    i.displayName = displayName;
    i.source = source;
    i.primaryPath = primaryPath;
    return i;
}

// The id doubles as the title and there are no paths; whether it is selected by default follows
// from `safety`.
CleanupSuggestion suggestion(const QString &id, qint64 size, Safety safety = Safety::safeRegenerable)
{
    return CleanupSuggestion::make(id, id, "", safety, size, {});
}
} // namespace

using InstalledItemTest = FixedClockTest;

TEST_F(InstalledItemTest, CopiesNormalisePathsAndOrder)
{
    InstalledItem raw = item(InstalledSource::localTool, "tool", "~/.local/share/../bin/tool/");
    raw.relatedPaths = {"~/.cache/tool/", "/opt/a/./b", "~/.cache/tool"};
    // Two suggestions share size 50, so the sort must also keep their input order: "mid" before
    // "mid2".
    raw.cleanupSuggestions = {suggestion("small", 10), suggestion("big", 90), suggestion("mid", 50),
                              suggestion("mid2", 50)};

    // Any copying method brings the whole item into standard form, not just the field it sets.
    // `raw` itself is unchanged and is used again below.
    const InstalledItem copy = raw.withAssociatedFiles({{"caches", "/c", 4096, AssociatedKind::caches}});
    const QString home = env.home();
    EXPECT_EQ(copy.primaryPath, home + "/.local/bin/tool");
    // The id was the raw path and has to follow the standardised one, or the two would drift
    // apart.
    EXPECT_EQ(copy.id, copy.primaryPath);
    // Related paths are standardised but not deduplicated: two spellings of the cache folder
    // become two equal entries.
    EXPECT_EQ(copy.relatedPaths, QStringList({home + "/.cache/tool", "/opt/a/b", home + "/.cache/tool"}));
    EXPECT_EQ(texts(copy.cleanupSuggestions, &CleanupSuggestion::id), QStringList({"big", "mid", "mid2", "small"}));
    EXPECT_EQ(copy.associatedFiles.size(), 1);
    EXPECT_EQ(copy.lastUsed, std::nullopt); // not an application bundle

    const InstalledItem pinned = raw.withBrewDetails("2.0", {{"p", "app", "/w/app", "node 20", ".nvmrc"}});
    EXPECT_EQ(pinned.brewLatestVersion, "2.0");
    EXPECT_EQ(pinned.brewProjectPins.size(), 1);
    EXPECT_EQ(pinned.primaryPath, copy.primaryPath);
    // The larger suggestion comes first: b with 2 ahead of a with 1.
    EXPECT_EQ(raw.withCleanupSuggestions({suggestion("a", 1), suggestion("b", 2)}).cleanupSuggestions.first().id, "b");
}

TEST_F(InstalledItemTest, ApplicationsGetTheirLastUseOnce)
{
    // A real folder is needed, because the last use is read from its file times.
    const QString app = env.makeFolder("home/Applications/Editor.app");
    const QDateTime used = daysAgo(40);
    // utimensat takes the access time first and the modification time second. They are set 40 and
    // 90 days back, so the result shows which one was used.
    const timespec times[2] = {{used.toSecsSinceEpoch(), 0}, {daysAgo(90).toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(app).constData(), times, AT_SYMLINK_NOFOLLOW), 0);

    const InstalledItem filled = item(InstalledSource::application, "Editor", app).withAssociatedFiles({});
    ASSERT_TRUE(filled.lastUsed.has_value());
    EXPECT_EQ(filled.lastUsed->toSecsSinceEpoch(), used.toSecsSinceEpoch());
    // Forty days are one full month of 30 days.
    EXPECT_EQ(filled.lastUsedLabel(), "Used ~1 month ago");

    // A known date stays, whatever the files say.
    InstalledItem known = item(InstalledSource::application, "Editor", app);
    // The folder still carries the 40-day access time, so a fresh lookup would give a different
    // date.
    known.lastUsed = daysAgo(2);
    EXPECT_EQ(known.withAssociatedFiles({}).lastUsed, daysAgo(2));
}

TEST_F(InstalledItemTest, AddingUninstallersNeverRepeatsAnId)
{
    InstalledItem i = item(InstalledSource::homebrewCask, "Editor", "/opt/homebrew/Caskroom/editor");
    i = i.addingUninstallers({Uninstaller::make(UninstallerKind::brewCask, "editor", "Uninstall with Homebrew")});
    // The list repeats an id already on the item and one within itself. The first entry with an id
    // wins in both cases, so the labels "again" and "twice" are dropped.
    const InstalledItem more = i.addingUninstallers({
        Uninstaller::make(UninstallerKind::script, "/opt/editor/uninstall.sh", "Run uninstaller"),
        Uninstaller::make(UninstallerKind::brewCask, "editor", "again"),
        Uninstaller::make(UninstallerKind::script, "/opt/editor/uninstall.sh", "twice"),
    });
    ASSERT_EQ(more.uninstallers.size(), 2);
    EXPECT_EQ(more.uninstallers[0].id, "brewCask:editor");
    EXPECT_EQ(more.uninstallers[0].label, "Uninstall with Homebrew");
    EXPECT_EQ(more.uninstallers[1].id, "script:/opt/editor/uninstall.sh");
    EXPECT_EQ(more.uninstallers[1].label, "Run uninstaller");
}

TEST_F(InstalledItemTest, CleanupSuggestionSelectionAndReplacement)
{
    // Without an explicit last argument the selection follows safety: safeRegenerable is selected,
    // review is not. An explicit value overrides this in either direction.
    EXPECT_FALSE(CleanupSuggestion::make("a", "A", "", Safety::review, 1, {}).defaultSelected);
    EXPECT_TRUE(CleanupSuggestion::make("a", "A", "", Safety::safeRegenerable, 1, {}).defaultSelected);
    EXPECT_FALSE(CleanupSuggestion::make("a", "A", "", Safety::safeRegenerable, 1, {}, false).defaultSelected);
    EXPECT_TRUE(CleanupSuggestion::make("a", "A", "", Safety::review, 1, {}, true).defaultSelected);

    const CleanupSuggestion s = CleanupSuggestion::make("a", "A", "d", Safety::review, 5, {"~/x/../y/", "/z"}, true);
    EXPECT_EQ(s.paths, QStringList({env.home() + "/y", "/z"}));
    // Takes new paths and a new size, standardising the paths again. The explicit selection is
    // carried over; deriving it anew from Safety::review would turn it off.
    const CleanupSuggestion r = s.replacing({"~/q/"}, 7);
    EXPECT_EQ(r.paths, QStringList({env.home() + "/q"}));
    EXPECT_EQ(r.size, 7);
    EXPECT_EQ(r.id, "a");
    EXPECT_TRUE(r.defaultSelected);
    EXPECT_EQ(r.safety, Safety::review);
}

TEST_F(InstalledItemTest, LastUsedLabelByDayCount)
{
    // Whole months are days / 30 and whole years days / 365, both rounded down: 59 days is 1
    // month, 364 is 12 months, 729 is 1 year. The short "13d" form ends at 14 days, and a date in
    // the future counts as today.
    const QList<QPair<qint64, const char *>> cases = {
        {-4, "Used today"},           {0, "Used today"},          {1, "Used yesterday"},
        {2, "Used 2d ago"},           {13, "Used 13d ago"},       {14, "Used 14 days ago"},
        {29, "Used 29 days ago"},     {30, "Used ~1 month ago"},  {59, "Used ~1 month ago"},
        {60, "Used ~2 months ago"},   {364, "Used ~12 months ago"}, {365, "Used ~1 year ago"},
        {729, "Used ~1 year ago"},    {730, "Used ~2 years ago"},
    };
    InstalledItem i = item(InstalledSource::localTool, "t", "/t");
    EXPECT_EQ(i.lastUsedLabel(), std::nullopt);
    for (const auto &[days, label] : cases) {
        i.lastUsed = daysAgo(days);
        EXPECT_EQ(i.lastUsedLabel(), QString::fromUtf8(label)) << days;
    }
}

TEST_F(InstalledItemTest, ShortNamesSumsAndToolPaths)
{
    // A formula is named after the last part of its path, which keeps the version suffix that the
    // display name lacks.
    EXPECT_EQ(item(InstalledSource::homebrewFormula, "Python", "/opt/homebrew/Cellar/python@3.12").shortName(),
              "python@3.12");
    // For applications the name is the first non-empty piece between "·" separators, trimmed. A
    // name made of separators alone has no such piece and is returned whole.
    EXPECT_EQ(item(InstalledSource::application, QString::fromUtf8(" Python 3.12 · Homebrew"), "/a").shortName(),
              "Python 3.12");
    EXPECT_EQ(item(InstalledSource::application, QString::fromUtf8("·· zig"), "/a").shortName(), "zig");
    EXPECT_EQ(item(InstalledSource::application, QString::fromUtf8("·"), "/a").shortName(), QString::fromUtf8("·"));

    InstalledItem i = item(InstalledSource::localTool, "tool", "/t/bin");
    i.associatedFiles = {{"1", "/l/1", 100, AssociatedKind::logs}, {"2", "/l/2", 20, AssociatedKind::caches}};
    i.cleanupSuggestions = {suggestion("safe", 1000), suggestion("review", 3, Safety::review)};
    // Associated files and all suggestions count, whatever their safety: 100 + 20 + 1000 + 3 =
    // 1123. safeCleanupBytes leaves out the files and the review suggestion, giving 1000.
    EXPECT_EQ(i.reclaimableBytes(), 1123);
    EXPECT_EQ(i.safeCleanupBytes(), 1000);

    // The primary path leads, followed by the related ones in order without repeats. "/t/bin" is
    // the primary path itself and is not listed again.
    i.relatedPaths = {"/t/share", "/t/bin", "/t/share", "/t/lib"};
    EXPECT_EQ(i.localToolPaths(), QStringList({"/t/bin", "/t/share", "/t/lib"}));
    // The same paths yield nothing once the item is no longer a local tool.
    i.source = InstalledSource::application;
    EXPECT_TRUE(i.localToolPaths().isEmpty());
}

TEST_F(InstalledItemTest, HomebrewReasonText)
{
    struct Case {
        std::optional<bool> asDependency;
        std::optional<bool> onRequest;
        QStringList dependents;
        std::optional<QString> text;
    };
    // Being a dependency wins even when the formula was also requested; next comes the request,
    // which hides any dependents. With neither flag true, dependents give "Needed by" and an empty
    // list gives no text. At most three names are shown and the rest are counted: five dependents
    // end in "+2".
    const Case cases[] = {
        {true, std::nullopt, {}, "Installed as a dependency"},
        {true, true, {"a", "b", "c"}, "Dependency of a, b, c"},
        {true, false, {"a", "b", "c", "d"}, "Dependency of a, b, c +1"},
        {false, true, {"a"}, "Installed on request"},
        {std::nullopt, std::nullopt, {}, std::nullopt},
        {false, false, {"a", "b", "c", "d", "e"}, "Needed by a, b, c +2"},
        {std::nullopt, false, {"gh"}, "Needed by gh"},
    };
    for (const Case &c : cases) {
        InstalledItem formula = item(InstalledSource::homebrewFormula, "f", "/Cellar/f");
        formula.brewInstalledAsDependency = c.asDependency;
        formula.brewInstalledOnRequest = c.onRequest;
        formula.brewDependents = c.dependents;
        EXPECT_EQ(formula.brewReasonText(), c.text) << c.dependents.join(",").toStdString();
        // All the Homebrew fields are still set, so the missing text comes from the source alone.
        formula.source = InstalledSource::homebrewCask;
        EXPECT_EQ(formula.brewReasonText(), std::nullopt);
    }
}

TEST_F(InstalledItemTest, UninstallerCommands)
{
    using K = UninstallerKind;
    // The space shows the difference between the two forms: the command text joins the token
    // without quotes, while the argument list keeps it as one element.
    const QString token = "my tool";
    // bundle and script have no brew command, so both forms are nullopt rather than empty.
    const QList<std::tuple<K, std::optional<QString>, std::optional<QStringList>>> cases = {
        {K::brewFormula, "brew uninstall my tool", QStringList{"uninstall", token}},
        {K::brewCask, "brew uninstall --cask my tool", QStringList{"uninstall", "--cask", token}},
        {K::brewCleanup, "brew cleanup my tool", QStringList{"cleanup", token}},
        {K::brewUpgrade, "brew upgrade my tool", QStringList{"upgrade", token}},
        {K::bundle, std::nullopt, std::nullopt},
        {K::script, std::nullopt, std::nullopt},
    };
    for (const auto &[kind, command, arguments] : cases) {
        const Uninstaller u = Uninstaller::make(kind, token, "label");
        // The kind is part of the id, so one token can appear under several kinds without
        // clashing.
        EXPECT_EQ(u.id, rawValue(kind) + ":" + token);
        EXPECT_EQ(u.commandText(), command) << rawValue(kind).toStdString();
        EXPECT_EQ(u.arguments(), arguments) << rawValue(kind).toStdString();
    }
}

TEST_F(InstalledItemTest, EqualityAndHashCoverNestedLists)
{
    InstalledItem a = item(InstalledSource::homebrewFormula, "f", "/Cellar/f");
    a.cleanupSuggestions = {suggestion("s", 5)};
    a.brewProjectPins = {{"p", "app", "/w/app", "f 1", ".tool-versions"}};
    InstalledItem b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Changes a list inside an element of a list, so equality has to compare suggestions in depth.
    b.cleanupSuggestions[0].paths = {"/x"};
    EXPECT_NE(a, b);
    b = a;
    // An optional holding false differs from an unset one: known not to be requested is not the
    // same as unknown.
    b.brewInstalledOnRequest = false;
    EXPECT_NE(a, b);
    EXPECT_EQ(fromRaw<InstalledListScope>("interpreters"), InstalledListScope::interpreters);
    EXPECT_EQ(rawValue(AssociatedKind::groupContainers), "groupContainers");
    // Pins the case order too, since the lists are compared element by element.
    EXPECT_EQ(allCases<InstalledListSort>(), QList<InstalledListSort>({InstalledListSort::size, InstalledListSort::name,
                                                                      InstalledListSort::reclaimable}));
}
