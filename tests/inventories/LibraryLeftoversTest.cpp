// Leftovers under ~/Library found by name, and uninstallers beside and inside
// an application bundle.
#include "InstalledFixture.h"

#include "inventories/InstalledInventory.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace InstalledInventory;

class LibraryLeftoversTest : public InstalledTest {
protected:
    // Builds the entry a search should return. The path is standardized, since AssociatedPath is
    // compared as a whole and another spelling of the same path would differ.
    AssociatedPath expected(const QString &relative, qint64 size, AssociatedKind kind)
    {
        const QString path = standardizePath(library(relative));
        return AssociatedPath{path, path, size, kind};
    }
    // Cuts off the Library folder and its slash, so results read like "Caches/Foo". The order is
    // kept and therefore checked too.
    QStringList paths(const QList<AssociatedPath> &found)
    {
        QStringList out;
        for (const AssociatedPath &p : found)
            out.append(p.path.mid(library(QString()).size()));
        return out;
    }
};

// The name itself comes first, then the name without ".app" in any case, then that form without
// spaces. A form seen before is not repeated, so "Foo" gives one. In "My.app Tool.App" both
// endings go, leaving "My Tool" and "MyTool". A single space would leave empty forms, which are
// dropped, and an empty name gives none at all.
TEST(NameVariants, FormsInFirstSeenOrder)
{
    const struct {
        QString name;
        QStringList forms;
    } cases[] = {
        {"Visual Studio Code", {"Visual Studio Code", "VisualStudioCode"}},
        {"Foo.APP", {"Foo.APP", "Foo"}},
        {"Foo", {"Foo"}},
        {"My.app Tool.App", {"My.app Tool.App", "My Tool", "MyTool"}},
        {" ", {" "}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nameVariants(c.name), c.forms) << c.name.toStdString();
}

TEST_F(LibraryLeftoversTest, FindsLeftoversOfEveryKindLargestFirst)
{
    // The sizes fall in steps of 4096 from 40960 to 12288, one for each kind of place. The order
    // expected below is thus fixed by size alone and not by the order of the search.
    const qint64 support = leftover("Application Support/Visual Studio Code/", 40960);
    const qint64 caches = leftover("Caches/VisualStudioCode/", 36864);
    const qint64 logs = leftover("Logs/Code", 32768);
    const qint64 idCaches = leftover("Caches/com.microsoft.VSCode/", 28672);
    const qint64 prefs = leftover("Preferences/com.microsoft.VSCode.plist", 24576);
    const qint64 container = leftover("Containers/com.microsoft.VSCode/", 20480);
    const qint64 saved = leftover("Saved Application State/com.microsoft.VSCode.savedState/", 16384);
    // The identifier is found behind a prefix and in different case, so group containers are
    // matched by the end of their name.
    const qint64 group = leftover("Group Containers/UBF8T346G9.COM.microsoft.vscode/", 12288);
    writeAt(library("LaunchAgents/com.microsoft.VSCode.ShipIt.plist"), xmlPlist({{"Label", "x"}}));
    // The file name gives nothing away. The match comes from the word "code" in the Label, which
    // also means that the file has to be read, here in the binary form of a property list.
    writeAt(library("LaunchAgents/helper.plist"), binaryPlist({{"Label", "org.vendor.code.helper"}}));
    writeAt(library("LaunchDaemons/unrelated.plist"), xmlPlist({{"Label", "org.other.daemon"}}));
    // Nothing to give back: an empty folder, a zero-length file.
    QDir().mkpath(library("Application Support/Code"));
    writeAt(library("Logs/VisualStudioCode"), QByteArray());

    // The third argument adds further names for the same application. "Logs/Code" is found through
    // it, as neither the name nor the identifier gives "Code".
    const QList<AssociatedPath> found =
        associatedLibraryFiles("Visual Studio Code", QStringLiteral("com.microsoft.VSCode"), {"Code"});

    const qint64 agent = allocatedBytesOf(library("LaunchAgents/com.microsoft.VSCode.ShipIt.plist"));
    const qint64 helper = allocatedBytesOf(library("LaunchAgents/helper.plist"));
    // Eight leftovers and two launch jobs. Neither the empty folder, the zero-length file nor the
    // unrelated daemon is among them.
    ASSERT_EQ(found.size(), 10) << paths(found).join(", ").toStdString();
    EXPECT_EQ(found.mid(0, 8), (QList<AssociatedPath>{
                                   expected("Application Support/Visual Studio Code", support, AssociatedKind::appSupport),
                                   expected("Caches/VisualStudioCode", caches, AssociatedKind::caches),
                                   expected("Logs/Code", logs, AssociatedKind::logs),
                                   expected("Caches/com.microsoft.VSCode", idCaches, AssociatedKind::caches),
                                   expected("Preferences/com.microsoft.VSCode.plist", prefs, AssociatedKind::preferences),
                                   expected("Containers/com.microsoft.VSCode", container, AssociatedKind::containers),
                                   expected("Saved Application State/com.microsoft.VSCode.savedState", saved,
                                            AssociatedKind::savedState),
                                   expected("Group Containers/UBF8T346G9.COM.microsoft.vscode", group,
                                            AssociatedKind::groupContainers),
                               }));
    // The two launch jobs are the same size: the one tried first comes first.
    EXPECT_EQ(found.mid(8), (QList<AssociatedPath>{
                                expected("LaunchAgents/com.microsoft.VSCode.ShipIt.plist", agent, AssociatedKind::other),
                                expected("LaunchAgents/helper.plist", helper, AssociatedKind::other),
                            }));
}

// Preferences, Containers and Group Containers are looked up by identifier only. Three of the five
// entries are therefore not returned, although each carries the name Foo.
TEST_F(LibraryLeftoversTest, WithoutAnIdentifierOnlyNameFoldersAndLaunchJobsAreSearched)
{
    leftover("Preferences/Foo.plist", 4096);
    leftover("Containers/Foo/", 4096);
    leftover("Group Containers/group.Foo/", 4096);
    leftover("Caches/Foo/", 4096);
    writeAt(library("LaunchDaemons/com.foo.daemon.plist"), xmlPlist({{"Label", "com.foo.daemon"}}));

    EXPECT_EQ(paths(associatedLibraryFiles("Foo", std::nullopt, {})),
              (QStringList{"Caches/Foo", "LaunchDaemons/com.foo.daemon.plist"}));
}

// Name and identifier both lead to the same folder. It must not be counted twice, and the kind
// comes from its place in Application Support.
TEST_F(LibraryLeftoversTest, AFormEqualToTheIdentifierIsListedOnceAsApplicationSupport)
{
    leftover("Application Support/com.foo.bar/", 4096);
    const QList<AssociatedPath> found = associatedLibraryFiles("com.foo.bar", QStringLiteral("com.foo.bar"), {});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().kind, AssociatedKind::appSupport);
}

// Names and identifiers come from bundles someone else wrote; none may make
// a Library folder itself, the Library or the home folder a leftover.
TEST_F(LibraryLeftoversTest, NamesAndIdentifiersThatLeaveTheirFolderAreNotUsed)
{
    // These are what a careless join would reach. "../.." leads from Caches up to the home folder,
    // "." with ".plist" appended is the file "..plist", and "a/b" is the nested folder. "Other"
    // would match if the line break or the tab at the end of a name were trimmed away.
    leftover("Application Support/Other/", 4096);
    leftover("Caches/Other/", 4096);
    leftover("Group Containers/group.other/", 4096);
    leftover("Preferences/..plist", 4096);
    leftover("Application Support/a/b/", 4096);
    writeAt(env.home() + "/document", QByteArray(4096, 'd'));
    const struct {
        QString name;
        std::optional<QString> id;
    } cases[] = {
        {"Foo", QStringLiteral("../..")},
        {"Foo", QStringLiteral("..")},
        {"Foo", QStringLiteral(".")},
        {"Foo", QStringLiteral("")},
        {"Foo", QStringLiteral("a/b")},
        {"Foo", QStringLiteral("Other\n")},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"a/b", std::nullopt},
        {"Other\t", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(paths(associatedLibraryFiles(c.name, c.id, {})), QStringList())
            << c.name.toStdString() << " / " << c.id.value_or("none").toStdString();
    }
}

// A name has to fill a whole token of the file name or the Label: "foo" matches in
// "vendor.foo-helper" but not in "foofighters" or "barfoo". "Foo Bar" matches through its form
// without the space. "R" and "Go" are too short to be used, even where the token is equal. Case is
// ignored in the name but not in the ".plist" ending.
TEST_F(LibraryLeftoversTest, LaunchJobsMatchWholeTokensOfThreeOrMoreCharacters)
{
    const struct {
        QString name;
        QString file;
        QString label;
        bool matched;
    } cases[] = {
        {"Foo", "com.foo.agent.plist", "", true},
        {"Foo", "FOO.plist", "", true},
        {"Foo", "helper.plist", "com.vendor.foo-helper", true},
        {"Foo Bar", "foobar_daemon.plist", "", true},
        {"Foo", "com.foofighters.agent.plist", "", false},
        {"Foo", "com.vendor.agent.plist", "barfoo", false},
        {"R", "org.r-project.agent.plist", "", false},
        {"Go", "com.go.agent.plist", "go", false},
        {"Foo", "com.foo.agent.PLIST", "", false},
    };
    for (const auto &c : cases) {
        // Removes the file of the previous case, which could otherwise match again and hide a
        // miss.
        QDir(library("LaunchAgents")).removeRecursively();
        writeAt(library("LaunchAgents/" + c.file), xmlPlist({{"Label", c.label}}));
        const QStringList expected = c.matched ? QStringList{"LaunchAgents/" + c.file} : QStringList();
        EXPECT_EQ(paths(associatedLibraryFiles(c.name, std::nullopt, {})), expected) << c.file.toStdString();
    }
}

// Measuring a folder takes a walk that can be stopped, and a size cut short would be wrong, so the
// folder is left out. The preferences file is still listed with the same cancelled token.
TEST_F(LibraryLeftoversTest, ACutMeasurementLeavesTheFolderOutAndALinkIsNotFollowed)
{
    leftover("Caches/Foo/", 8192);
    leftover("Preferences/com.foo.plist", 4096);
    CancelToken cancel;
    cancel.cancel();
    EXPECT_EQ(paths(associatedLibraryFiles("Foo", QStringLiteral("com.foo"), {}, cancel)),
              QStringList{"Preferences/com.foo.plist"});

    // A leftover that is a link to a large folder does not count that folder.
    writeAt(env.home() + "/big/blob", QByteArray(409600, 'b'));
    QDir().mkpath(library("Application Support"));
    ASSERT_TRUE(QFile::link(env.home() + "/big", library("Application Support/Linked")));
    // Holds whether or not the link itself is listed. What it rules out is a size that includes
    // the 409600 bytes behind the link.
    for (const AssociatedPath &found : associatedLibraryFiles("Linked", std::nullopt, {}))
        EXPECT_LT(found.size, 409600);
}

// ---- uninstallers ----

class UninstallersTest : public InstalledTest {
protected:
    // Puts the kind before the label, so one comparison covers how an uninstaller is opened and
    // what the user reads.
    QStringList labels(const QList<Uninstaller> &found)
    {
        QStringList out;
        for (const Uninstaller &u : found)
            out.append(rawValue(u.kind) + " " + u.label);
        return out;
    }
};

// Five of the seven bundles must stay out: one names another application, one names none, one is
// hidden, one ends in ".APP" and one is called a remover. The name itself is matched in any case,
// as in "Uninstall FOO".
TEST_F(UninstallersTest, BesideTheBundleOnlyUninstallersThatNameTheApplication)
{
    const QString foo = makeBundle(systemApps(), "Foo.app");
    for (const QString name : {"Foo Uninstaller.app", "Uninstall FOO.app", "Bar Uninstaller.app", "Uninstaller.app",
                               ".Foo Uninstall.app", "Foo Uninstaller.APP", "Foo Remover.app"})
        makeBundle(systemApps(), name);

    const QList<Uninstaller> found = findUninstallers(foo, {"Foo"});
    EXPECT_EQ(labels(found), (QStringList{"bundle Open Foo Uninstaller", "bundle Open Uninstall FOO"}));
    EXPECT_EQ(found.first().id, "bundle:" + systemApps() + "/Foo Uninstaller.app");
    EXPECT_EQ(found.first().pathOrToken, systemApps() + "/Foo Uninstaller.app");

    // A one-letter name does not find itself inside the word "Uninstaller".
    const QString r = makeBundle(systemApps(), "R.app");
    // The name is looked for in what remains without the uninstall word. "Bar" still has an "r"
    // there, while "Foo" and "FOO" have none.
    EXPECT_EQ(labels(findUninstallers(r, {"R"})), QStringList{"bundle Open Bar Uninstaller"});
    // An uninstaller application never lists itself.
    const QString self = standardizePath(systemApps() + "/Foo Uninstaller.app");
    // Its own file would match both names given here, so it has to be left out by its path.
    EXPECT_EQ(labels(findUninstallers(self, {"Foo Uninstaller", "Foo"})), QStringList{"bundle Open Uninstall FOO"});
}

// Inside a bundle the application's name is not required. The file name must speak of uninstalling
// and have a fitting extension or none: "uninstall.txt", the hidden script and "readme.sh" fail.
TEST_F(UninstallersTest, InsideTheBundleByExtension)
{
    const QString foo = makeBundle(homeApps(), "Foo.app");
    const QString resources = foo + "/Contents/Resources/";
    for (const QString name : {"Uninstall.sh", "uninstall.command", "uninstall", "uninstall.txt", "UNINSTALL.COMMAND",
                               ".uninstall.sh", "Uninstall Helper.tool", "readme.sh"})
        writeAt(resources + name, "#!/bin/sh\n");
    makeBundle(resources, "Uninstaller.app");

    // Sorted by character code, so capitals come before small letters, and a space before a dot
    // before a letter. "UNINSTALL.COMMAND" shows that the extension is accepted in capitals here.
    // Labels keep the extension, unlike those of bundles found beside the application.
    EXPECT_EQ(labels(findUninstallers(foo, {"Foo"})), (QStringList{
                                                          "script Open UNINSTALL.COMMAND",
                                                          "script Open Uninstall Helper.tool",
                                                          "script Open Uninstall.sh",
                                                          "bundle Open Uninstaller.app",
                                                          "script Open uninstall",
                                                          "script Open uninstall.command",
                                                      }));
}

} // namespace
