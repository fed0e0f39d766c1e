// Flatpak applications, their data under ~/.var/app and the runtimes no
// application needs, read from fixture installations.
#include "support/HostileFiles.h"
#include "support/LinuxAppsFixture.h"
#include "support/TestEnvironment.h"

#include "inventories/FlatpakInventory.h"
#include "inventories/InstalledInventory.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "rules/FileSizer.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {

namespace Fixture = LinuxAppsFixture;
const QString kPlatform = "org.example.Platform/x86_64/24";

class FlatpakInventoryTest : public IsolatedTest {
protected:
    QString user() const { return env.dataHome() + "/flatpak"; }
    QString system() const { return SystemPaths::location(SystemPaths::FlatpakSystem); }

    std::optional<InstalledItem> itemAt(const QList<InstalledItem> &items, const QString &path) const
    {
        for (const InstalledItem &item : items)
            if (item.id == standardizePath(path))
                return item;
        return std::nullopt;
    }
    QStringList unusedRuntimes(const QList<InstalledItem> &items) const
    {
        std::optional<InstalledItem> unused = itemAt(items, user() + "/runtime");
        if (!unused)
            return {};
        QStringList refs;
        for (const QString &path : unused->relatedPaths)
            refs.append(path.mid(user().size() + QStringLiteral("/runtime/").size()));
        return refs;
    }
};

TEST_F(FlatpakInventoryTest, ListsBothInstallationsWithTheirDataRemoversAndUnusedRuntimes)
{
    const QString writer = Fixture::app(user(), "org.example.Writer", "Writer", "2.1", kPlatform, 40960);
    const QString viewer = Fixture::app(system(), "org.example.Viewer", "Viewer", "", kPlatform);
    Fixture::runtime(user(), kPlatform);
    Fixture::runtime(system(), kPlatform);
    const QString old = Fixture::runtime(user(), "org.example.Old/x86_64/1", 65536);
    Fixture::homeData(env.home(), "org.example.Writer", 12288, 4096, 8192);

    const QList<InstalledItem> items = FlatpakInventory::scan(IgnoreStore());
    ASSERT_EQ(items.size(), 3);

    const std::optional<InstalledItem> app = itemAt(items, writer);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->displayName, "Writer · 2.1");
    EXPECT_EQ(app->shortName(), "Writer");
    EXPECT_EQ(app->bundleId, "org.example.Writer");
    EXPECT_EQ(app->source, InstalledSource::application);
    EXPECT_GE(app->primarySize, 40960);
    ASSERT_EQ(app->uninstallers.size(), 1);
    EXPECT_EQ(app->uninstallers.first().label, "flatpak uninstall --user org.example.Writer");
    EXPECT_EQ(app->uninstallers.first().arguments(),
              (QStringList{"uninstall", "--user", "org.example.Writer"}));
    EXPECT_TRUE(app->isFlatpak());
    EXPECT_TRUE(app->installTrashPaths().isEmpty());
    // Config and data are its leftovers, the cache a safe suggestion.
    const QString data = env.home() + "/.var/app/org.example.Writer";
    ASSERT_EQ(app->associatedFiles.size(), 2);
    EXPECT_EQ(app->associatedFiles.at(0).path, data + "/data");
    EXPECT_EQ(app->associatedFiles.at(0).kind, AssociatedKind::appSupport);
    EXPECT_EQ(app->associatedFiles.at(1).path, data + "/config");
    EXPECT_EQ(app->associatedFiles.at(1).kind, AssociatedKind::preferences);
    ASSERT_EQ(app->cleanupSuggestions.size(), 1);
    EXPECT_EQ(app->cleanupSuggestions.first().paths, QStringList{data + "/cache"});
    EXPECT_EQ(app->cleanupSuggestions.first().safety, Safety::safeRegenerable);
    EXPECT_TRUE(app->cleanupSuggestions.first().defaultSelected);
    EXPECT_EQ(app->safeCleanupBytes(), allocatedBytesOf(data + "/cache/fontconfig/cache.bin"));
    EXPECT_TRUE(app->manualRemovalHint.contains("flatpak uninstall --user org.example.Writer"));

    const std::optional<InstalledItem> systemApp = itemAt(items, viewer);
    ASSERT_TRUE(systemApp);
    EXPECT_EQ(systemApp->displayName, "Viewer");
    EXPECT_EQ(systemApp->uninstallers.first().commandText(), "flatpak uninstall --system org.example.Viewer");
    EXPECT_TRUE(systemApp->associatedFiles.isEmpty());
    EXPECT_TRUE(systemApp->cleanupSuggestions.isEmpty());

    // One item for the user's unused runtime; the system has none.
    const std::optional<InstalledItem> unused = itemAt(items, user() + "/runtime");
    ASSERT_TRUE(unused);
    EXPECT_EQ(unused->displayName, "Unused Flatpak runtimes (user)");
    EXPECT_EQ(unused->relatedPaths, QStringList{old});
    EXPECT_GE(unused->primarySize, 65536);
    EXPECT_EQ(unused->uninstallers.first().commandText(), "flatpak uninstall --user --unused");
    EXPECT_FALSE(itemAt(items, system() + "/runtime"));
}

// Every deployed file is a second name of an object in the installation's
// repository, and an uninstall prunes the objects no deployment uses any
// more: an item's size is what uninstalling it frees, measured here by
// uninstalling it. A file two applications share (one object) stays.
TEST_F(FlatpakInventoryTest, AnItemsSizeIsWhatUninstallingItFrees)
{
    const auto install = [this] {
        QDir(user()).removeRecursively();
        const QString writer = Fixture::app(user(), "org.example.Writer", "Writer", "2.1", kPlatform, 40960);
        const QString reader = Fixture::app(user(), "org.example.Reader", "Reader", "", kPlatform, 20480);
        // The reader's payload is the writer's object.
        const QString shared = reader + "/x86_64/stable/0123abcd/files/payload.bin";
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(shared).constData(), &st), 0);
        QDirIterator objects(user() + "/repo/objects", QDir::Files, QDirIterator::Subdirectories);
        while (objects.hasNext()) {
            const QString object = objects.next();
            struct stat ost {};
            if (::lstat(QFile::encodeName(object).constData(), &ost) == 0 && ost.st_ino == st.st_ino)
                QFile::remove(object);
        }
        QFile::remove(shared);
        EXPECT_EQ(::link(QFile::encodeName(writer + "/x86_64/stable/0123abcd/files/payload.bin").constData(),
                         QFile::encodeName(shared).constData()),
                  0);
        Fixture::runtime(user(), kPlatform);
        Fixture::runtime(user(), "org.example.Old/x86_64/1", 65536);
        Fixture::runtime(user(), "org.example.Older/x86_64/2", 32768);
    };
    const struct {
        const char *item;
        QString path;
        QStringList removed;
    } cases[] = {
        {"an application sharing a file", user() + "/app/org.example.Writer", {user() + "/app/org.example.Writer"}},
        {"the other one", user() + "/app/org.example.Reader", {user() + "/app/org.example.Reader"}},
        {"the unused runtimes, together", user() + "/runtime",
         {user() + "/runtime/org.example.Old/x86_64/1", user() + "/runtime/org.example.Older/x86_64/2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        install();
        const std::optional<InstalledItem> item = itemAt(FlatpakInventory::scan(IgnoreStore()), c.path);
        ASSERT_TRUE(item);
        const qint64 before = diskUseOf(user());
        Fixture::uninstall(user(), c.removed);
        EXPECT_EQ(item->primarySize, before - diskUseOf(user()));
        EXPECT_GT(item->primarySize, 0);
    }
}

// A runtime counts as needed the ways flatpak counts it, so that the item
// never offers more than `flatpak uninstall --unused` removes.
TEST_F(FlatpakInventoryTest, RuntimesAreUnusedOnlyWhenNothingNeedsThem)
{
    const struct {
        const char *name;
        QByteArray appExtra;
        QString ref;
        QByteArray runtimeExtra;
        QByteArray pinned; // repo/config's xa.pinned
        bool unused;
    } cases[] = {
        {"no application names it", "", "org.example.Old/x86_64/1", "", "", true},
        {"an application's runtime", "", kPlatform, "", "", false},
        {"another branch of that runtime", "", "org.example.Platform/x86_64/23", "", "", true},
        {"an application's SDK", "", "org.example.Sdk/x86_64/24", "", "", false},
        {"an extension the application declares", "[Extension org.example.Writer.Plugin]\ndirectory=plugins\n",
         "org.example.Writer.Plugin.Spell/x86_64/1", "", "", false},
        {"an extension of the installed application", "", "org.example.Writer.Locale/x86_64/stable",
         "[ExtensionOf]\nref=app/org.example.Writer/x86_64/stable\n", "", false},
        {"an extension of an application that is gone", "", "org.example.Gone.Locale/x86_64/stable",
         "[ExtensionOf]\nref=app/org.example.Gone/x86_64/stable\n", "", true},
        {"an extension of a needed runtime", "", "org.example.Platform.GL.mesa/x86_64/24",
         "[ExtensionOf]\nref=runtime/org.example.Platform/x86_64/24\n", "", false},
        {"pinned by its full ref", "", "org.example.Old/x86_64/1", "", "runtime/org.example.Old/x86_64/1", false},
        {"pinned by a glob", "", "org.example.Old/x86_64/1", "", "runtime/org.example.*//1", false},
        {"another runtime pinned", "", "org.example.Old/x86_64/1", "", "runtime/org.example.Other/x86_64/1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(user()).removeRecursively();
        Fixture::app(user(), "org.example.Writer", "Writer", "", kPlatform, 8192,
                     "[Application]\n" + c.appExtra);
        // The SDK the application was built with is named beside its runtime.
        Fixture::writeFile(user() + "/app/org.example.Writer/x86_64/stable/0123abcd/metadata",
                           "[Application]\nname=org.example.Writer\nruntime=" + kPlatform.toUtf8()
                               + "\nsdk=org.example.Sdk/x86_64/24\n" + c.appExtra);
        Fixture::runtime(user(), kPlatform);
        if (c.ref != kPlatform)
            Fixture::runtime(user(), c.ref, 16384, c.runtimeExtra);
        if (!c.pinned.isEmpty())
            Fixture::writeFile(user() + "/repo/config", "[core]\nrepo_version=1\nxa.pinned=" + c.pinned + ";\n");

        const QStringList unused = unusedRuntimes(FlatpakInventory::scan(IgnoreStore()));
        EXPECT_EQ(unused, c.unused ? QStringList{c.ref} : QStringList());
    }
}

// The used runtime's own SDK is needed as well (flatpak keeps it).
TEST_F(FlatpakInventoryTest, ANeededRuntimeKeepsItsSdk)
{
    Fixture::app(user(), "org.example.Writer", "Writer", "", "org.example.Third/x86_64/1");
    Fixture::runtime(user(), "org.example.Third/x86_64/1", 16384, "sdk=org.example.ThirdSdk/x86_64/1\n");
    Fixture::runtime(user(), "org.example.ThirdSdk/x86_64/1");
    EXPECT_TRUE(unusedRuntimes(FlatpakInventory::scan(IgnoreStore())).isEmpty());
}

TEST_F(FlatpakInventoryTest, AnIgnoredApplicationOrRuntimeFolderIsLeftOut)
{
    const QString writer = Fixture::app(user(), "org.example.Writer", "Writer", "", kPlatform);
    Fixture::runtime(user(), kPlatform);
    Fixture::runtime(user(), "org.example.Old/x86_64/1");
    IgnoreStore ignore;
    ignore.add(writer);
    ignore.add(user() + "/runtime");
    EXPECT_TRUE(FlatpakInventory::scan(ignore).isEmpty());
}

// Hostile installations: links that lead out, a pipe as metadata, ids that
// would change a command. Nothing outside is read, nothing hangs, no
// unchecked id becomes an item.
TEST_F(FlatpakInventoryTest, HostileInstallationsAreReadSafely)
{
    // Outside the installation: a deployment-like tree that must never be read.
    const QString outside = env.path("outside");
    Fixture::deploy(outside, "app", "org.example.Lure", "x86_64", "stable",
                    "[Application]\nname=org.example.Lure\nruntime=org.example.Old/x86_64/1\n", 4096);
    Fixture::writeFile(outside + "/app/org.example.Lure/x86_64/stable/0123abcd/files/share/applications/"
                                 "org.example.Linked.desktop",
                       "[Desktop Entry]\nName=Read from outside\n");

    // "current" pointing out of the installation, and "active" naming a path.
    const QString linked = Fixture::app(user(), "org.example.Linked", "Linked", "", kPlatform);
    Fixture::symlinkAt(linked + "/current", outside + "/app/org.example.Lure/x86_64/stable");
    const QString absolute = Fixture::app(user(), "org.example.Absolute", "Absolute", "", kPlatform);
    Fixture::symlinkAt(absolute + "/x86_64/stable/active", outside + "/app/org.example.Lure/x86_64/stable/0123abcd");
    // An arch folder that is a link out of the installation.
    QDir().mkpath(user() + "/app/org.example.Arch");
    Fixture::symlinkAt(user() + "/app/org.example.Arch/x86_64", outside + "/app/org.example.Lure/x86_64");
    // Ids that no flatpak accepts.
    for (const QString &id : {QStringLiteral("org.example.$(touch pwned)"), QStringLiteral("org.example.a;b"),
                              QStringLiteral("-org.example.Dash"), QStringLiteral("org..example"),
                              QStringLiteral("org.example.x y")})
        Fixture::app(user(), id, "Evil", "", kPlatform);
    Fixture::runtime(user(), kPlatform);
    Fixture::runtime(user(), "org.example.Old/x86_64/1");

    OpenWatch watch(outside);
    const QList<InstalledItem> items = FlatpakInventory::scan(IgnoreStore());
    EXPECT_EQ(watch.openings(), 0);

    // Listed by their folders; a name only where the installation's own
    // deployment gives one (never "Read from outside").
    QStringList listed;
    for (const InstalledItem &item : items)
        listed.append(lastPathComponent(item.id) + "=" + item.displayName);
    EXPECT_EQ(listed, (QStringList{"org.example.Absolute=org.example.Absolute", "org.example.Arch=org.example.Arch",
                                   "org.example.Linked=Linked"}));
    for (const InstalledItem &item : items)
        EXPECT_TRUE(FlatpakInventory::isValidId(*item.bundleId)) << item.id.toStdString();
    // Two applications' needs could not be read: no runtime is called unused.
    EXPECT_FALSE(itemAt(items, user() + "/runtime"));
}

TEST_F(FlatpakInventoryTest, APipeAsMetadataNeitherHangsNorCountsAsRead)
{
    const QString writer = Fixture::app(user(), "org.example.Writer", "Writer", "", kPlatform);
    const QString metadata = writer + "/x86_64/stable/0123abcd/metadata";
    QFile::remove(metadata);
    placeHostileFile(HostileFile::pipe, metadata, 0);
    Fixture::runtime(user(), "org.example.Old/x86_64/1");
    Fixture::writeFile(user() + "/repo/config", "");
    QFile::remove(user() + "/repo/config");
    placeHostileFile(HostileFile::pipe, user() + "/repo/config", 0);

    // A read that waited on a pipe would never return (the test would run
    // into its time-out).
    const QList<InstalledItem> items = FlatpakInventory::scan(IgnoreStore());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().displayName, "Writer");
    EXPECT_EQ(footprintOf(metadata).type, mode_t(S_IFIFO));
}

// One application's metadata (within the read limit) lists a great many
// extension points and needs the last of a chain of runtimes, each needing
// the one before. What is needed is found with work that grows with what the
// files say, not with its square: twice the groups and twice the chain take
// twice the lines read and the needs looked at, counted in one run (no
// clock: a busy or sanitized machine reads as many lines). A stopped
// reading ends within one check of the stop, without calling anything
// unused.
TEST_F(FlatpakInventoryTest, AHostileMetadataFileAndALongChainOfRuntimesAreReadInLinearWorkAndStopWhenAsked)
{
    const auto layOut = [&](int groupCount, int chain) {
        QDir(user()).removeRecursively();
        QByteArray groups;
        for (int i = 0; i < groupCount; ++i)
            groups += "[Extension e" + QByteArray::number(i) + "]\n";
        EXPECT_LT(groups.size() + 256, 4 * 1024 * 1024) << "read in full";
        const auto ref = [](int i) { return QStringLiteral("org.chain.R%1/x86_64/1").arg(i, 3, 10, QLatin1Char('0')); };
        Fixture::app(user(), "org.example.Huge", "Huge", "", ref(chain - 1), 4096, groups);
        for (int i = 0; i < chain; ++i)
            Fixture::runtime(user(), ref(i), 4096, i > 0 ? "sdk=" + ref(i - 1).toUtf8() + "\n" : QByteArray());
        Fixture::runtime(user(), "org.example.Old/x86_64/1", 4096);
        return qint64(groupCount) + chain; // the groups and runtimes the files name
    };

    const qint64 named = layOut(50'000, 30);
    FlatpakInventory::ReadingWork work;
    EXPECT_EQ(unusedRuntimes(FlatpakInventory::scan(IgnoreStore(), CancelToken::never(), &work)),
              QStringList{"org.example.Old/x86_64/1"});
    const qint64 twiceNamed = layOut(100'000, 60);
    FlatpakInventory::ReadingWork twice;
    EXPECT_EQ(unusedRuntimes(FlatpakInventory::scan(IgnoreStore(), CancelToken::never(), &twice)),
              QStringList{"org.example.Old/x86_64/1"});
    // Each file is read a few times at most, each need looked at a few times.
    EXPECT_LE(work.linesRead, 3 * named);
    EXPECT_LE(work.needsLookedAt, 3 * named);
    EXPECT_LE(double(twice.linesRead) / double(work.linesRead), 2.1);
    EXPECT_LE(double(twice.needsLookedAt) / double(work.needsLookedAt), 2.1);
    EXPECT_GE(twiceNamed, 2 * named);

    // Stopped once a thousand needs were looked at: a few thousand more at
    // most (the reading looks at the stop every 4096 groups), nothing unused.
    const CancelToken stop;
    FlatpakInventory::ReadingWork stopped;
    qint64 atStop = -1;
    stopped.progress = [&](const FlatpakInventory::ReadingWork &now) {
        if (atStop < 0 && now.needsLookedAt >= 1000) {
            atStop = now.needsLookedAt;
            stop.cancel();
        }
    };
    EXPECT_TRUE(unusedRuntimes(FlatpakInventory::scan(IgnoreStore(), stop, &stopped)).isEmpty());
    ASSERT_GE(atStop, 1000);
    EXPECT_LE(stopped.needsLookedAt - atStop, 4096);
    EXPECT_FALSE(itemAt(FlatpakInventory::scan(IgnoreStore(), stop), user() + "/runtime"));

    // Asked to stop before it starts: no line is read.
    FlatpakInventory::ReadingWork none;
    FlatpakInventory::scan(IgnoreStore(), stop, &none);
    EXPECT_EQ(none.linesRead, 0);
}

TEST_F(FlatpakInventoryTest, IdsAndRefPartsAreCheckedAsFlatpakChecksThem)
{
    const struct {
        QString id;
        bool valid;
    } ids[] = {
        {"org.gnome.Calculator", true},   {"com.example.App_2", true},  {"org.example.my-app", true},
        {"org.example.7zip", true},       {"org.example", false},       {"org.7example.App", false},
        {"org.my-example.App", false},    {"org..App", false},          {"org.example.", false},
        {".org.example.App", false},      {"org/example/App", false},   {"org.example.A;B", false},
        {"org.example.$(id)", false},     {"org.example.A B", false},   {"org.example.A\nB", false},
        {QString(256, 'a') + ".b.c", false},
    };
    for (const auto &c : ids)
        EXPECT_EQ(FlatpakInventory::isValidId(c.id), c.valid) << c.id.toStdString();

    for (const QString &part : {QStringLiteral("x86_64"), QStringLiteral("stable"), QStringLiteral("24.08"),
                                QStringLiteral("0123abcd")})
        EXPECT_TRUE(FlatpakInventory::isValidRefPart(part)) << part.toStdString();
    for (const QString &part : {QString(), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("-x"),
                                QStringLiteral("a/b"), QStringLiteral("/etc"), QStringLiteral("a b")})
        EXPECT_FALSE(FlatpakInventory::isValidRefPart(part)) << part.toStdString();
}

TEST_F(FlatpakInventoryTest, VersionsComeFromTheFirstRelease)
{
    EXPECT_EQ(FlatpakInventory::metainfoVersion("<releases>\n  <release date='2024' version='3.0.1'/>\n"
                                                "  <release version=\"2.0\"/></releases>"),
              "3.0.1");
    EXPECT_EQ(FlatpakInventory::metainfoVersion("<component><name>No releases</name></component>"), std::nullopt);
    EXPECT_EQ(FlatpakInventory::metainfoVersion("<release version=\"\"/>"), std::nullopt);
}

// The whole Installed scan lists them beside the bundles.
TEST_F(FlatpakInventoryTest, TheInstalledScanListsFlatpakApplications)
{
    SystemPaths::setRoot(env.path("root"));
    SystemPaths::setLocation(SystemPaths::FlatpakSystem, env.path("var-lib-flatpak"));
    const QString writer = Fixture::app(user(), "org.example.Writer", "Writer", "", kPlatform);
    InstalledSources none;
    const QList<InstalledItem> items = InstalledInventory::scan(IgnoreStore(), {}, CancelToken::never(), none);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().id, writer);
}

} // namespace
