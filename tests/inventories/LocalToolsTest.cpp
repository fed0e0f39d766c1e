/*
 * Builds small ~/.local trees in an isolated home, runs the scan over them and compares the items
 * by path, size, shims and removal text. A tool folder becomes an item when an executable is found
 * near its top or when a link or script in ~/.local/bin leads into it; the tests build both kinds.
 * Files must be in place before scan is called, and a later call picks up what was added since.
 * The last test leaves scan aside and checks how a shim's text is turned into its target.
 */
#include "inventories/LocalToolsInventory.h"

#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

#include <QFile>

using namespace LocalToolsInventory;

namespace {

class LocalToolsTest : public IsolatedTest {
protected:
    QString local(const QString &relative) const { return env.home() + "/.local/" + relative; }
    // Returns the allocated bytes, which is what primarySize is compared with, and sets no execute
    // bit itself. A folder filled with this alone needs a shim to count as a tool.
    qint64 toolFile(const QString &relative, qint64 bytes)
    {
        return allocatedBytesOf(env.makeFile("home/.local/" + relative, bytes));
    }
    void shim(const QString &name, const QByteArray &text) { env.writeText("home/.local/bin/" + name, text); }
    // An executable file below ~/.local.
    void program(const QString &relative)
    {
        // The execute bit is what separates this from toolFile: it lets a folder be found without
        // any shim.
        QFile::setPermissions(env.writeText("home/.local/" + relative, "#!/bin/sh\n"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    static const InstalledItem *itemAt(const QList<InstalledItem> &items, const QString &path)
    {
        // The result points into the caller's list, so that list has to outlive it. Null means no
        // item has this path.
        for (const InstalledItem &item : items)
            if (item.id == path)
                return &item;
        return nullptr;
    }
    static QStringList ids(const QList<InstalledItem> &items)
    {
        QStringList list;
        for (const InstalledItem &item : items)
            list.append(item.id);
        return list;
    }
};

} // namespace

TEST_F(LocalToolsTest, WithoutDotLocalNothingIsRead)
{
    QDir(local("")).removeRecursively();
    EXPECT_TRUE(scan(IgnoreStore()).isEmpty());
}

TEST_F(LocalToolsTest, ToolFoldersBecomeItemsWithTheirShims)
{
    const qint64 toolBytes = toolFile("share/tool/bin/tool", 3 * 4096);
    program("lib/tool/bin/tool"); // same name in lib: its own item, found by its program
    program("share/mise/bin/mise");
    toolFile("share/x/run", 4096);
    // "x" is a text prefix of "xy", so a shim for xy shows whether paths are compared by whole
    // folder names.
    toolFile("share/xy/run", 4096);
    toolFile("share/.hidden/run", 4096);
    toolFile("share/notes.txt", 4096);
    // The desktop's data and ours are no tools.
    toolFile("share/Trash/files/doc", 4096);
    toolFile("share/keyrings/login.keyring", 4096);
    toolFile("share/Sweepstead/journal", 4096);

    env.makeFolder("home/.local/bin");
    // The link is relative and resolves from ~/.local/bin, so it has to be followed before it can
    // be matched to share/tool.
    ASSERT_TRUE(QFile::link("../share/tool/bin/tool", local("bin/tool")));
    shim("x-single", "#!/bin/sh\n  exec '" + local("share/x/run").toUtf8() + "' \"$@\"\n");
    // The target may be the tool folder itself, not just a file inside it.
    shim("x-root", "#!/bin/sh\nexec \"" + local("share/x").toUtf8() + "\"\n");
    shim("xy", "#!/bin/sh\r\nexec \"" + local("share/xy/run").toUtf8() + "\" \"$@\"\r\n");
    // The path is unquoted here, so the first quoted text is --flag, which leads to no tool.
    shim("args-only", "#!/bin/sh\nexec " + local("share/x/run").toUtf8() + " \"--flag\"\n");
    shim(".hidden-shim", "exec '" + local("share/x/run").toUtf8() + "'\n");
    // The exec line is good, but the padding takes the file past the size limit for shims.
    shim("huge", "exec '" + local("share/x/run").toUtf8() + "'\n" + QByteArray(8192, '#'));

    const QList<InstalledItem> items = scan(IgnoreStore());
    // Order is part of the check: share/tool with its three blocks leads, and lib/tool stands
    // before share/mise although "mise" sorts before "tool".
    QStringList expectedIds{local("share/tool"), local("lib/tool"), local("share/mise"), local("share/x"),
                            local("share/xy")};
    EXPECT_EQ(ids(items), expectedIds);

    const InstalledItem *tool = itemAt(items, local("share/tool"));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->source, InstalledSource::localTool);
    EXPECT_EQ(tool->primarySize, toolBytes);
    EXPECT_EQ(tool->relatedPaths, QStringList({local("bin/tool")}));
    EXPECT_TRUE(itemAt(items, local("lib/tool"))->relatedPaths.isEmpty());

    const InstalledItem *x = itemAt(items, local("share/x"));
    ASSERT_TRUE(x);
    // Sorted by path, not by creation. args-only, .hidden-shim and huge all name share/x/run and
    // are still absent.
    EXPECT_EQ(x->relatedPaths, QStringList({local("bin/x-root"), local("bin/x-single")}));
    EXPECT_EQ(x->manualRemovalHint,
              "This is a user-local install under ~/.local (not an App Store / Applications bundle).\n"
              "Manual: delete " + local("share/x") + ".\n"
              "Also remove shims: " + local("bin/x-root") + ", " + local("bin/x-single") + ".\n"
              "Reinstall later with whatever tool originally installed x (npm, curl installer, mise, etc.).");
    EXPECT_EQ(itemAt(items, local("share/xy"))->relatedPaths, QStringList({local("bin/xy")}));

    const InstalledItem *mise = itemAt(items, local("share/mise"));
    ASSERT_TRUE(mise);
    EXPECT_EQ(mise->displayName, "mise");
    // mise has no shims to list, yet its hint has four lines like that of x, because it opens with
    // a description.
    EXPECT_EQ(mise->manualRemovalHint.split('\n').size(), 4);
    EXPECT_TRUE(mise->manualRemovalHint.startsWith("Dev tool version manager (formerly rtx)."));
    EXPECT_FALSE(mise->brewDescription);
}

// Only a folder whose program is found is an install: the rest of
// ~/.local/share is applications' data, a package store among it.
TEST_F(LocalToolsTest, DataFoldersAreNoInstalls)
{
    toolFile("share/pnpm/store/v3/files/00/0123abcd-exec", 4096);
    QFile::setPermissions(local("share/pnpm/store/v3/files/00/0123abcd-exec"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner); // a package's executable, deep in the store
    toolFile("share/some-game/saves/slot1", 4096);
    toolFile("share/viewer/bin/README", 4096); // a bin folder without a program
    program("share/notes/run.sh");
    env.makeFolder("home/.local/bin");
    ASSERT_TRUE(QFile::link("/usr/bin/env", local("bin/env-link"))); // leads elsewhere
    EXPECT_EQ(ids(scan(IgnoreStore())), QStringList({local("share/notes")}));

    // pnpm's standalone install keeps its program beside its store.
    program("share/pnpm/pnpm");
    // The store alone did not count, but one program at the top turns the whole folder into an
    // item. It now precedes notes, so the order is not by name.
    EXPECT_EQ(ids(scan(IgnoreStore())), QStringList({local("share/pnpm"), local("share/notes")}));
}

TEST_F(LocalToolsTest, IgnoredFoldersAreLeftOut)
{
    program("share/tool/a");
    program("lib/other/a");
    IgnoreStore ignore;
    ignore.paths = {local("share/tool")};
    EXPECT_EQ(ids(scan(ignore)), QStringList({local("lib/other")}));
}

TEST_F(LocalToolsTest, ShimTextsGiveTheirFirstQuotedExecTarget)
{
    struct Case {
        const char *line;
        // No value means no quoted text was found; an empty pair of quotes gives an empty string
        // instead.
        std::optional<QString> target;
    };
    const Case cases[] = {
        {"exec '/a/b' \"$@\"", QString("/a/b")},
        {"exec \"/a/b\" '$x'", QString("$x")}, // a single quote anywhere wins
        {"exec \"/a/b\" \"$@\"", QString("/a/b")},
        {"exec /a/b \"args here\"", QString("args here")},
        {"exec 'open", std::nullopt},
        {"exec ''", QString("")},
        {"exec /a/b", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unquote(c.line), c.target) << c.line;

    // The exec line is 10 bytes with its newline, so this file has 8191 bytes and is read, while
    // the next has 8192 and is refused.
    const QString fits = env.writeText("s/fits", "exec '/t'\n" + QByteArray(8191 - 10, '#'));
    const QString tooLong = env.writeText("s/long", "exec '/t'\n" + QByteArray(8192 - 10, '#'));
    const QString noExec = env.writeText("s/none", "#!/bin/sh\nexecute '/t'\n");
    // The explicit length of 12 covers the 10-byte exec line and two bytes that are not valid
    // UTF-8. They spoil the whole file, even though they come after a usable line.
    const QString binary = env.writeText("s/binary", QByteArray("exec '/t'\n\xff\xfe", 12));
    EXPECT_EQ(resolveShim(fits), QString("/t"));
    EXPECT_EQ(resolveShim(tooLong), std::nullopt);
    EXPECT_EQ(resolveShim(noExec), std::nullopt);
    EXPECT_EQ(resolveShim(binary), std::nullopt);
}
