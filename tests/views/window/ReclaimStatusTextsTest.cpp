/*
 * Pins the exact wording of the status texts around a reclaim: moves to the Trash, removers,
 * timeouts, leftover paths, terminal prompts and Homebrew maintenance. Most checks call a text
 * function with fixed arguments and compare the whole sentence, and for a Timed result also the
 * number paired with it. One test matches a pattern over several texts instead, so that Trash
 * moves and real removals keep distinct vocabularies. The terminal texts also depend on which
 * NamedTerminal is alive when they are built.
 */
#include "reclaim/RemoverFixture.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "reclaim/RemovalSummary.h"
#include "views/window/ReclaimStatusTexts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ReclaimStatusTexts;

TEST(ReclaimStatusTexts, TrashAndRemoverTexts)
{
    // Sizes are decimal and rounded: 1'500'000 reads 1.5 MB, 4096 reads 4 KB, and 1000 further
    // down reads 1 KB. The count also chooses between "item" and "items".
    EXPECT_EQ(trashMoved(2, 1'500'000, false),
              "Moved 2 items to Trash (1.5 MB). The space comes back when the Trash is emptied; until then, Put Back "
              "from Recently Reclaimed.");
    EXPECT_EQ(trashMoved(1, 4096, false),
              "Moved 1 item to Trash (4 KB). The space comes back when the Trash is emptied; until then, Put Back "
              "from Recently Reclaimed.");
    // With the last argument true, the sentence names safe junk and says that apps recreate
    // caches, in place of the Put Back hint. A size of 0 is spelled "Zero KB".
    EXPECT_EQ(trashMoved(3, 0, true), "Moved 3 safe System Junk / browser items to Trash (Zero KB). The space comes "
                                      "back when the Trash is emptied; apps recreate caches as needed.");
    // The flag adds "in its terminal window"; the next check passes false and loses just those
    // words.
    EXPECT_EQ(timedOut("brew cleanup x", true),
              (Timed{"Timed out waiting for brew cleanup x. Re-scan if it already finished in its terminal window.", 30}));
    EXPECT_EQ(timedOut("nvm uninstall", false),
              (Timed{"Timed out waiting for nvm uninstall. Re-scan if it already finished.", 30}));
    EXPECT_EQ(exitedWithStatus("rm", 1), (Timed{"rm exited with status 1.", 30}));
    EXPECT_EQ(reclaimed("x", 1'000'000'000),
              (Timed{"Finished x — reclaimed 1 GB. Permanent — cannot be restored by Sweepstead.", 20}));
    // The first argument is already a full phrase, so it opens the sentence as it stands, without
    // the "Finished" that reclaimed() puts before a command label.
    EXPECT_EQ(inProcessReclaimed("Moved ghost.desktop to Trash", 8192),
              (Timed{"Moved ghost.desktop to Trash — 8 KB comes back when the Trash is emptied; until then, Put Back "
                     "from Recently Reclaimed.",
                     20}));
    // A path below the home folder is shortened to start with ~, while /opt/tool in the next check
    // stays in full.
    EXPECT_EQ(stillThere(homeFolderPath() + "/.pyenv/versions/3.11.4"),
              (Timed{"Finished, but ~/.pyenv/versions/3.11.4 is still there.", 30}));
    EXPECT_EQ(stillThere("/opt/tool"), (Timed{"Finished, but /opt/tool is still there.", 30}));
    EXPECT_EQ(runtimeRemoved("conda env remove").text,
              "Finished conda env remove — env removed. Permanent — cannot be restored by Sweepstead.");
    EXPECT_EQ(journalNotSaved("Permission denied"),
              (Timed{"Sweepstead could not save the Recently Reclaimed list: Permission denied. Until a save "
                     "succeeds, new entries last only while Sweepstead runs.",
                     20}));
    // The last flag brings the Photos library into the sentence: with it the verb is "Removed" and
    // both destinations are explained. Without it, the same 2 photos and 1000 bytes read as a
    // plain move to the Trash.
    EXPECT_EQ(similarRemoved(2, 1000, true, true),
              "Removed 2 similar photos (1 KB). File copies went to Trash: their space comes back when the Trash is "
              "emptied. Photos library: Recently Deleted (~30 days). See Recently Reclaimed.");
    EXPECT_EQ(similarRemoved(2, 1000, true, false), "Moved 2 similar photos to Trash (1 KB). The space comes back when "
                                                    "the Trash is emptied. See Recently Reclaimed.");
}

// A Trash move frees nothing until the Trash is emptied: every status it
// produces says "Moved" and when the space comes back, never removed or
// reclaimed. A remover that ran a real command may say removed and
// reclaimed (the control).
TEST(ReclaimStatusTexts, ATrashMoveSaysMovedNeverRemovedOrReclaimed)
{
    RemovalSummary summary;
    // The in-process case takes its opening from a RemovalSummary instead of a literal, so the
    // wording that message() yields is tested together with what inProcessReclaimed() appends.
    summary.done = {QStringLiteral("Moved ghost-sync.desktop to Trash")};
    const struct {
        const char *what;
        QString text;
        bool trashMove;
    } cases[] = {
        {"a Trash move", trashMoved(1, 4096, false), true},
        {"the safe junk at one click", trashMoved(1, 4096, true), true},
        {"similar photo files", similarRemoved(2, 8192, true, false), true},
        {"autostart entries removed in process", inProcessReclaimed(summary.result(QString()).message(), 4096).text,
         true},
        {"a remover's command", reclaimed(QStringLiteral("go clean -modcache"), 4096).text, false},
        {"a version manager's own uninstall", managerRemoved(QStringLiteral("nvm uninstall 18")).text, false},
    };
    // "Reclaimed" counts only with a digit after it, as in "reclaimed 4 KB". Without that
    // condition the list's name, "Recently Reclaimed.", in the Put Back hint would make a correct
    // Trash text fail.
    static const QRegularExpression removal(QStringLiteral(R"(\b(?:[Rr]emoved|[Rr]eclaimed \d|Trashed)\b)"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.trashMove) {
            EXPECT_TRUE(c.text.startsWith(QStringLiteral("Moved "))) << c.text.toStdString();
            EXPECT_TRUE(c.text.contains(QStringLiteral("when the Trash is emptied"))) << c.text.toStdString();
            EXPECT_FALSE(removal.match(c.text).hasMatch()) << c.text.toStdString();
        } else {
            // Proves that the pattern can match these texts at all; otherwise the EXPECT_FALSE
            // above could pass with a pattern that never matches.
            EXPECT_TRUE(removal.match(c.text).hasMatch()) << c.text.toStdString();
        }
    }
}

// What a remover will open is named: the terminal found, else "a terminal".
TEST(ReclaimStatusTexts, TheTerminalIsNamedAsFound)
{
    {
        // The block ends this object's lifetime before the next NamedTerminal is built, so the two
        // never overlap.
        NamedTerminal konsole;
        EXPECT_EQ(willRun("brew cleanup x"), "Sweepstead will open Konsole and run:\n\nbrew cleanup x");
        EXPECT_EQ(opening("brew cleanup x"), "Opening Konsole for brew cleanup x…");
    }
    // A null name stands for no terminal found, and both texts fall back to "a terminal".
    NamedTerminal none{QString()};
    EXPECT_EQ(willRun("brew cleanup x"), "Sweepstead will open a terminal and run:\n\nbrew cleanup x");
    EXPECT_EQ(opening("brew cleanup x"), "Opening a terminal for brew cleanup x…");
}

TEST(ReclaimStatusTexts, NothingFreedNamesCondaHardLinksInAnyCase)
{
    // The hard link hint must appear despite the capitals, and the label is still echoed exactly
    // as it was passed in.
    EXPECT_EQ(nothingFreed("Conda Clean --all").text,
              "Finished Conda Clean --all — nothing unused to remove (pkgs/ is mostly hardlinked into envs)");
    EXPECT_EQ(nothingFreed("micromamba clean -a").text,
              "Finished micromamba clean -a — nothing unused to remove (pkgs/ is mostly hardlinked into envs)");
    // The control: a command outside the conda family gets the plain "list refreshed" ending.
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
    // The rows fix which input wins. Freed bytes come first: 3000 gives "reclaimed 3 KB" although
    // unchanged is true and a latest version is known. With 0 freed, a cleanup reports "list
    // updated" if everything is gone or something changed. Only when neither holds does the latest
    // version matter: "22.1" gives the advice to upgrade, and none gives "nothing removed on
    // disk."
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
    // The label and the name "node" are the same for all rows, so the expected text is printed to
    // tell which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(brewMaintenance(c.kind, l, c.freed, c.unchanged, c.allGone, "node", c.latest), c.expected)
            << c.expected.text.toStdString();
}
