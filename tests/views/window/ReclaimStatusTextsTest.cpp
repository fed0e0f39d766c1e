#include "reclaim/RemoverFixture.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "views/window/ReclaimStatusTexts.h"

#include <gtest/gtest.h>

using namespace ReclaimStatusTexts;

TEST(ReclaimStatusTexts, TrashAndRemoverTexts)
{
    EXPECT_EQ(trashMoved(2, 1'500'000, false),
              "Moved 2 items to Trash (1.5 MB). Restorable until you empty Trash — see Recently Reclaimed to Put Back.");
    EXPECT_EQ(trashMoved(1, 4096, false),
              "Moved 1 item to Trash (4 KB). Restorable until you empty Trash — see Recently Reclaimed to Put Back.");
    EXPECT_EQ(trashMoved(3, 0, true), "Removed 3 safe System Junk / browser items (Zero KB). Apps recreate caches as "
                                      "needed — restorable until Trash is emptied.");
    EXPECT_EQ(timedOut("brew cleanup x", true),
              (Timed{"Timed out waiting for brew cleanup x. Re-scan if it already finished in its terminal window.", 30}));
    EXPECT_EQ(timedOut("nvm uninstall", false),
              (Timed{"Timed out waiting for nvm uninstall. Re-scan if it already finished.", 30}));
    EXPECT_EQ(exitedWithStatus("rm", 1), (Timed{"rm exited with status 1.", 30}));
    EXPECT_EQ(reclaimed("x", 1'000'000'000),
              (Timed{"Finished x — reclaimed 1 GB. Permanent — cannot be restored by Sweepstead.", 20}));
    EXPECT_EQ(inProcessReclaimed("Trashed ghost.desktop", 8192),
              (Timed{"Trashed ghost.desktop — reclaimed 8 KB. Restorable from Recently Reclaimed until you empty Trash.",
                     20}));
    EXPECT_EQ(stillThere(homeFolderPath() + "/.pyenv/versions/3.11.4"),
              (Timed{"Finished, but ~/.pyenv/versions/3.11.4 is still there.", 30}));
    EXPECT_EQ(stillThere("/opt/tool"), (Timed{"Finished, but /opt/tool is still there.", 30}));
    EXPECT_EQ(runtimeRemoved("conda env remove").text,
              "Finished conda env remove — env removed. Permanent — cannot be restored by Sweepstead.");
    EXPECT_EQ(journalNotSaved("Permission denied"),
              (Timed{"Sweepstead could not save the Recently Reclaimed list: Permission denied. Until a save "
                     "succeeds, new entries last only while Sweepstead runs.",
                     20}));
    EXPECT_EQ(similarRemoved(2, 1000, true, true), "Removed 2 similar photos (1 KB). File copies: restorable until "
                                                   "Trash is emptied. Photos library: Recently Deleted (~30 days). "
                                                   "See Recently Reclaimed.");
}

// What a remover will open is named: the terminal found, else "a terminal".
TEST(ReclaimStatusTexts, TheTerminalIsNamedAsFound)
{
    {
        NamedTerminal konsole;
        EXPECT_EQ(willRun("brew cleanup x"), "Sweepstead will open Konsole and run:\n\nbrew cleanup x");
        EXPECT_EQ(opening("brew cleanup x"), "Opening Konsole for brew cleanup x…");
    }
    NamedTerminal none{QString()};
    EXPECT_EQ(willRun("brew cleanup x"), "Sweepstead will open a terminal and run:\n\nbrew cleanup x");
    EXPECT_EQ(opening("brew cleanup x"), "Opening a terminal for brew cleanup x…");
}

TEST(ReclaimStatusTexts, NothingFreedNamesCondaHardLinksInAnyCase)
{
    EXPECT_EQ(nothingFreed("Conda Clean --all").text,
              "Finished Conda Clean --all — nothing unused to remove (pkgs/ is mostly hardlinked into envs)");
    EXPECT_EQ(nothingFreed("micromamba clean -a").text,
              "Finished micromamba clean -a — nothing unused to remove (pkgs/ is mostly hardlinked into envs)");
    EXPECT_EQ(nothingFreed("cargo cache -a"), (Timed{"Finished cargo cache -a — list refreshed", 30}));
}

TEST(ReclaimStatusTexts, HomebrewMaintenanceTable)
{
    struct Case {
        UninstallerKind kind;
        qint64 freed;
        bool unchanged;
        bool allGone;
        std::optional<QString> latest;
        Timed expected;
    };
    const QString l = "brew cleanup node";
    const Case cases[] = {
        {UninstallerKind::brewUpgrade, 0, true, false, std::nullopt, {"Finished " + l + " — list refreshed", 20}},
        {UninstallerKind::brewUpgrade, 0, false, false, std::nullopt, {"Finished " + l + " — install refreshed", 20}},
        {UninstallerKind::brewUpgrade, 2000, true, false, std::nullopt,
         {"Finished " + l + " — install refreshed; 2 KB cleared", 20}},
        {UninstallerKind::brewCleanup, 3000, true, false, "22.1", {"Finished " + l + " — reclaimed 3 KB", 20}},
        {UninstallerKind::brewCleanup, 0, true, true, "22.1", {"Finished " + l + " — list updated", 20}},
        {UninstallerKind::brewCleanup, 0, false, false, std::nullopt, {"Finished " + l + " — list updated", 20}},
        {UninstallerKind::brewCleanup, 0, true, false, "22.1",
         {"No kegs removed. Homebrew may be waiting for node 22.1 — use brew upgrade.", 20}},
        {UninstallerKind::brewCleanup, 0, true, false, std::nullopt, {"Finished " + l + " — nothing removed on disk.", 30}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(brewMaintenance(c.kind, l, c.freed, c.unchanged, c.allGone, "node", c.latest), c.expected)
            << c.expected.text.toStdString();
}
