// What the Trash guard would refuse is known when the item is shown, for
// every refusal it knows: asked through TrashRefusals::judge, and seen in a
// finding's detail, which then has no Trash control and says in its "how to
// reclaim" box why the item stays and what to do instead (never the
// finding's own advice to move it). The user's ordinary files beside them
// are still offered.
#include "platform/Accounts.h"
#include "platform/AppPaths.h"
#include "reclaim/TrashMounts.h"
#include "reclaim/TrashRefusals.h"
#include "platform/SystemFolders.h"
#include "support/PackageDatabaseFixture.h"
#include "support/SmallFileSystem.h"
#include "views/panes/findings/FindingsDetailPane.h"
#include "views/panes/unused/UnusedCommands.h"
#include "views/panes/unused/UnusedDetail.h"
#include "views/shared/FindingDetailView.h"
#include "views/shared/FindingRowPresenter.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/TrashRefusalWatch.h"

#include <QLabel>
#include <QTimeZone>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Owner of the things that must not be the user's. The expected texts call it "nobody", so the
// system's accounts have to give this id that name.
constexpr uid_t kNobody = 65534;

// Folders of the test on disks of their own: each is a mount point, with a
// device of its own below it.
class Disks : public TrashMounts {
public:
    QStringList roots;
    // A path at or below a root gets a device made from the root's index, 0xD15C for the first and
    // 0xD15D for the second; any other path keeps the device passed in. The added "/" keeps "data"
    // from matching "database". The first match wins, so a root inside another would have to stand
    // before it.
    quint64 deviceFrom(const QString &path, quint64 device) const override
    {
        for (qsizetype i = 0; i < roots.size(); ++i)
            if (path == roots.at(i) || path.startsWith(roots.at(i) + "/"))
                return 0xD15C + i;
        return device;
    }
    // The real mount points stay in the list, since one case mounts a real file system.
    QStringList mountPoints() const override { return TrashMounts::mountPoints() + roots; }
};

// An item and the answer expected for it. Only an empty reasonEnd marks an item that may go:
// instead and command can be empty for a refusal too, as they are for a system folder.
struct Case {
    QString name;
    QString path;
    // The end of the guard's reason ("" for what may go) and what to do instead.
    QString reasonEnd;
    QString instead;
    QString command;
};

class TrashGuardUpFrontTest : public MainWindowTestBase {
protected:
    void SetUp() override
    {
        MainWindowTestBase::SetUp();
        SystemFolders::setRunsAsRootForTesting(false); // a desktop user, whatever account runs the tests
        fs = std::make_unique<PackageDatabaseFixture>(env);
        fs->install("base-files", {"/opt/"});
        fs->install("tool-data", {"/usr/share/tool/data.bin"});
        // The guard is given the address of the member, so the roots that lay() sets later count
        // without another call.
        TrashMounts::setSharedForTesting(&disks);
    }
    void TearDown() override
    {
        // The window goes first, while the disks and folders it may look at are still in place.
        window.reset();
        TrashMounts::setSharedForTesting(nullptr);
        SystemFolders::setRunsAsRootForTesting(std::nullopt);
        // A folder at 0555 would keep an ordinary account from deleting what is in it, so write
        // permission comes back before the test's files are cleared away.
        for (const QString &folder : locked)
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        readOnly.reset();
        MainWindowTestBase::TearDown();
        fs.reset();
    }

    QString home(const QString &relative) const { return env.home() + "/" + relative; }
    // Remembers the folder so that TearDown can open it again. A failed ASSERT leaves only this
    // function, so lay() goes on and the test has to look for the failure itself.
    void chmodTo(const QString &path, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        locked.append(path);
    }
    // Asks for the real account, not the one the guard is told to assume: giving files to another
    // account needs real rights.
    static bool root() { return ::geteuid() == 0; }

    // Every case, laid out; those that need another account only as root.
    QList<Case> lay()
    {
        QList<Case> cases;
        const QString mine = env.makeFile("home/Downloads/notes.txt", 4096);
        cases.append({"an ordinary file of the user's", mine, {}, {}, {}});

        // A folder of the user's closed for writing: nothing in it can leave.
        const QString inLocked = env.makeFile("home/Documents/locked/report.pdf", 4096);
        // Closed after the report is in place, since an ordinary account could not create a file
        // in it afterwards. The report itself stays writable; what stops the move is that taking a
        // name out of a folder writes to that folder.
        chmodTo(home("Documents/locked"), 0555);
        cases.append({"a file in the user's folder closed for writing", inLocked,
                      "it is in a folder you may not change (\u201c~/Documents/locked\u201d, owned by "
                          + Accounts::name(::geteuid()) + ").",
                      "That folder is yours but closed for writing: allow it first (chmod u+w "
                      "\u201c~/Documents/locked\u201d), then move the item.",
                      {}});
        // A folder without write permission of its own, as a Go module cache
        // keeps its modules: its move would have to rewrite its link to its
        // parent.
        const QString module = env.makeFolder("home/go/pkg/mod/example.com/lib@v1.0.0");
        env.makeFile("home/go/pkg/mod/example.com/lib@v1.0.0/lib.go", 4096);
        // Here the parent stays writable and the folder to be moved is the closed one, the reverse
        // of the case above, so the reason and the advice name the item itself.
        chmodTo(module, 0555);
        cases.append({"a folder without write permission of its own", module,
                      "it is a folder without write permission for you.",
                      "Allow writing to it first (chmod u+w \u201c~/go/pkg/mod/example.com/lib@v1.0.0\u201d), then "
                      "move it.",
                      {}});

        // Disks mounted in the home folder.
        const QString data = env.makeFolder("home/data");
        env.makeFile("home/data/projects/readme.md", 4096);
        const QString stuff = env.makeFolder("home/stuff");
        env.makeFile("home/stuff/disk/image.iso", 4096);
        // From here on data is on device 0xD15C and stuff/disk on 0xD15D, while stuff keeps the
        // home's device. That makes stuff a folder that is no mount point but holds one.
        disks.roots = {data, home("stuff/disk")};
        cases.append({"a mount point", data, "it is a mount point.",
                      "Another disk is mounted here: open it to remove what you no longer need inside it, or "
                      "unmount the disk.",
                      {}});
        cases.append({"a folder another disk is mounted inside", stuff,
                      "it is a folder another disk is mounted inside (\u201c~/stuff/disk\u201d).",
                      "Another disk is mounted inside it: unmount that disk first, or remove what you no longer "
                      "need from this folder item by item.",
                      {}});
        // Being on another disk is no reason to refuse: the file shares its device with the folder
        // it is in, and it is not the mount point itself.
        cases.append({"the user's file on that disk", home("data/projects/readme.md"), {}, {}, {}});

        // The system's places and what they hold.
        cases.append({"a system folder", fs->at("/opt"), "it is a system folder.", {}, {}});
        cases.append({"a file the package manager installed", fs->at("/usr/share/tool/data.bin"),
                      "it is installed by the system's package manager (tool-data).",
                      "Installed by the system\u2019s package manager \u2014 remove it with:",
                      "sudo apt remove tool-data"});
        // Places that are never moved.
        cases.append({"the home folder", env.home(), "it is your home folder or a folder that holds it.", {}, {}});
        // The Trash may not be there yet in a new test home; mkpath also succeeds when the folder
        // exists.
        QDir().mkpath(AppPaths::trashFilesFolder());
        cases.append({"the Trash", AppPaths::trashFolder(), "it is the Trash, inside it or a folder that holds it.", {},
                      {}});
        QDir().mkpath(AppPaths::applicationDataFolder());
        cases.append({"Sweepstead's data folder", AppPaths::applicationDataFolder(),
                      "it is Sweepstead's own data folder, inside it or a folder that holds it.", {}, {}});

        // A disk mounted read-only (a real one: root only).
        readOnly = std::make_unique<SmallFileSystem>(env.path("readonly"), 64 * 4096);
        // Where the file system could not be mounted the case is left out, not failed.
        if (readOnly->mounted()) {
            const QString photo = env.makeFile("readonly/photo.jpg", 4096);
            // MS_REMOUNT changes the flags of the mount already there, so no source or type is
            // given. The photo is written before this, as nothing can be created on the disk
            // afterwards. If the remount is refused, this case is left out as well.
            if (::mount(nullptr, QFile::encodeName(env.path("readonly")).constData(), nullptr,
                        MS_REMOUNT | MS_RDONLY, nullptr)
                == 0)
                cases.append({"a file on a disk mounted read-only", photo, "it is on a disk mounted read-only.",
                              "Its disk is mounted read-only: nothing on it can be moved until it is mounted for "
                              "writing.",
                              {}});
        }

        // Only root may give a file to another account, so for anyone else the list ends here.
        if (!root())
            return cases;
        // Another account's things, and the user's own beside them.
        const QString archive = env.makeFolder("home/Downloads/archive");
        const QString inArchive = env.makeFile("home/Downloads/archive/setup.tar", 4096);
        // ASSERT_EQ returns without a value, which a function that returns a list cannot do; the
        // lambda gives it a void function to leave. Only the folder changes hands: the file stays
        // the user's, and the folder alone causes the refusal.
        [&] { ASSERT_EQ(::chown(QFile::encodeName(archive).constData(), kNobody, kNobody), 0); }();
        cases.append({"the user's file in a folder another account owns", inArchive,
                      "it is in a folder you may not change (\u201c~/Downloads/archive\u201d, owned by nobody).",
                      "That folder is owned by nobody: remove the item as an administrator.", {}});
        const QString shared = env.makeFolder("shared");
        const QString theirs = env.makeFile("shared/their-build.tar", 4096);
        const QString ours = env.makeFile("shared/my-build.tar", 4096);
        // Mode 01777 lets every account add files, but the sticky bit lets only a file's owner,
        // the folder's owner or root remove or rename one. Two files side by side therefore get
        // opposite answers.
        [&] {
            ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), kNobody, kNobody), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
        }();
        cases.append({"another account's file in a shared folder with the sticky bit", theirs,
                      "it is owned by nobody, not by you.", "Owned by nobody: remove it as an administrator.", {}});
        cases.append({"the user's own file in that shared folder", ours, {}, {}, {}});
        // The folder is the user's own and has no sticky bit, so its permissions would allow a
        // rename; the file's owner is the whole reason for this refusal.
        const QString generated = env.makeFile("home/build/generated.bin", 4096);
        [&] { ASSERT_EQ(::chown(QFile::encodeName(generated).constData(), kNobody, kNobody), 0); }();
        cases.append({"another account's file in the home folder", generated, "it is owned by nobody, not by you.",
                      "Owned by nobody: remove it as an administrator.", {}});
        return cases;
    }

    // Its hint advises moving the item to the Trash, so the test can tell whether the detail shows
    // the finding's advice or the guard's answer.
    Finding findingAt(const QString &path) const
    {
        return Finding::make(QUuid::createUuid(), path, 4096, QStringLiteral("unknown.home_toplevel"),
                             QStringLiteral("unknown"), Safety::review, QStringLiteral("A large item."),
                             QStringLiteral("Move it to the Trash only if you know what it is."), std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
    }

    Disks disks;
    std::unique_ptr<PackageDatabaseFixture> fs;
    std::unique_ptr<SmallFileSystem> readOnly;
    QStringList locked;
};

} // namespace

// Takes the same cases through the guard directly, then a finding's detail and row menu, then the
// detail of an old file, and last a selection of all the files at once. The expected answers come
// from the one list, so the views cannot differ from the guard unnoticed.
TEST_F(TrashGuardUpFrontTest, EveryRefusalIsShownWithTheItemAndTheUsersOwnFilesAreStillOffered)
{
    const QList<Case> cases = lay();
    // A fatal failure inside lay() or its helpers does not end this test, so a layout that went
    // wrong is caught here.
    ASSERT_FALSE(HasFatalFailure());

    // Asked directly, one by one and all together: a batch looks at each
    // folder once, yet items of one folder (the shared folder's) keep
    // answers of their own.
    QStringList paths;
    for (const Case &c : cases)
        paths.append(c.path);
    const QList<std::optional<TrashRefusal>> together = TrashRefusals::judge(paths);
    ASSERT_EQ(together.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<TrashRefusal> refusal = TrashRefusals::judge(c.path);
        // The batch answers in the order of its paths, so the index ties an answer to its case.
        EXPECT_EQ(together.at(i), refusal);
        if (c.reasonEnd.isEmpty()) {
            // The note is read only when the check fails, which is when there is a refusal to read
            // it from.
            EXPECT_FALSE(refusal) << refusal->note().toStdString();
            continue;
        }
        ASSERT_TRUE(refusal);
        // The start and the end are checked apart; the part between them, which names the item, is
        // left open.
        EXPECT_TRUE(refusal->reason.startsWith(QStringLiteral("Sweepstead will not move \u201c")));
        EXPECT_TRUE(refusal->reason.endsWith(": " + c.reasonEnd)) << refusal->reason.toStdString();
        EXPECT_EQ(refusal->instead, c.instead);
        EXPECT_EQ(refusal->command, c.command);
    }

    // Shown: each as a finding of the scan, its detail opened.
    QList<Finding> findings;
    for (const Case &c : cases)
        findings.append(findingAt(c.path));
    scan->setFindings(findings);
    openWindow();
    TrashRefusalWatch &watch = window->controller().trashRefusals();
    // Both are waited for: a settled watch alone does not show that its answers have reached the
    // window's state.
    ASSERT_TRUE(waitUntil([&] { return watch.isSettled() && !state().trashRefusals.isEmpty(); }));
    update([](WindowState &s) { s.filter = SidebarFilter::allLarge(); });
    auto *detail = window->findChild<FindingsDetailPane *>(QStringLiteral("findingsDetailPane"));
    ASSERT_TRUE(detail);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        const Finding &finding = findings.at(i);
        SCOPED_TRACE(c.name.toStdString());
        update([&](WindowState &s) { s.selection = finding.id; });
        ASSERT_TRUE(detail->detailView());
        // findChild returns null when there is no such widget, so this tells whether the control
        // exists at all, not whether it is enabled.
        const bool offered = detail->detailView()->findChild<QWidget *>(QStringLiteral("findingDetail.trash"));
        auto *howTo = detail->detailView()->findChild<QLabel *>(QStringLiteral("findingDetail.howTo"));
        ASSERT_TRUE(howTo);
        // The menu is built straight from the finding and the state's refusals, so it is checked
        // without opening one on screen.
        const QList<FindingRowPresenter::MenuItem> menu = FindingRowPresenter::menu(finding, false, state().trashRefusals);
        const bool menuOffers = std::any_of(menu.cbegin(), menu.cend(), [](const FindingRowPresenter::MenuItem &item) {
            return item.action == FindingRowPresenter::MenuAction::trash;
        });
        if (c.reasonEnd.isEmpty()) {
            EXPECT_TRUE(offered);
            EXPECT_TRUE(menuOffers);
            EXPECT_EQ(howTo->text(), *finding.reclaimHint);
            continue;
        }
        EXPECT_FALSE(offered);
        EXPECT_FALSE(menuOffers);
        // A path without an entry would give a default refusal here; the check for the reason's
        // end below then fails, so a missing answer cannot pass as a match.
        const TrashRefusal refusal = state().trashRefusals.value(finding.path);
        EXPECT_EQ(howTo->text(), refusal.note());
        EXPECT_TRUE(howTo->text().contains(c.reasonEnd)) << howTo->text().toStdString();
        EXPECT_FALSE(howTo->text().contains(QStringLiteral("only if you know what it is")));
    }

    // The files among them as old personal files: the same in that detail.
    QList<UnusedFile> unused;
    // Points into the list of cases, which is const and outlives the loops below.
    QList<const Case *> files;
    for (const Case &c : cases) {
        // The old files view deals in files, so the folders among the cases, such as the mount
        // point and the home folder, are left out.
        if (!QFileInfo(c.path).isFile())
            continue;
        UnusedFile file;
        file.id = file.path = c.path;
        // The size, kind and age are made up and not read from the file; the guard's answer
        // depends on the path.
        file.size = 1'073'741'824;
        file.kind = UnusedFileKind::archive;
        file.lastUsed = QDateTime(QDate(2020, 1, 1), QTime(9, 0), QTimeZone::utc());
        file.ageDays = 2000;
        unused.append(file);
        files.append(&c);
    }
    // Keeps the loops below from passing because they had nothing to look at.
    ASSERT_GE(files.size(), 3);
    scan->setUnusedFiles(unused);
    // The new list has to be judged and the events that follow served before the pane is opened,
    // so that its details are drawn from finished answers.
    ASSERT_TRUE(waitUntil([&] { return watch.isSettled(); }));
    QCoreApplication::processEvents();
    update([](WindowState &s) { s.filter = SidebarFilter::unusedFiles(); });
    auto *unusedDetail = window->findChild<UnusedDetailPane *>(QStringLiteral("unusedDetailPane"));
    for (const Case *c : std::as_const(files)) {
        SCOPED_TRACE(c->name.toStdString());
        update([&](WindowState &s) {
            s.unusedSelection = {c->path};
            s.unusedFocus = c->path;
        });
        ASSERT_TRUE(unusedDetail);
        // Draws the pane for the new focus now, so the widgets looked up next belong to this case
        // and not to the one before.
        unusedDetail->render();
        QWidget *shown = unusedDetail->detailView();
        ASSERT_TRUE(shown);
        const bool offered = shown->findChild<QWidget *>(QStringLiteral("unusedDetail.trash"));
        auto *why = shown->findChild<QLabel *>(QStringLiteral("unusedDetail.trashRefusal"));
        if (c->reasonEnd.isEmpty()) {
            EXPECT_TRUE(offered);
            EXPECT_FALSE(why);
            continue;
        }
        EXPECT_FALSE(offered);
        ASSERT_TRUE(why);
        // The text has to be the note held in the state, so this view and the finding's detail
        // explain a refusal in the same words.
        EXPECT_EQ(why->text(), state().trashRefusals.value(c->path).note());
    }

    // All of them selected: the Trash is asked only for what may go.
    QSet<QString> all;
    QStringList allowed;
    for (const Case *c : std::as_const(files)) {
        all.insert(c->path);
        if (c->reasonEnd.isEmpty())
            allowed.append(c->path);
    }
    // The selection holds refused files as well; the command has to leave them out without
    // dropping the rest.
    update([&](WindowState &s) { s.unusedSelection = all; });
    UnusedCommands::requestTrashSelection(window->controller());
    QStringList pending = state().pendingTrash;
    // The selection is a set and has no order of its own, so both lists are sorted before they are
    // compared.
    std::sort(pending.begin(), pending.end());
    std::sort(allowed.begin(), allowed.end());
    EXPECT_EQ(pending, allowed);
    // Nothing has moved yet: the request stops at the question to the user.
    EXPECT_TRUE(state().confirmTrash);
}
