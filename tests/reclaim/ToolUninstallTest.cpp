/*
 * Pins down which command, if any, is offered to remove one runtime or a whole version manager,
 * and which folders may go to the trash. Each test builds an inventory entry by hand, puts files
 * below a temporary home and a substitute system root, and compares the answers of ToolUninstall;
 * the commands it returns are compared and not run. The entry supplies the manager, command, data
 * folder, runtimes and pins, while the disk decides whether commands and folders are usable.
 * Several tests therefore change only the disk between two calls and expect another answer for the
 * same entry.
 */
#include "reclaim/ToolUninstall.h"

#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
using M = ToolManager;
using Kind = ToolPreferredUninstall::Kind;

class ToolUninstallTest : public IsolatedTest {
protected:
    // System locations such as opt/homebrew and usr/local are looked up below this folder, so what
    // the machine itself has installed does not matter.
    void SetUp() override { SystemPaths::setRoot(env.path("sys")); }

    // Without an argument there is no trailing slash, because results are compared as text.
    QString home(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? env.home() : env.home() + "/" + relative;
    }
    QString sys(const QString &relative) const { return env.path("sys/" + relative); }
    // Takes an absolute path that must lie below the environment's root, since writeText wants a
    // relative one: with root /t/r, mid(5) turns /t/r/home/bin/x into home/bin/x. Only the owner
    // gets rights, which matters because a command that others may write is refused.
    QString executable(const QString &path)
    {
        env.writeText(path.mid(env.root().size() + 1), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QString folder(const QString &path) { return env.makeFolder(path.mid(env.root().size() + 1)); }
    // The parent folders are made first, as creating a link does not make them. The target is
    // stored as given, so it may be relative and need not exist. The return type must be void for
    // ASSERT_TRUE, which leaves only this helper on failure and not the test.
    void link(const QString &target, const QString &path)
    {
        QDir().mkpath(deletingLastPathComponent(path));
        ASSERT_TRUE(QFile::link(target, path));
    }

    // Entries start as installed, without pins and with the program not marked missing; tests that
    // need something else change the returned copy. A binary of nullopt means that no command was
    // found.
    static ToolInventoryEntry entryOf(M manager, std::optional<QString> binary, std::optional<QString> data = {},
                                      QList<InstalledRuntime> runtimes = {})
    {
        return ToolInventoryEntry{rawValue(manager), manager, true, binary, data, 0, {}, runtimes};
    }
    // Makes the runtime's folder too, because a runtime whose folder is absent is not removable.
    // The id joins three parts, as in pyenv|python|3.12.1.
    InstalledRuntime runtimeAt(M manager, const QString &tool, const QString &version, const QString &path)
    {
        folder(path);
        return InstalledRuntime{rawValue(manager) + "|" + tool + "|" + version, manager, tool, version, path, 0};
    }
};
} // namespace

TEST_F(ToolUninstallTest, EachManagersOwnCommandForOneRuntime)
{
    struct Case {
        M manager;
        const char *tool;
        const char *version;
        const char *label;
        QStringList arguments;
    };
    const Case cases[] = {
        {M::mise, "node", "20.11.0", "mise uninstall node@20.11.0", {"uninstall", "node@20.11.0"}},
        {M::asdf, "nodejs", "20.11.0", "asdf uninstall nodejs 20.11.0", {"uninstall", "nodejs", "20.11.0"}},
        {M::fnm, "node", "v20.11.0", "fnm uninstall v20.11.0", {"uninstall", "v20.11.0"}},
        {M::rbenv, "ruby", "3.3.0", "rbenv uninstall -f 3.3.0", {"uninstall", "-f", "3.3.0"}},
        {M::rvm, "ruby", "ruby-3.3.0", "rvm remove ruby-3.3.0 --force", {"remove", "ruby-3.3.0", "--force"}},
        {M::pyenv, "python", "3.12.1", "pyenv uninstall -f 3.12.1", {"uninstall", "-f", "3.12.1"}},
        {M::rustup, "rust", "stable-x86_64", "rustup toolchain uninstall stable-x86_64",
         {"toolchain", "uninstall", "stable-x86_64"}},
        {M::jenv, "java", "17.0", "jenv remove 17.0", {"remove", "17.0"}},
    };
    for (const Case &c : cases) {
        // Each manager gets its own file, so the rights taken away at the end of one round do not
        // affect the next.
        const QString binary = executable(home("bin/" + rawValue(c.manager)));
        const InstalledRuntime runtime
            = runtimeAt(c.manager, c.tool, c.version, home("rt/" + rawValue(c.manager) + "/" + c.version));
        const ToolInventoryEntry entry = entryOf(c.manager, binary, std::nullopt, {runtime});
        EXPECT_TRUE(ToolUninstall::isRemovable(runtime, entry));
        EXPECT_EQ(ToolUninstall::uninstallCommand(runtime, entry),
                  ToolPreferredUninstall::shell(c.label, binary, c.arguments))
            << c.label;
        // The command must be there and executable.
        EXPECT_EQ(ToolUninstall::uninstallCommand(runtime, entryOf(c.manager, home("bin/missing"))), std::nullopt);
        // The file stays but loses its right to run. This comes last in the round because the
        // checks above need a working command.
        QFile::setPermissions(binary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(ToolUninstall::uninstallCommand(runtime, entry), std::nullopt) << c.label;
    }

    // chruby and JDK installs have no command of their own.
    const QString binary = executable(home("bin/chruby-exec"));
    // The command is executable and the runtime's folder exists, so the missing answer can only
    // come from the manager.
    for (M manager : {M::chruby, M::java}) {
        const InstalledRuntime runtime = runtimeAt(manager, "ruby", "3.3.0", home("rt/x"));
        EXPECT_EQ(ToolUninstall::uninstallCommand(runtime, entryOf(manager, binary)), std::nullopt);
    }
}

TEST_F(ToolUninstallTest, ValuesThatCouldChangeTheCommandGetNone)
{
    const QString binary = executable(home("bin/pyenv"));
    // A version becomes an argument of its own, where a leading dash would be read as an option.
    // Line breaks, tabs and escape sequences are refused as well, wherever they stand in the text.
    for (const char *version : {"-f", "--help", "3.12\n", "3.12\x1b[0m", "3.12\t"}) {
        // The folder has a plain name, so the version text alone is on trial.
        const InstalledRuntime runtime = runtimeAt(M::pyenv, "python", version, home("rt/safe"));
        EXPECT_EQ(ToolUninstall::uninstallCommand(runtime, entryOf(M::pyenv, binary, {}, {runtime})), std::nullopt)
            << version;
    }
    // The tool's name is held to the same rule, since asdf receives it as a separate argument.
    const InstalledRuntime tool = runtimeAt(M::asdf, "-x", "1.0", home("rt/safe"));
    EXPECT_EQ(ToolUninstall::uninstallCommand(tool, entryOf(M::asdf, executable(home("bin/asdf")))), std::nullopt);

    // A command that others may rewrite is not offered.
    const InstalledRuntime runtime = runtimeAt(M::pyenv, "python", "3.12.1", home("rt/safe"));
    // The version is harmless this time and the file can still be run, so the added right to write
    // is what makes the difference.
    QFile::setPermissions(binary, QFile::permissions(binary) | QFileDevice::WriteOther | QFileDevice::ExeOther);
    EXPECT_EQ(ToolUninstall::uninstallCommand(runtime, entryOf(M::pyenv, binary)), std::nullopt);
}

// nvm and sdk are shell functions that exist only after their script has been sourced, so there is
// no program to start directly. The command is bash with one line of text, and every value in that
// line has to be quoted.
TEST_F(ToolUninstallTest, NvmAndSdkmanRunThroughBashWithQuotedValues)
{
    const QString bash = SystemPaths::tool(SystemPaths::Bash);
    // The quote in the version shows both forms: the label keeps v20'1 as it is, while the shell
    // text has 'v20'\''1'.
    const InstalledRuntime node = runtimeAt(M::nvm, "node", "v20'1", home(".nvm/versions/node/v20'1"));
    const ToolInventoryEntry nvm = entryOf(M::nvm, std::nullopt, std::nullopt, {node});
    // No data path: ~/.nvm, but only once its script exists.
    EXPECT_EQ(ToolUninstall::uninstallCommand(node, nvm), std::nullopt);
    // Nothing but this file is new; the same entry now gets a command.
    env.writeText("home/.nvm/nvm.sh", "nvm() { :; }\n");
    EXPECT_EQ(ToolUninstall::uninstallCommand(node, nvm),
              ToolPreferredUninstall::shell("nvm uninstall v20'1", bash,
                                            {"-lc", "source '" + home(".nvm/nvm.sh")
                                                        + "' && nvm uninstall 'v20'\\''1'"}));

    // The data folder has a space and a quote in its name, so the path of the init script needs
    // quoting just like the tool and the version.
    const QString sdkman = home("sdk man's");
    env.writeText("home/sdk man's/bin/sdkman-init.sh", "sdk() { :; }\n");
    const InstalledRuntime java = runtimeAt(M::sdkman, "java", "21'tem", sdkman + "/candidates/java/21'tem");
    // The expected path is built by passing home() the name with its quote already escaped. The
    // printf sends a Y to sdk's input, so a question there gets its answer without the user.
    EXPECT_EQ(ToolUninstall::uninstallCommand(java, entryOf(M::sdkman, std::nullopt, sdkman, {java})),
              ToolPreferredUninstall::shell(
                  "sdk uninstall java 21'tem", bash,
                  {"-lc", "source '" + home("sdk man'\\''s") + "/bin/sdkman-init.sh' && printf 'Y\\n' | sdk "
                                                                  "uninstall 'java' '21'\\''tem'"}));
    // Without a data path: ~/.sdkman, which has no init script here.
    EXPECT_EQ(ToolUninstall::uninstallCommand(java, entryOf(M::sdkman, std::nullopt)), std::nullopt);

    // The quoted text gives the shell the value unchanged.
    const QString quoted = ToolUninstall::shellQuoted("it's \"$HOME\" `x`");
    // Only the single quote is rewritten; double quotes, the dollar sign and backticks have no
    // meaning to the shell inside single quotes.
    EXPECT_EQ(quoted, "'it'\\''s \"$HOME\" `x`'");
}

// "conda env remove -n" takes a name and not a folder, so a command is offered only where the name
// leads to exactly the runtime that was chosen.
TEST_F(ToolUninstallTest, CondaEnvironmentsRemovedByNameOnlyWhereThatNameIsSure)
{
    const QString root = home("miniconda3");
    const QString conda = executable(root + "/bin/conda");
    const InstalledRuntime base = runtimeAt(M::conda, "env", "base", root);
    const InstalledRuntime ml = runtimeAt(M::conda, "env", "ml", root + "/envs/ml");
    // The user's own ~/.conda/envs lies outside the installation's root, yet environments there
    // are still removed by name.
    const InstalledRuntime web = runtimeAt(M::conda, "env", "web", home(".conda/envs/web"));
    const InstalledRuntime foreign = runtimeAt(M::conda, "env", "lab", home("forge/envs/lab"));
    const ToolInventoryEntry entry = entryOf(M::conda, conda, root, {base, ml, web, foreign});

    // The base environment's folder is the installation itself, with bin and envs inside it, so it
    // cannot go as a single runtime.
    EXPECT_FALSE(ToolUninstall::isRemovable(base, entry));
    EXPECT_EQ(ToolUninstall::uninstallCommand(base, entry), std::nullopt);
    EXPECT_EQ(ToolUninstall::uninstallCommand(ml, entry),
              ToolPreferredUninstall::shell("conda env remove -n ml", conda, {"env", "remove", "-n", "ml", "-y"}));
    EXPECT_EQ(ToolUninstall::uninstallCommand(web, entry),
              ToolPreferredUninstall::shell("conda env remove -n web", conda, {"env", "remove", "-n", "web", "-y"}));
    // Another installation's environment: "-n lab" would not find this one.
    EXPECT_EQ(ToolUninstall::uninstallCommand(foreign, entry), std::nullopt);
    // Two environments of that name: the name does not say which.
    const InstalledRuntime twin = runtimeAt(M::conda, "env", "ml", home("forge/envs/ml"));
    // This is the same environment that got a command above. The second "ml" among the entry's
    // runtimes is enough to withdraw it.
    EXPECT_EQ(ToolUninstall::uninstallCommand(ml, entryOf(M::conda, conda, root, {ml, twin})), std::nullopt);

    // Without a usable command, the data folder's micromamba runs it.
    const QString micromamba = executable(root + "/bin/micromamba");
    // The entry's command points to a file that was never made, and now the data folder's conda
    // goes too, so micromamba is the only one left to find. The label then names the program that
    // is really used.
    QFile::remove(conda);
    const ToolInventoryEntry viaData = entryOf(M::conda, home("bin/gone"), root, {ml});
    EXPECT_EQ(ToolUninstall::condaExecutable(viaData), micromamba);
    EXPECT_EQ(ToolUninstall::uninstallCommand(ml, viaData),
              ToolPreferredUninstall::shell("micromamba env remove -n ml", micromamba,
                                            {"env", "remove", "-n", "ml", "-y"}));
    // With neither a command nor a data folder there is nowhere to look.
    EXPECT_EQ(ToolUninstall::condaExecutable(entryOf(M::conda, std::nullopt)), std::nullopt);

    // A runtime whose folder has gone, or of another manager, is not removable.
    QDir(root + "/envs/ml").removeRecursively();
    // The entry still lists the environment; the answer follows the disk at the time of the call.
    EXPECT_FALSE(ToolUninstall::isRemovable(ml, viaData));
    EXPECT_FALSE(ToolUninstall::isRemovable(web, entryOf(M::pyenv, std::nullopt)));
}

TEST_F(ToolUninstallTest, BrewFormulasFromWhereTheCommandLies)
{
    struct Case {
        M manager;
        QString binary;
        std::optional<QString> formula;
    };
    const QString linuxbrew = sys("home/linuxbrew/.linuxbrew"), arm = sys("opt/homebrew"),
                  usrLocal = sys("usr/local");
    // The Cellar folders are never made, so both links dangle and only their text can be read. For
    // rustup that text decides the formula: Cellar/rustup gives rustup-init, Cellar/rust gives
    // rust.
    link("../Cellar/rustup/1.27.1/bin/rustup", arm + "/bin/rustup");
    link("../Cellar/rust/1.75.0/bin/rustup", linuxbrew + "/bin/rustup");
    // A plain file rather than a link into a Cellar, which still counts as Homebrew's in this
    // place.
    executable(usrLocal + "/bin/rbenv");
    // Apart from rustup, the formula follows from the manager once the command lies below a
    // Homebrew prefix, whether or not the file exists. nvm and conda get none even there, and a
    // command outside the prefixes gives none for any manager tried.
    const Case cases[] = {
        {M::rustup, arm + "/bin/rustup", "rustup-init"},
        {M::rustup, linuxbrew + "/bin/rustup", "rust"},
        {M::rustup, home(".linuxbrew/bin/rustup"), "rust"}, // not even present: the text decides
        {M::rbenv, usrLocal + "/bin/rbenv", "rbenv"},
        {M::mise, linuxbrew + "/bin/mise", "mise"},
        {M::chruby, arm + "/share/chruby/chruby.sh", "chruby"},
        {M::jenv, home(".linuxbrew/bin/jenv"), "jenv"},
        {M::nvm, linuxbrew + "/bin/nvm", std::nullopt},
        {M::conda, arm + "/bin/micromamba", std::nullopt},
        {M::pyenv, home(".pyenv/bin/pyenv"), std::nullopt},
        {M::pyenv, linuxbrew + "x/bin/pyenv", std::nullopt}, // a text prefix is not the prefix
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolUninstall::brewFormula(entryOf(c.manager, c.binary)), c.formula) << c.binary.toStdString();
    EXPECT_EQ(ToolUninstall::brewFormula(entryOf(M::mise, std::nullopt)), std::nullopt);
}

TEST_F(ToolUninstallTest, WholeManagerRemovalAndTrashableFolders)
{
    // Homebrew first.
    EXPECT_EQ(ToolUninstall::preferredUninstall(entryOf(M::pyenv, sys("opt/homebrew/bin/pyenv"))),
              ToolPreferredUninstall::brew("pyenv"));
    // The path still points into Homebrew; the entry no longer being installed is enough to empty
    // both answers.
    ToolInventoryEntry missing = entryOf(M::pyenv, sys("opt/homebrew/bin/pyenv"));
    missing.isInstalled = false;
    EXPECT_EQ(ToolUninstall::preferredUninstall(missing), std::nullopt);
    EXPECT_TRUE(ToolUninstall::trashablePaths(missing).isEmpty());

    // rvm implodes only through ~/.rvm/bin/rvm, whatever command was found.
    const ToolInventoryEntry rvm = entryOf(M::rvm, executable(sys("usr/local/rvm/bin/rvm")));
    // The command in the entry exists and can be run, but it is not the one in the home folder,
    // which has not been made yet.
    EXPECT_EQ(ToolUninstall::preferredUninstall(rvm), std::nullopt);
    const QString ownRvm = executable(home(".rvm/bin/rvm"));
    // The entry is unchanged, and the command names the new file instead of the entry's own
    // binary.
    EXPECT_EQ(ToolUninstall::preferredUninstall(rvm),
              ToolPreferredUninstall::shell("rvm implode", ownRvm, {"implode"}));

    // rustup removes itself; ~/.cargo goes along only when its command lives there.
    const QString rustup = executable(home(".cargo/bin/rustup"));
    folder(home(".rustup"));
    const ToolInventoryEntry ownRustup = entryOf(M::rustup, rustup, home(".rustup"));
    EXPECT_EQ(ToolUninstall::preferredUninstall(ownRustup),
              ToolPreferredUninstall::shell("rustup self uninstall", rustup, {"self", "uninstall"}));
    // The data folder comes first and the extra folder after it; the comparison depends on that
    // order.
    EXPECT_EQ(ToolUninstall::trashablePaths(ownRustup), QStringList({home(".rustup"), home(".cargo")}));
    // With no command found, ~/.cargo goes along too. A command that lies elsewhere, like
    // Homebrew's in the next check, keeps it out.
    EXPECT_EQ(ToolUninstall::trashablePaths(entryOf(M::rustup, std::nullopt, home(".rustup"))),
              QStringList({home(".rustup"), home(".cargo")}));
    EXPECT_EQ(ToolUninstall::trashablePaths(entryOf(M::rustup, sys("opt/homebrew/bin/rustup"), home(".rustup"))),
              QStringList({home(".rustup")}));
    // The name .cargo-old starts with the text .cargo but is another folder, so paths must be
    // compared by whole parts.
    EXPECT_EQ(ToolUninstall::trashablePaths(entryOf(M::rustup, home(".cargo-old/bin/rustup"), home(".rustup"))),
              QStringList({home(".rustup")}));

    // Ruby managers add ~/.gem; folders that are gone are left out.
    folder(home(".gem"));
    folder(home(".rbenv"));
    EXPECT_EQ(ToolUninstall::trashablePaths(entryOf(M::rbenv, std::nullopt, home(".rbenv"))),
              QStringList({home(".rbenv"), home(".gem")}));
    // ~/.rubies was never made, so only the shared gem folder is left.
    EXPECT_EQ(ToolUninstall::trashablePaths(entryOf(M::chruby, std::nullopt, home(".rubies"))),
              QStringList({home(".gem")}));
    // ~/.gem exists by now, but pyenv is not a Ruby manager and its own folder is absent.
    EXPECT_EQ(ToolUninstall::trashablePaths(entryOf(M::pyenv, std::nullopt, home(".pyenv"))), QStringList());

    // Only folders inside the home folder: system JDKs and conda installs
    // belong to the package manager, and the home folder itself never goes.
    folder(sys("usr/lib/jvm"));
    // The folder was made just above, so it is left out for its place and not for being absent.
    EXPECT_TRUE(ToolUninstall::trashablePaths(entryOf(M::java, std::nullopt, sys("usr/lib/jvm"))).isEmpty());
    EXPECT_TRUE(ToolUninstall::trashablePaths(entryOf(M::conda, std::nullopt, home())).isEmpty());
    // The same folder written with a slash at the end, which a plain comparison of texts would
    // take for another one.
    EXPECT_TRUE(ToolUninstall::trashablePaths(entryOf(M::conda, std::nullopt, home() + "/")).isEmpty());
}

// Removal needs an installed manager that is not in use, and something to do: a command of its own
// or a folder to offer.
TEST_F(ToolUninstallTest, WhenAManagerMayBeRemoved)
{
    folder(home(".pyenv"));
    ToolInventoryEntry pyenv = entryOf(M::pyenv, std::nullopt, home(".pyenv"));
    // Its folder goes whole only once pyenv itself is gone.
    EXPECT_FALSE(ToolUninstall::canRemoveManager(pyenv));
    // This entry, now removable, is the starting point for the next three. Each copy changes one
    // thing, so each refusal has one cause.
    pyenv.programMissing = true;
    EXPECT_TRUE(ToolUninstall::canRemoveManager(pyenv));

    // A global default is in use like a pinned version.
    ToolInventoryEntry withDefault = pyenv;
    // The version's folder is not made on disk, so the refusal rests on the entry alone.
    withDefault.runtimes = {InstalledRuntime{"pyenv|python|3.11.7", M::pyenv, "python", "3.11.7",
                                             home(".pyenv/versions/3.11.7"), 0}};
    withDefault.runtimes.first().isDefault = true;
    EXPECT_FALSE(ToolUninstall::canRemoveManager(withDefault));

    ToolInventoryEntry pinned = pyenv;
    // The entry holds no runtimes at all: a project's pin blocks the removal even when no
    // installed version matches it.
    pinned.pins = {ProjectToolPin{"p", M::pyenv, "python", "3.12", ".python-version", "/w/a", "a", "/w/a"}};
    EXPECT_FALSE(ToolUninstall::canRemoveManager(pinned));

    ToolInventoryEntry notInstalled = pyenv;
    notInstalled.isInstalled = false;
    EXPECT_FALSE(ToolUninstall::canRemoveManager(notInstalled));

    // Neither a preferred removal nor a folder that exists.
    EXPECT_FALSE(ToolUninstall::canRemoveManager(entryOf(M::pyenv, std::nullopt, home(".pyenv-gone"))));
    // A Homebrew formula alone is enough.
    EXPECT_TRUE(ToolUninstall::canRemoveManager(entryOf(M::pyenv, sys("opt/homebrew/bin/pyenv"))));

    // Conda with named environments stays, even with a folder to offer.
    folder(home("miniconda3/envs/ml"));
    const InstalledRuntime ml{"conda|env|ml", M::conda, "env", "ml", home("miniconda3/envs/ml"), 0};
    const InstalledRuntime base{"conda|env|base", M::conda, "env", "base", home("miniconda3"), 0};
    EXPECT_FALSE(ToolUninstall::canRemoveManager(entryOf(M::conda, std::nullopt, home("miniconda3"), {base, ml})));
    // The base environment alone does not hold conda back. The folder envs/ml is still on disk
    // here, so it is the entry's list of runtimes that decides.
    ToolInventoryEntry leftBehind = entryOf(M::conda, std::nullopt, home("miniconda3"), {base});
    leftBehind.programMissing = true;
    EXPECT_TRUE(ToolUninstall::canRemoveManager(leftBehind));
}
