// A developer's home with working pyenv, rustup and Cargo, as the window shows
// it: nothing inside their folders is offered for the Trash, dated idle or
// called personal or worth reclaiming in the space map, and every version a
// project, rustup's directory override or a global default uses is blocked
// in Version managers.
#include "inventories/SpaceMapInventory.h"
#include "inventories/ToolInventory.h"
#include "model/ToolRemoval.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"
#include "views/panes/spaceMap/SpaceFolderPresenter.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/panes/tools/ToolEntryPresenter.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The used-space figure given to both presenters.
constexpr qint64 kUsed = 1'000'000'000;
// These names serve both as toolchain folders and as values in rustup's settings, so the two have
// to match exactly.
const QString kNightly = QStringLiteral("nightly-x86_64-unknown-linux-gnu");
const QString kStable = QStringLiteral("stable-x86_64-unknown-linux-gnu");

// Each test gets a freshly built home on disk, which the inventories then read as they would a
// real one.
class ToolsInUseTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Only the fixture's programs count, whatever this session's PATH has.
        qputenv("PATH", QFile::encodeName(env.binFolder()));
        // The system root and the which and env tools are replaced as well, so a lookup cannot
        // reach the programs of the machine that runs the test.
        SystemPaths::setRoot(env.path("sys"));
        SystemPaths::setTool(SystemPaths::Which, FakeTool::create(env.path("fakes"), "which", {"", "", 1}));
        SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("fakes"), "env", {"", "", 1}));

        // pyenv with three Pythons (3.11.7 its global default), python-build
        // and the git checkout `pyenv update` pulls into.
        program(".pyenv/bin/pyenv");
        program(".pyenv/libexec/pyenv");
        // Each version is in use by one route only: 3.11.7 through pyenv's global version file,
        // the other two through the .python-version in code/web.
        for (const char *version : {"3.9.18", "3.10.13", "3.11.7"}) {
            env.makeFile(QString("home/.pyenv/versions/%1/bin/python3").arg(version), 8192);
            env.makeFile(QString("home/.pyenv/versions/%1/lib/libpython3.so").arg(version), 16384);
        }
        program(".pyenv/plugins/python-build/bin/python-build");
        env.makeFile("home/.pyenv/.git/objects/pack/pack-1.pack", 16384);
        env.writeText("home/.pyenv/version", "3.11.7\n");
        // rustup's programs in Cargo's folder, stable by default, nightly set
        // for ~/code/api with `rustup override set nightly`.
        for (const char *name : {"rustup", "cargo", "rustc"})
            program(QString(".cargo/bin/") + name);
        env.makeFile("home/.cargo/registry/cache/index.crates.io/serde-1.0.200.crate", 8192);
        for (const QString &toolchain : {kStable, kNightly}) {
            env.makeFile("home/.rustup/toolchains/" + toolchain + "/bin/rustc", 8192);
            env.makeFile("home/.rustup/toolchains/" + toolchain + "/lib/librustc_driver.so", 16384);
        }
        // The override's key is the absolute path of code/api, which depends on the temporary home
        // and so has to be put together at run time.
        env.writeText("home/.rustup/settings.toml",
                      "version = \"12\"\ndefault_toolchain = \"" + kStable.toUtf8() + "\"\nprofile = \"default\"\n\n"
                      "[overrides]\n\"" + home("code/api").toUtf8() + "\" = \"" + kNightly.toUtf8() + "\"\n");
        // This manifest names no toolchain, so the nightly pin expected for api can come only from
        // the override above.
        env.writeText("home/code/api/Cargo.toml", "[package]\nname = \"api\"\n");
        // `pyenv local 3.10.13 3.9.18`
        env.writeText("home/code/web/.python-version", "3.10.13\n3.9.18\n");
        // Nothing in the home changed for seven months.
        const qint64 seconds = QDateTime::currentDateTime().addDays(-210).toSecsSinceEpoch();
        // The Hidden flag is needed: the tools' folders start with a dot and would otherwise be
        // skipped and stay fresh.
        QDirIterator it(env.home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Setting an entry's times leaves its parent's modification time alone, so folders
            // visited before their contents keep the old date. A link would be dated itself, not
            // its target.
            const timespec times[2] = {{seconds, 0}, {seconds, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), times, AT_SYMLINK_NOFOLLOW);
        }
    }

    QString home(const QString &relative) const { return env.home() + "/" + relative; }
    // Writes a script that only exits with 0 and gives its owner the right to execute it, so it
    // passes for an installed program.
    void program(const QString &relative)
    {
        QFile::setPermissions(env.writeText("home/" + relative, "#!/bin/sh\nexit 0\n"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The name is the last path component and becomes the label of the project's pins, as in "web:
    // python 3.10.13".
    static Project project(const QString &path)
    {
        Project p;
        p.id = p.rootPath = path;
        p.name = lastPathComponent(path);
        return p;
    }
};

} // namespace

TEST_F(ToolsInUseTest, NothingInsideAWorkingToolsFolderIsOfferedDatedOrCalledPersonal)
{
    using namespace SpaceFolderPresenter;
    const QDateTime now = QDateTime::currentDateTime();
    // Collects every visited path. The checks sit inside the loop, so an empty listing would pass
    // unnoticed without the comparison after the walk.
    QStringList seen;
    // Every folder and file, as "Browse all contents" lists them level by level.
    std::function<void(const QString &)> visit = [&](const QString &folder) {
        for (const SpaceBucket &bucket : SpaceMapInventory::browseFolder(folder, 0).buckets) {
            // The extra 1 skips the slash after the home, leaving paths such as ".cargo/bin".
            const QString relative = bucket.path.mid(env.home().size() + 1);
            SCOPED_TRACE(relative.toStdString());
            seen.append(relative);
            EXPECT_EQ(bucket.guidance, SpaceGuidance::leaveAlone) << bucket.reason.toStdString();
            // The files are 210 days old on disk, yet the bucket must carry no date, which leaves
            // nothing to call idle.
            EXPECT_FALSE(bucket.lastModified);

            const SpaceMapPresenter::BucketRow row = SpaceMapPresenter::bucketRow(bucket, kUsed, true, true);
            EXPECT_EQ(row.chipText, "Protected");
            EXPECT_FALSE(row.idleLabel);

            // The same bucket goes through the detail presenter too, since the row and the detail
            // work out their chips and actions separately.
            Inputs in;
            in.bucket = bucket;
            in.usedBytes = kUsed;
            in.now = now;
            const Detail d = build(in);
            EXPECT_FALSE(d.actions.showTrash);
            EXPECT_FALSE(d.actions.showBestList);
            EXPECT_EQ(d.hero.chip, "Protected");
            EXPECT_EQ(d.guidance.title, "Protected");
            // Other kinds of box are allowed; only those that speak of idle or wasteful contents
            // are ruled out.
            for (const Box &box : d.boxes) {
                EXPECT_NE(box.kind, Box::Kind::idleTrees);
                EXPECT_NE(box.kind, Box::Kind::matchedWaste);
            }
            // Files are checked like folders, but only folders are descended into.
            if (QFileInfo(bucket.path).isDir())
                visit(bucket.path);
        }
    };
    for (const char *folder : {".pyenv", ".rustup", ".cargo"})
        visit(home(folder));

    // A sample that proves the walk's reach: a single file, the hidden .git, a plugin, and a
    // folder inside a toolchain.
    const QStringList expectedFolders{".cargo/bin",
                                      ".cargo/bin/rustup",
                                      ".cargo/registry",
                                      ".rustup/toolchains",
                                      ".rustup/toolchains/" + kNightly,
                                      ".rustup/toolchains/" + kNightly + "/lib",
                                      ".pyenv/versions/3.10.13",
                                      ".pyenv/plugins/python-build",
                                      ".pyenv/.git"};
    for (const QString &expected : expectedFolders)
        EXPECT_TRUE(seen.contains(expected)) << expected.toStdString();

    // A version's folder says where its removal lives.
    const SpaceMapInventory::Context context(env.home());
    for (const QString &version : QStringList{".pyenv/versions/3.10.13", ".rustup/toolchains/" + kNightly}) {
        // Asked for directly, because the hint is read from the folder's meta and not from the
        // buckets walked above.
        const SpaceMapInventory::Meta meta = SpaceMapInventory::meta(home(version), lastPathComponent(version), context);
        ASSERT_TRUE(meta.hint);
        EXPECT_TRUE(meta.hint->startsWith("Remove it in Version managers")) << meta.hint->toStdString();
    }
    // The homes themselves are kept whole.
    for (const char *folder : {".pyenv", ".rustup", ".cargo"})
        EXPECT_EQ(SpaceMapInventory::meta(home(folder), folder, context).guidance, SpaceGuidance::leaveAlone) << folder;
}

TEST_F(ToolsInUseTest, EveryVersionInUseIsBlockedInVersionManagers)
{
    using namespace ToolEntryPresenter;
    // Only the two projects are passed in; the global defaults and the override have to be found
    // in the home's own files.
    const ToolInventoryReport report
        = ToolInventory::buildReport({project(home("code/api")), project(home("code/web"))});
    QStringList blocked, pins;
    for (const ToolInventoryEntry &entry : report.entries) {
        const DetailPlan plan = detail(entry, EntryFacts::of(entry));
        for (const RuntimePlan &line : plan.runtimes)
            if (line.blocked)
                blocked.append(line.title);
        for (const PinLine &pin : plan.pins)
            pins.append(pin.label + " (" + pin.evidence + ")");
    }
    // Sorted, so the order of the runtimes within an entry does not matter here. The sort is by
    // text, which puts 3.9.18 after 3.11.7. The pins are left as they come, with Python's before
    // Rust's.
    blocked.sort();
    EXPECT_EQ(blocked, QStringList({"python 3.10.13", "python 3.11.7", "python 3.9.18", "rust " + kNightly,
                                    "rust " + kStable}));
    // Five versions are blocked but only three have a pin: 3.11.7 and stable are held as global
    // defaults, and no project names them.
    EXPECT_EQ(pins, QStringList({"web: python 3.10.13 (.python-version)", "web: python 3.9.18 (.python-version)",
                                 "api: rust " + kNightly + " (rustup override)"}));

    // The Trash refuses them however they are asked for.
    for (const QString &folder : QStringList{".rustup/toolchains/" + kNightly + "/lib", ".pyenv/versions/3.9.18",
                                             ".pyenv/versions/3.10.13"})
        EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({home(folder)}, report.entries).size(), 1) << folder.toStdString();
    // Asking for the parent folder meets all three Pythons below it, one block each. The loop
    // above covers the other direction, where a toolchain's lib folder is enough to block that
    // toolchain once.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({home(".pyenv/versions")}, report.entries).size(), 3);
}
