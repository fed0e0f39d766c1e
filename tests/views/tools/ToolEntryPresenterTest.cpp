/*
 * Checks the texts and plans the tools view is built from, as plain values: rows, detail panels,
 * controls, menus and the reasons a version is held. An entry carries what the scan found,
 * EntryFacts adds what can be removed and how, and detail() joins the two. The facts list one
 * RuntimeFacts per version, in the order of the entry's runtimes. A planned version's blocked flag
 * and help text go on into runtimeControls(), and the same entry and facts into ToolActions, so
 * that a disabled button and a refused request can be checked against each other.
 */
#include "ToolTestData.h"
#include "design/QBColor.h"
#include "views/panes/tools/ToolActions.h"
#include "views/panes/tools/ToolEntryPresenter.h"
#include "platform/PathUtils.h"
#include "views/panes/tools/ToolsPresenter.h"

#include <gtest/gtest.h>

using namespace ToolEntryPresenter;
using namespace ToolTestData;

namespace {

// Flattens a plan into one string so that a case can compare kinds, texts, order and disabled
// state at once. An icon button without a title and with the help "Remove" becomes "icon:|Remove",
// and a disabled one ends in "|disabled". Controls are joined by " ; ", and a plan without
// controls gives an empty string.
QString describe(const ReclaimControlsPlan &plan)
{
    QStringList parts;
    for (const ReclaimControl &c : plan.controls) {
        QString kind = c.kind == ReclaimControl::Kind::button       ? QStringLiteral("button")
                     : c.kind == ReclaimControl::Kind::iconButton ? QStringLiteral("icon")
                                                                  : QStringLiteral("more");
        // A menu has its text in menuItemTitle, the two buttons in title. The help part is always
        // written, so a button without help ends in a bare bar.
        parts << kind + QLatin1Char(':') + (c.kind == ReclaimControl::Kind::moreMenu ? c.menuItemTitle : c.title)
                     + QLatin1Char('|') + c.help + (c.disabled ? QStringLiteral("|disabled") : QString());
    }
    return parts.join(QStringLiteral(" ; "));
}

// nvm installed with two versions; the project "blog" pins node 20 twice.
ToolInventoryEntry pinnedNvm()
{
    ToolInventoryEntry e = entry(ToolManager::nvm, true, 2'000'000'000);
    e.binaryPath = QStringLiteral("/home/u/.local/bin/nvm");
    e.dataPath = QStringLiteral("/home/u/.nvm");
    // Two pins but one project, so that a count of projects and a count of pins give different
    // numbers.
    e.pins = {pin(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("20"), QStringLiteral("blog"),
                  QStringLiteral(".nvmrc")),
              pin(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("20.11"), QStringLiteral("blog"),
                  QStringLiteral(".node-version"))};
    // The first version has no size and no pin. The second is matched by both pins, since 20 and
    // 20.11 are each a leading part of 20.11.0.
    e.runtimes = {runtime(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("18.19.0"),
                          QStringLiteral("/home/u/.nvm/versions/node/v18.19.0"), 0),
                  runtime(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("20.11.0"),
                          QStringLiteral("/home/u/.nvm/versions/node/v20.11.0"), 700'000'000)};
    return e;
}

} // namespace

TEST(ToolEntryTerms, OrphanStatusSymbolAndColourPerKindOfEntry)
{
    // An unset size means that the row shows no size at all, which is not the same as showing
    // zero.
    struct Case {
        const char *name;
        ToolInventoryEntry entry;
        bool orphan;
        QString status;
        QString symbol;
        QColor color;
        std::optional<QString> size;
    };
    // The last two cases mark the border for the size: 0 bytes leave it out, 1 byte is shown and
    // in the singular. Both stay leftovers, so the size has no say in that. Conda has no pin
    // either, but its named environment keeps it from counting as one.
    const QList<Case> cases = {
        {"orphan", orphanNvm(), true, "Leftover \u2014 program not found, no project needs it", "chevron.left.forwardslash.chevron.right",
         QBColor::review(), "1.5 GB"},
        {"pinned, not installed", pinnedPyenv(), false, "Needed \u2014 not installed", "terminal", QBColor::accent(),
         std::nullopt},
        {"conda with a named env", condaWithEnvs(), false,
         "Installed \u2014 1 named env (no project environment.yml)", "terminal", QBColor::accent(), "3 GB"},
        {"orphan of 0 bytes", orphanNvm(0), true, "Leftover \u2014 program not found, no project needs it",
         "chevron.left.forwardslash.chevron.right", QBColor::review(), std::nullopt},
        {"orphan of 1 byte", orphanNvm(1), true, "Leftover \u2014 program not found, no project needs it",
         "chevron.left.forwardslash.chevron.right", QBColor::review(), "1 byte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RowPlan plan = row(c.entry);
        // The row repeats the answer of isOrphan(), so both are compared with the same expected
        // value.
        EXPECT_EQ(isOrphan(c.entry), c.orphan);
        EXPECT_EQ(plan.orphan, c.orphan);
        EXPECT_EQ(plan.status, c.status);
        EXPECT_EQ(plan.symbol, c.symbol);
        EXPECT_EQ(plan.color, c.color);
        EXPECT_EQ(plan.sizeText, c.size);
    }
    // The managers the rows above do not cover; nvm, pyenv and conda had their symbols checked
    // there.
    const QList<std::pair<ToolManager, QString>> symbols = {
        {ToolManager::mise, "shippingbox"},  {ToolManager::asdf, "shippingbox"},    {ToolManager::rbenv, "diamond"},
        {ToolManager::chruby, "diamond"},    {ToolManager::rvm, "diamond"},         {ToolManager::rustup, "gearshape.2"},
        {ToolManager::sdkman, "cup.and.saucer"}, {ToolManager::jenv, "cup.and.saucer"}, {ToolManager::java, "cup.and.saucer"},
        {ToolManager::fnm, "chevron.left.forwardslash.chevron.right"}};
    for (const auto &[manager, symbol] : symbols)
        EXPECT_EQ(managerSymbol(manager), symbol) << rawValue(manager).toStdString();
}

TEST(ToolEntryTerms, CommandTextNamesTheFormulaOrTheLabel)
{
    // A brew uninstall is built from the formula name and puts the command together itself. The
    // others return the label they were made with.
    EXPECT_EQ(ToolPreferredUninstall::brew(QStringLiteral("rbenv")).commandText(), QStringLiteral("brew uninstall rbenv"));
    EXPECT_EQ(rustupSelfUninstall().commandText(), QStringLiteral("rustup self uninstall"));
}

TEST(ToolEntryDetail, HeaderFieldsAndWebsiteLabel)
{
    // The label is the host where the address has one. A mail address and a relative path have
    // none, so their full text is shown instead of an empty label.
    EXPECT_EQ(websiteLabel(QUrl(QStringLiteral("https://github.com/nvm-sh/nvm"))), QStringLiteral("github.com"));
    EXPECT_EQ(websiteLabel(QUrl(QStringLiteral("mailto:tools@example.org"))), QStringLiteral("mailto:tools@example.org"));
    EXPECT_EQ(websiteLabel(QUrl(QStringLiteral("docs/index.html"))), QStringLiteral("docs/index.html"));

    // The facts are empty because the header needs the entry alone.
    const QBDetailHero::Content orphan = detail(orphanNvm(), {}).header;
    EXPECT_EQ(orphan.title, QStringLiteral("nvm"));
    EXPECT_EQ(orphan.subtitle, ToolManagers::summary(ToolManager::nvm));
    EXPECT_EQ(orphan.systemImage, QStringLiteral("chevron.left.forwardslash.chevron.right"));
    EXPECT_EQ(orphan.color, QBColor::review());
    EXPECT_EQ(orphan.sizeText, QStringLiteral("1.5 GB"));
    // A leftover gets a short chip with an image of its own, while its row spells out the status.
    // The pinned entry below uses the status text itself as the chip and has no image.
    EXPECT_EQ(orphan.chip, QStringLiteral("Orphan"));
    EXPECT_EQ(orphan.chipImage, QStringLiteral("sparkles"));
    EXPECT_EQ(orphan.chipColor, QBColor::review());
    EXPECT_EQ(orphan.websiteURL, ToolManagers::homepage(ToolManager::nvm));
    EXPECT_EQ(orphan.websiteLabel, ToolManagers::homepage(ToolManager::nvm).host());

    const QBDetailHero::Content pinned = detail(pinnedPyenv(), {}).header;
    EXPECT_EQ(pinned.chip, QStringLiteral("Needed \u2014 not installed"));
    EXPECT_FALSE(pinned.chipImage.has_value());
    EXPECT_EQ(pinned.chipColor, QBColor::accent());
    EXPECT_FALSE(pinned.sizeText.has_value());
}

TEST(ToolEntryDetail, PanelsPresentPerEntry)
{
    using P = Part;
    // The paths are set but empty, which has to count as no path: the panels for the data folder
    // and for revealing it must both go.
    ToolInventoryEntry emptyPaths = orphanNvm(0);
    emptyPaths.dataPath = QString();
    emptyPaths.binaryPath = QString();
    struct Case {
        const char *name;
        ToolInventoryEntry entry;
        QList<Part> parts;
        QStringList status;
    };
    // The order of the parts is compared too, as it is the order of the panels. The remove panel
    // shows up for the leftovers only: pins bring projects and pins in its place, and named
    // environments bring a note. The second fact, the data size, needs a size above zero.
    const QList<Case> cases = {
        {"orphan", orphanNvm(), {P::header, P::status, P::dataPath, P::remove, P::revealData}, {"Status", "Data size"}},
        {"orphan of 0 bytes, empty paths", emptyPaths, {P::header, P::status, P::remove}, {"Status"}},
        {"pinned, not installed", pinnedPyenv(), {P::header, P::status, P::projects, P::pins}, {"Status"}},
        {"conda with a named env", condaWithEnvs(),
         {P::header, P::status, P::dataPath, P::note, P::versions, P::revealData}, {"Status", "Data size"}},
        {"pinned with versions", pinnedNvm(),
         {P::header, P::status, P::binary, P::dataPath, P::projects, P::pins, P::versions, P::revealData},
         {"Status", "Data size"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Here the facts are worked out from the entry, not written by hand as in most of the
        // tests below.
        const DetailPlan plan = detail(c.entry, EntryFacts::of(c.entry));
        EXPECT_EQ(plan.parts, c.parts);
        QStringList labels;
        for (const Fact &fact : plan.status)
            labels << fact.label;
        EXPECT_EQ(labels, c.status);
    }

    const DetailPlan conda = detail(condaWithEnvs(), {});
    EXPECT_TRUE(conda.note.startsWith(QStringLiteral("Named environments are installed, but no discovered project")));
    EXPECT_EQ(conda.versionsTitle, QStringLiteral("Installed versions (2)"));

    const DetailPlan nvm = detail(pinnedNvm(), {});
    // Counted by project: both pins come from blog, so the title says 1 while the list below it
    // has two lines.
    EXPECT_EQ(nvm.projectsTitle, QStringLiteral("Projects (1)"));
    ASSERT_EQ(nvm.pins.size(), 2);
    EXPECT_EQ(nvm.pins[0].label, QStringLiteral("blog: node 20"));
    EXPECT_EQ(nvm.pins[1].evidence, QStringLiteral(".node-version"));
    // The second fact is the data size, so 2,000,000,000 bytes read as 2 GB.
    EXPECT_EQ(nvm.status[1].value, QStringLiteral("2 GB"));
}

TEST(ToolEntryDetail, RemovePanelExplanationControlsAndCallbacks)
{
    // Two sets of facts that differ in whether an official uninstall exists. Both have a folder to
    // move, so the Trash is possible in each.
    EntryFacts withCommand;
    withCommand.preferredUninstall = rustupSelfUninstall();
    withCommand.trashablePaths = {QStringLiteral("/home/u/.cargo")};
    EntryFacts withoutCommand;
    withoutCommand.trashablePaths = {QStringLiteral("/home/u/.nvm")};

    int uninstalls = 0, trashes = 0;
    Callbacks both;
    both.onUninstall = [&] { ++uninstalls; };
    both.onTrashData = [&] { ++trashes; };
    // Shares the counter of the full set but has no uninstall callback.
    Callbacks trashOnly;
    trashOnly.onTrashData = both.onTrashData;

    struct Case {
        const char *name;
        EntryFacts facts;
        Callbacks callbacks;
        QString controls;
    };
    // A control needs its callback, so a command without one shows nothing. With a command, the
    // uninstall is the button and the Trash moves into the menu as a last resort. Without a
    // command, the Trash is the button itself and has no help text.
    const QList<Case> cases = {
        {"command and both callbacks", withCommand, both,
         "button:Remove\u2026 (rustup self uninstall)|Official uninstall \u2014 runs rustup self uninstall in a terminal ; "
         "more:Move data to Trash\u2026|Last resort \u2014 moves data folders without the official uninstall"},
        {"command, no callbacks", withCommand, {}, ""},
        {"no command, Trash callback", withoutCommand, trashOnly, "button:Move data to Trash\u2026|"},
        {"no command, no callbacks", withoutCommand, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two steps are checked together: removeControls() turns facts and callbacks into a
        // config, and planReclaimControls() decides which controls that config gives.
        EXPECT_EQ(describe(planReclaimControls(removeControls(c.facts, c.callbacks))), c.controls);
    }

    // The config names its callbacks by their place in the controls, so onUninstall is reached as
    // onPreferred and onTrashData as onTrash.
    const ReclaimControlsConfig config = removeControls(withCommand, both);
    config.onPreferred();
    config.onTrash();
    EXPECT_EQ(uninstalls, 1);
    EXPECT_EQ(trashes, 1);

    // The explanation depends on the command in the facts and needs no callbacks. It must not
    // mention an official uninstall where there is none.
    EXPECT_EQ(detail(orphanNvm(), withCommand).removeExplanation,
              QStringLiteral("No discovered project pins this manager. Use Remove for the official uninstall; Trash "
                             "under More is a last resort."));
    EXPECT_EQ(detail(orphanNvm(), withoutCommand).removeExplanation,
              QStringLiteral("No discovered project pins this manager. Move its data folder to Trash after you "
                             "confirm nothing else needs it."));
}

TEST(InstalledVersions, RuntimeControlsForPinnedRemovableAndWithoutCommand)
{
    const InstalledRuntime node = runtime(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("18.19.0"),
                                          QStringLiteral("/home/u/.nvm/versions/node/v18.19.0"), 4096);
    // The shell arguments are empty since nothing is run here; only the label is quoted in the
    // help texts.
    const RuntimeFacts command{true, ToolPreferredUninstall::shell(QStringLiteral("nvm uninstall 18.19.0"),
                                                                   QStringLiteral("/bin/bash"), {})};
    const RuntimeFacts noCommand{true, std::nullopt};
    QList<InstalledRuntime> removed, trashed;
    Callbacks callbacks;
    callbacks.onRemoveRuntime = [&](const InstalledRuntime &r) { removed << r; };
    callbacks.onTrashRuntime = [&](const InstalledRuntime &r) { trashed << r; };
    Callbacks trashOnly;
    trashOnly.onTrashRuntime = callbacks.onTrashRuntime;

    struct Case {
        const char *name;
        RuntimeFacts facts;
        bool blocked;
        Callbacks callbacks;
        QString controls;
    };
    // The text for a version held by a pin. With a command on hand it replaces the usual help of
    // both controls.
    const QString blocked = QStringLiteral("Blocked \u2014 a project pin still references this version");
    // A command gives an icon for it and a menu for the Trash. Without one the icon does the Trash
    // itself, and a pin then only disables it: the help keeps naming the action. A command whose
    // callback is missing is treated as no command, so the last case matches the third.
    const QList<Case> cases = {
        {"pinned, with a command", command, true, callbacks,
         "icon:|" + blocked + "|disabled ; more:Move folder to Trash\u2026|" + blocked + "|disabled"},
        {"removable, with a command", command, false, callbacks,
         "icon:|Remove \u2014 runs nvm uninstall 18.19.0 in a terminal ; more:Move folder to Trash\u2026|Last resort "
         "\u2014 moves the folder without running nvm uninstall 18.19.0"},
        {"removable, without a command", noCommand, false, callbacks, "icon:|Move folder to Trash\u2026"},
        {"pinned, without a command", noCommand, true, callbacks, "icon:|Move folder to Trash\u2026|disabled"},
        {"with a command, only the Trash callback", command, false, trashOnly, "icon:|Move folder to Trash\u2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(planReclaimControls(runtimeControls(node, c.facts, c.blocked, c.callbacks))), c.controls);
    }
    // The callbacks in the config take no argument. The version is bound to them when the config
    // is made, so each list must receive the node the controls were made for.
    const ReclaimControlsConfig config = runtimeControls(node, command, false, callbacks);
    config.onPreferred();
    config.onTrash();
    EXPECT_EQ(removed, QList<InstalledRuntime>{node});
    EXPECT_EQ(trashed, QList<InstalledRuntime>{node});
}

TEST(InstalledVersions, RowsBlockedNoteAndManagerNote)
{
    ToolInventoryEntry nvm = pinnedNvm();
    EntryFacts facts;
    // One entry per version, in the order of the entry's runtimes: the first can be removed, the
    // second cannot.
    facts.runtimes = {RuntimeFacts{true, std::nullopt}, RuntimeFacts{false, std::nullopt}};
    const DetailPlan plan = detail(nvm, facts);
    ASSERT_EQ(plan.runtimes.size(), 2);
    EXPECT_EQ(plan.runtimes[0].title, QStringLiteral("node 18.19.0"));
    // A version without a size still shows one, as Zero KB, unlike a whole entry of 0 bytes, whose
    // size is left out.
    EXPECT_EQ(plan.runtimes[0].sizeText, QStringLiteral("Zero KB"));
    EXPECT_FALSE(plan.runtimes[0].blocked);
    EXPECT_TRUE(plan.runtimes[0].showsControls);
    EXPECT_FALSE(plan.runtimes[1].showsControls); // not removable: no controls, size and reveal stay
    EXPECT_EQ(plan.runtimes[1].sizeText, QStringLiteral("700 MB"));
    // Two pins of one project: counted twice, named once.
    EXPECT_TRUE(plan.runtimes[1].blocked);
    EXPECT_EQ(plan.runtimes[1].blockedNote,
              QStringLiteral("Remove blocked \u2014 2 project pins still reference this (blog). Change or remove "
                             "those pins first."));

    // This pin names no version and so holds 20.11.0 too. Three pins are counted, but the two of
    // blog give one name, which makes the list "blog, api".
    nvm.pins << pin(ToolManager::nvm, QStringLiteral("node"), std::nullopt, QStringLiteral("api"));
    EXPECT_EQ(blockedNote(nvm.pinsMatching(nvm.runtimes[1])),
              QStringLiteral("Remove blocked \u2014 3 project pins still reference this (blog, api). Change or "
                             "remove those pins first."));

    EXPECT_TRUE(versionsNote(ToolManager::chruby).contains(QStringLiteral("No manager uninstall command here")));
    // Neither has an uninstall command of its own, so they share one note.
    EXPECT_EQ(versionsNote(ToolManager::java), versionsNote(ToolManager::chruby));
    EXPECT_TRUE(versionsNote(ToolManager::conda).startsWith(QStringLiteral("Named envs: Remove (minus) runs conda env remove.")));
    EXPECT_TRUE(versionsNote(ToolManager::jenv).contains(QStringLiteral("Remove runs jenv remove")));
    EXPECT_EQ(versionsNote(ToolManager::rbenv),
              QStringLiteral("Each version is sized separately. Remove runs the manager\u2019s uninstall in a "
                             "terminal; Trash under More only moves the folder. Versions still referenced by project "
                             "pins cannot be removed or trashed."));
    // Where no version offers a way to remove it, the note offers none.
    for (const ToolManager manager : {ToolManager::java, ToolManager::rbenv, ToolManager::conda})
        EXPECT_FALSE(versionsNote(manager, false, false).contains(QStringLiteral("Remove"))) << int(manager);
}

TEST(ToolEntryDetail, AWorkingManagerIsNeverAnOrphanNorOfferedWhole)
{
    using Group = ToolsPresenter::Group;
    using Given = ToolsPresenter::CallbacksGiven;
    // The command names 3.12.1 and is used for both versions below. The second must be refused
    // although a command is on hand.
    const ToolPreferredUninstall pyenvUninstall = ToolPreferredUninstall::shell(
        QStringLiteral("pyenv uninstall -f 3.12.1"), QStringLiteral("/home/u/.pyenv/bin/pyenv"), {});

    // Its global Python is in use: no Remove panel, the default blocked.
    const ToolInventoryEntry pyenv = globalPyenv();
    // Folders and commands are all there on purpose, so what is refused below is refused for the
    // default and the working program, not for want of a way to do it.
    EntryFacts facts;
    facts.trashablePaths = {QStringLiteral("/home/u/.pyenv")};
    facts.runtimes = {RuntimeFacts{true, pyenvUninstall}, RuntimeFacts{true, pyenvUninstall}};
    EXPECT_FALSE(isOrphan(pyenv));
    EXPECT_FALSE(canRemoveManager(pyenv, facts));
    EXPECT_EQ(ToolsPresenter::groupOf(pyenv), Group::inUse);
    EXPECT_TRUE(ToolsPresenter::menu(pyenv, facts).isEmpty());
    // The first two flags stand for the whole manager and are off. The last two stand for its
    // versions and stay on, since a version that is not the default can still go.
    EXPECT_EQ(ToolsPresenter::callbacksGiven(pyenv, facts), (Given{false, false, true, true}));
    const DetailPlan plan = detail(pyenv, facts);
    EXPECT_EQ(plan.header.chip, QString::fromUtf8("Installed \u2014 python 3.11.7 is the global default"));
    EXPECT_FALSE(plan.parts.contains(Part::remove));
    ASSERT_EQ(plan.runtimes.size(), 2);
    EXPECT_FALSE(plan.runtimes[0].blocked);
    // Only the default is held; the other version of the same manager stays free.
    EXPECT_TRUE(plan.runtimes[1].blocked);
    EXPECT_EQ(plan.runtimes[1].blockedNote, QString::fromUtf8("Remove blocked \u2014 this is the global default. Make "
                                                              "another version the default first."));
    // No help text is passed, so it comes from the version itself. This one is marked as the
    // default, and the text says so; a blocked version without that mark gets the text about a
    // project pin, as in the test of the controls above.
    const ReclaimControlsConfig controls = runtimeControls(pyenv.runtimes[1], facts.runtimes[1], true, {});
    EXPECT_TRUE(controls.preferredDisabled);
    EXPECT_EQ(controls.preferredHelp, QString::fromUtf8("Blocked \u2014 this version is the global default"));
    // One state for all four refusals, so the check at the end shows that none of them raised a
    // confirmation.
    WindowState state;
    EXPECT_EQ(ToolActions::requestRemoveToolRuntime(state, pyenv.runtimes[1], pyenv, facts.runtimes[1]),
              ToolActions::RemoveRuntime::refused);
    EXPECT_FALSE(ToolActions::requestTrashToolRuntime(state, pyenv.runtimes[1], pyenv, facts.runtimes[1]));
    EXPECT_FALSE(ToolActions::requestTrashToolData(state, pyenv, facts));
    EXPECT_FALSE(ToolActions::requestToolUninstall(state, pyenvUninstall, pyenv));
    EXPECT_FALSE(state.confirmTrash || state.confirmToolUninstall);

    // Working, nothing in use: its official uninstall, never its folders.
    ToolInventoryEntry rustup = entry(ToolManager::rustup, true, 3'030'000'000);
    rustup.binaryPath = QStringLiteral("/home/u/.cargo/bin/rustup");
    rustup.dataPath = QStringLiteral("/home/u/.rustup");
    EntryFacts rustupFacts;
    rustupFacts.preferredUninstall = rustupSelfUninstall();
    // Folders are given here as well, so it is not for lack of them that the Trash is withheld
    // below.
    rustupFacts.trashablePaths = {QStringLiteral("/home/u/.rustup"), QStringLiteral("/home/u/.cargo")};
    EXPECT_FALSE(isOrphan(rustup));
    // Against pyenv above only the first flag changes: the official uninstall is offered, and
    // moving the data folders is not.
    EXPECT_EQ(ToolsPresenter::callbacksGiven(rustup, rustupFacts), (Given{true, false, true, true}));
    const QList<ToolsPresenter::MenuItem> menu = ToolsPresenter::menu(rustup, rustupFacts);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.first().action, ToolsPresenter::MenuItem::Action::uninstall);
    const DetailPlan rustupPlan = detail(rustup, rustupFacts);
    EXPECT_EQ(rustupPlan.header.chip, QString::fromUtf8("Installed \u2014 no project needs it"));
    EXPECT_TRUE(rustupPlan.parts.contains(Part::remove));
    // An installed manager has an explanation of its own, as the one for a leftover suggests the
    // Trash as a last resort.
    EXPECT_EQ(rustupPlan.removeExplanation, installedRemoveExplanation());
    // The Trash request goes first and fails, because the program is still there. The uninstall
    // with the same entry and state then goes through.
    EXPECT_FALSE(ToolActions::requestTrashToolData(state, rustup, rustupFacts));
    EXPECT_TRUE(ToolActions::requestToolUninstall(state, rustupSelfUninstall(), rustup));
}

// What each pin holds comes from the scan's resolution, as its manager
// resolves it; the rows say why a version is in use, in the words of what
// could not be resolved.
TEST(InstalledVersions, AVersionAResolvedOrUnresolvedPinOrDefaultHoldsIsBlockedWithItsReason)
{
    const QString v18 = QStringLiteral("/home/u/.nvm/versions/node/v18.20.4");
    // The versions carry a leading "v", as nvm names its folders. Their ids are what the resolved
    // pins below refer to.
    const InstalledRuntime node18 = runtime(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("v18.20.4"), v18, 0);
    const InstalledRuntime node20 = runtime(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("v20.18.0"),
                                            QStringLiteral("/home/u/.nvm/versions/node/v20.18.0"), 0);
    // Gives a pin the result a scan would have stored. Once the list of ids is set, it decides
    // which versions the pin holds, and the text of the pin only serves the messages. An empty
    // list is a result too and differs from none.
    const auto resolvedTo = [](ProjectToolPin p, const QStringList &ids, bool unresolved = false) {
        p.heldRuntimeIds = ids;
        p.unresolved = unresolved;
        return p;
    };
    // "lts/hydrogen" as nvm resolves it: no text of its matches "v18.20.4".
    const ProjectToolPin hydrogen = resolvedTo(pin(ToolManager::nvm, QStringLiteral("node"),
                                                   QStringLiteral("lts/hydrogen"), QStringLiteral("web"),
                                                   QStringLiteral(".nvmrc")),
                                               {node18.id});
    // It could not be resolved, so it might mean either version. It therefore lists both and holds
    // both.
    const ProjectToolPin gallium = resolvedTo(pin(ToolManager::nvm, QStringLiteral("node"),
                                                  QStringLiteral("lts/gallium"), QStringLiteral("legacy"),
                                                  QStringLiteral(".nvmrc")),
                                              {node18.id, node20.id}, true);
    // A pin the scan resolved to nothing holds nothing, whatever its text.
    const ProjectToolPin none = resolvedTo(pin(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("18"),
                                               QStringLiteral("old"), QStringLiteral(".nvmrc")),
                                           {});

    // A version can be the known default, or may be the default because the scan could not resolve
    // that setting. The two lead to different words, but both block.
    struct Case {
        const char *name;
        QList<ProjectToolPin> pins;
        bool isDefault;
        std::optional<QString> unresolvedDefault;
        const char *note; // empty: not blocked
        const char *help;
    };
    // The note lists the reasons in a fixed order: default, resolved pins, unresolved pins. In the
    // fourth case there are two pins, but only web is counted as still referencing the version,
    // and legacy gets its own part. The help has room for one reason and takes the first, so there
    // it speaks of the default alone.
    const Case cases[] = {
        {"free", {none}, false, std::nullopt, "", ""},
        {"an alias resolved", {hydrogen, none}, false, std::nullopt,
         "Remove blocked \u2014 1 project pin still references this (web). Change or remove those pins first.",
         "Blocked \u2014 a project pin still references this version"},
        {"a pin not resolved", {gallium}, false, std::nullopt,
         "Remove blocked \u2014 legacy pins node lts/gallium, which could not be resolved. Change or remove those "
         "pins first.",
         "Blocked \u2014 a project pin that could not be resolved may mean this version"},
        {"both, and the default", {hydrogen, gallium}, true, std::nullopt,
         "Remove blocked \u2014 this is the global default; 1 project pin still references this (web); legacy pins "
         "node lts/gallium, which could not be resolved. Make another version the default and change those pins "
         "first.",
         "Blocked \u2014 this version is the global default"},
        {"a default not resolved", {}, false, QStringLiteral("node lts/foo"),
         "Remove blocked \u2014 the global default node lts/foo could not be resolved. Make another version the "
         "default first.",
         "Blocked \u2014 the global default could not be resolved and may be this version"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolInventoryEntry nvm = entry(ToolManager::nvm, true, 1'000'000'000);
        nvm.dataPath = QStringLiteral("/home/u/.nvm");
        nvm.pins = c.pins;
        // The version under test comes second. The facts below follow that order, so the command
        // belongs to index 1.
        nvm.runtimes = {node20, node18};
        nvm.runtimes[1].isDefault = c.isDefault;
        nvm.runtimes[1].unresolvedDefault = c.unresolvedDefault;
        const ToolPreferredUninstall uninstall
            = ToolPreferredUninstall::shell(QStringLiteral("nvm uninstall v18.20.4"), QStringLiteral("/bin/bash"), {});
        // A command is on hand in every case, so a refusal can only come from the hold and a free
        // version raises the uninstall confirmation.
        EntryFacts facts;
        facts.runtimes = {RuntimeFacts{true, std::nullopt}, RuntimeFacts{true, uninstall}};
        const DetailPlan plan = detail(nvm, facts);
        ASSERT_EQ(plan.runtimes.size(), 2);
        const RuntimePlan &line = plan.runtimes[1];
        // An empty note in the table stands for a free version; the flag, the controls and the
        // request below are all measured against it.
        const bool blocked = QString::fromUtf8(c.note).size() > 0;
        EXPECT_EQ(line.blocked, blocked);
        EXPECT_EQ(line.blockedNote, QString::fromUtf8(c.note));
        EXPECT_EQ(line.blockedHelp, QString::fromUtf8(c.help));
        // No active Remove, no active Trash for a version in use; the
        // request is refused too.
        const ReclaimControlsConfig controls
            = runtimeControls(line.runtime, facts.runtimes[1], line.blocked, {}, line.blockedHelp);
        // Both controls follow the blocked flag, since a version in use must not leave by the
        // Trash either.
        EXPECT_EQ(controls.preferredDisabled, blocked);
        EXPECT_EQ(controls.trashDisabled, blocked);
        if (blocked) {
            EXPECT_EQ(controls.preferredHelp, QString::fromUtf8(c.help));
        }
        WindowState state;
        // The request is given the entry and the facts, not the plan. It has to reach the same
        // answer by itself, because a control drawn earlier could still send it.
        EXPECT_EQ(ToolActions::requestRemoveToolRuntime(state, line.runtime, nvm, facts.runtimes[1]),
                  blocked ? ToolActions::RemoveRuntime::refused : ToolActions::RemoveRuntime::raised);
        // For the manager as a whole any pin counts, even one that holds no version. In the first
        // case the version is free, yet the pin that resolved to nothing still makes the manager
        // count as in use.
        EXPECT_EQ(nvm.hasRuntimeInUse(), blocked || !c.pins.isEmpty());
    }

    // The pin that could not be resolved says so where the pins are listed.
    ToolInventoryEntry nvm = entry(ToolManager::nvm, true);
    // Both kinds of pin stay in the list. The label looks the same for each, and only the text
    // about where the pin was found tells that one was not resolved.
    nvm.pins = {hydrogen, gallium};
    nvm.runtimes = {node20, node18};
    const DetailPlan plan = detail(nvm, EntryFacts::of(nvm));
    ASSERT_EQ(plan.pins.size(), 2);
    EXPECT_EQ(plan.pins[0].label, QStringLiteral("web: node lts/hydrogen"));
    EXPECT_EQ(plan.pins[0].evidence, QStringLiteral(".nvmrc"));
    EXPECT_EQ(plan.pins[1].evidence, QString::fromUtf8(".nvmrc \u2014 could not be resolved"));

    // A manager whose only use is a default that could not be resolved is in
    // use all the same: never offered whole.
    ToolInventoryEntry unresolvedOnly = entry(ToolManager::nvm, true);
    unresolvedOnly.runtimes = {node18};
    // There is no pin and no known default here, so this text is the only thing that keeps the
    // manager in use.
    unresolvedOnly.runtimes[0].unresolvedDefault = QStringLiteral("node lts/foo");
    EXPECT_EQ(unresolvedOnly.statusText(),
              QString::fromUtf8("Installed \u2014 its global default node lts/foo could not be resolved"));
    // The facts do hold an uninstall command, so the answer comes from the entry.
    EXPECT_FALSE(offersUninstall(unresolvedOnly, EntryFacts{rustupSelfUninstall(), {}, std::nullopt, {}}));
}

// The JDK packages hold more than the JDK's folder: no removal command is
// shown for a version whose package a version in use needs.
TEST(InstalledVersions, NoPackageCommandTakesAwayAPackageOfAVersionInUse)
{
    // Makes a JDK whose folder belongs to the given dpkg packages. One folder can belong to
    // several, and two folders can share one, which is what the test needs.
    const auto jdk = [](const QString &name, const QStringList &packages) {
        InstalledRuntime r
            = runtime(ToolManager::java, QStringLiteral("jdk"), name, QStringLiteral("/usr/lib/jvm/") + name, 0);
        r.systemPackages = PackageOwners{PackageOwners::Manager::dpkg, packages};
        return r;
    };
    ToolInventoryEntry java = entry(ToolManager::java, true);
    // The first JDK owns two packages and shares openjdk-17-jdk with the second. The third has a
    // package that neither of the others uses.
    java.runtimes = {jdk(QStringLiteral("java-17-openjdk-amd64"),
                         {QStringLiteral("openjdk-17-jdk"), QStringLiteral("openjdk-17-jre-headless")}),
                     jdk(QStringLiteral("openjdk-17"), {QStringLiteral("openjdk-17-jdk")}),
                     jdk(QStringLiteral("java-11-openjdk-amd64"), {QStringLiteral("openjdk-11-jre-headless")})};
    // Puts the first JDK in use, and with it both of its packages.
    java.runtimes[0].isDefault = true;
    const DetailPlan plan = detail(java, EntryFacts::of(java));
    ASSERT_EQ(plan.runtimes.size(), 3);
    // The default gets no command for itself, and the second JDK gets none because its only
    // package is also the default's.
    EXPECT_TRUE(plan.runtimes[0].packageCommand.isEmpty());
    EXPECT_TRUE(plan.runtimes[1].packageCommand.isEmpty());
    EXPECT_EQ(plan.runtimes[1].packageNote, packageInUseNote());
    // Nothing holds the second version itself, so it is not blocked. Only the package command is
    // withheld, and the note gives the reason.
    EXPECT_FALSE(plan.runtimes[1].blocked);
    // Only the end is compared, so whatever stands before apt in the command is left open.
    EXPECT_TRUE(plan.runtimes[2].packageCommand.endsWith(QStringLiteral("apt remove openjdk-11-jre-headless")));
}

// A version an environment was made from is in use as long as the
// environment is there: the row names the environment, its project where
// known (or that the project is gone), and asks for it to go first.
TEST(InstalledVersions, AVersionAnEnvironmentWasMadeFromIsBlockedWithThatEnvironment)
{
    // The paths start at the real home folder because the notes shorten it: the full path of the
    // etl environment appears as ~/code/etl/.venv.
    const QString home = homeFolderPath();
    // The three differ in what is known of their project: present, gone, or none. That decides
    // what stands in brackets after the path: the name, a remark that the project is gone, or
    // nothing at all.
    const RuntimeEnvironment etl{home + "/code/etl/.venv", QStringLiteral("etl"), false};
    const RuntimeEnvironment gone{home + "/.local/share/virtualenvs/app-Xy12Ab34", "~/code/app", true};
    const RuntimeEnvironment tool{home + "/.local/share/pipx/venvs/black", std::nullopt, false};
    InstalledRuntime python = runtime(ToolManager::pyenv, QStringLiteral("python"), QStringLiteral("3.8.18"),
                                      home + "/.pyenv/versions/3.8.18", 0);
    struct Case {
        const char *name;
        QList<RuntimeEnvironment> environments;
        bool isDefault;
        const char *note;
    };
    // The default is named before the environments, and each reason asks for its own step. One
    // environment is told in the singular and several in the plural. At most three are written out
    // and the rest only counted: four give three paths and "1 more". The tool's environment is
    // listed twice there and counts twice.
    const Case cases[] = {
        {"one, with its project", {etl}, false,
         "Remove blocked \u2014 this is used by the environment ~/code/etl/.venv (etl). Remove that environment "
         "first."},
        {"its project gone, and a tool's", {gone, tool}, false,
         "Remove blocked \u2014 this is used by the environments ~/.local/share/virtualenvs/app-Xy12Ab34 (its "
         "project ~/code/app is gone) and ~/.local/share/pipx/venvs/black. Remove those environments first."},
        {"and the default", {etl}, true,
         "Remove blocked \u2014 this is the global default; this is used by the environment ~/code/etl/.venv (etl). "
         "Make another version the default first. Remove that environment first."},
        {"more than a few", {etl, gone, tool, tool}, false,
         "Remove blocked \u2014 this is used by the environments ~/code/etl/.venv (etl), "
         "~/.local/share/virtualenvs/app-Xy12Ab34 (its project ~/code/app is gone), "
         "~/.local/share/pipx/venvs/black and 1 more. Remove those environments first."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolInventoryEntry pyenv = entry(ToolManager::pyenv, true);
        pyenv.runtimes = {python};
        pyenv.runtimes[0].environments = c.environments;
        pyenv.runtimes[0].isDefault = c.isDefault;
        EntryFacts facts;
        // The version could be removed and has a command, so without the environment the request
        // below would be raised.
        facts.runtimes = {RuntimeFacts{true, ToolPreferredUninstall::shell(
                                                 QStringLiteral("pyenv uninstall -f 3.8.18"), QStringLiteral("/x"), {})}};
        const DetailPlan plan = detail(pyenv, facts);
        ASSERT_EQ(plan.runtimes.size(), 1);
        const RuntimePlan &line = plan.runtimes[0];
        EXPECT_TRUE(line.blocked);
        EXPECT_EQ(line.blockedNote, QString::fromUtf8(c.note));
        // As with pins, the help gives one reason only, and the default goes before the
        // environment.
        EXPECT_EQ(line.blockedHelp, c.isDefault
                                        ? QString::fromUtf8("Blocked \u2014 this version is the global default")
                                        : QString::fromUtf8("Blocked \u2014 an environment made from this version "
                                                            "still uses it"));
        const ReclaimControlsConfig controls =
            runtimeControls(line.runtime, facts.runtimes[0], line.blocked, {}, line.blockedHelp);
        EXPECT_TRUE(controls.preferredDisabled);
        EXPECT_TRUE(controls.trashDisabled);
        WindowState state;
        // Refused with the same entry and facts as the plan, so the environment counts for the
        // request as well as for the buttons.
        EXPECT_EQ(ToolActions::requestRemoveToolRuntime(state, line.runtime, pyenv, facts.runtimes[0]),
                  ToolActions::RemoveRuntime::refused);
        // Nor is the manager offered whole.
        EXPECT_TRUE(pyenv.hasRuntimeInUse());
        EXPECT_FALSE(offersUninstall(pyenv, EntryFacts{rustupSelfUninstall(), {}, std::nullopt, {}}));
    }
    // Control: the same version without an environment is free.
    ToolInventoryEntry pyenv = entry(ToolManager::pyenv, true);
    // The shared python was never changed: each case set its environments and default on the copy
    // inside its own entry. So this one starts without any hold.
    pyenv.runtimes = {python};
    EXPECT_FALSE(detail(pyenv, EntryFacts::of(pyenv)).runtimes[0].blocked);
    EXPECT_FALSE(pyenv.hasRuntimeInUse());
}
