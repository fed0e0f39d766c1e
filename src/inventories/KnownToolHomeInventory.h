#pragma once
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/ReclaimShellAction.h"
#include "platform/Cancel.h"
#include "rules/MeasuredFolders.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Hidden tool folders directly in the home folder (~/.codex, ~/.opencode, …):
// whether the tool that owns one is still installed, and how to remove it.
// The space map asks for the explanation of every hidden home folder it shows.
namespace KnownToolHomeInventory {

struct Recipe {
    QString id;
    QString homeName;
    QString displayName;
    QString category;
    QString summary;
    QStringList cliNames;
    QStringList appNames;
    QStringList launchdHints;
    QStringList npmPackages;
    std::optional<QString> officialUninstall;
    QString manualUninstall;
    // Programs or loader scripts inside the home folder (relative to it) that
    // show the tool still works, whatever PATH this session has.
    QStringList homePrograms = {};
};

// Who owns a hidden home folder that other inventories cover, or whose tool
// goes by another name (~/.debug is perf's): its name in texts, the first
// line of its explanation, the commands it is run by, the programs or
// loaders inside the home folder (relative to it) that show it still works,
// how to make room in it while it is in use, and whether the folder is the
// tool itself (a version manager's versions, Cargo's programs, virtual
// machines): then it is never offered whole while the tool works.
struct HomeOwner {
    QString homeName;
    QString displayName;
    QString summary;
    QStringList cliNames;
    QStringList homePrograms;
    QString inUseHint;
    bool keepsWhole = false;
};

enum class InstallState { installed, partial, orphaned };

struct Status {
    QString displayName;
    QString homePath;
    InstallState state = InstallState::orphaned;
    QStringList cliPaths;
    QStringList appPaths;
    QStringList launchAgents;
    QStringList npmPackagePaths;
    QString reason;
    QString reclaimHint;
    std::optional<QString> recipeId;
    std::optional<ReclaimShellAction> reclaimShell;
};

struct SpaceGuidanceTexts {
    QString reason;
    QString hint;
    QString icon;
    // The tool that owns the folder is installed and uses it: the folder is
    // not offered to the Trash whole (the known recipes keep their own
    // official removal and are never marked so).
    bool inUse = false;
};

// The answers of the two outside commands the probes need (`which NAME` and
// `npm root -g`): each question runs its command at most once, with a
// time-out, however many folders ask it. Safe to share between threads.
//
// One instance serves one folder browse, or a whole scan: while a `ScanScope`
// lives, `current()` answers the scope's instance, so the map's guidance and
// the tool homes share its answers, and its `npm root -g` runs from the
// scan's start on a thread of its own, waited for only by the first folder
// that needs the answer. A hanging command ends at its time-out, or when the
// scope ends.
class ToolProbes {
public:
    static constexpr int kWhichTimeoutMs = 5'000;
    static constexpr int kNpmTimeoutMs = 15'000;
    // The time-out `npm root -g` runs with (none: kNpmTimeoutMs). A test
    // sets one far beyond its own so that only the scope's end can stop a
    // hanging npm.
    static void setNpmTimeoutForTesting(std::optional<int> ms);
    static int npmTimeoutMs();

    ToolProbes() = default;
    ToolProbes(const ToolProbes &) = delete;
    ToolProbes &operator=(const ToolProbes &) = delete;
    // Stops a command still running and waits for its thread.
    ~ToolProbes();

    std::optional<QString> which(const QString &name);
    std::optional<QString> npmGlobalRoot();
    // Starts `npm root -g` in the background unless it ran or runs already.
    void startNpmGlobalRoot();

    // The running scan's instance, else a fresh one.
    static std::shared_ptr<ToolProbes> current();

    class ScanScope {
    public:
        ScanScope();
        ~ScanScope();
        ScanScope(const ScanScope &) = delete;
        ScanScope &operator=(const ScanScope &) = delete;

    private:
        std::shared_ptr<ToolProbes> m_probes;
    };

private:
    std::mutex m_whichMutex;
    QHash<QString, std::optional<QString>> m_which;
    std::mutex m_npmMutex;
    std::shared_future<std::optional<QString>> m_npmRoot;
    // Joined at the end: a thread that ran a child process leaves nothing
    // behind once joined.
    std::thread m_npmThread;
    CancelToken m_cancel;
};

// The three known tools, in table order.
const QList<Recipe> &recipes();
// Hidden home folders that are never explained (secrets and the desktop's
// own folders among them).
const QSet<QString> &protectedHomeNames();
// Hidden home folders that other inventories and the rule packs cover.
const QSet<QString> &handledElsewhereNames();
// The owners known by name, one per home name; none for other folders.
std::optional<HomeOwner> homeOwner(const QString &dottedName);

// One finding per existing recipe home and per other hidden home folder whose
// tool is not installed (at least 256 KiB), largest first. `cancel` cuts
// measurements short; a cut measurement drops that folder's finding. A
// folder in `measured` takes its size from there instead of being walked.
QList<Finding> findings(const IgnoreStore &ignore, const CancelToken &cancel = CancelToken::never(),
                        const MeasuredFolders &measured = {});
// Larger first; stable.
void sortFindings(QList<Finding> &findings);

// Probes: executables, node version bin folders, application bundles, user
// launch agents and global npm packages.
QStringList findCLIs(const QStringList &names, ToolProbes &probes);
QStringList nodeBinFolders();
QStringList findApps(const QStringList &names);
QStringList findLaunchAgents(const QStringList &hints);
QStringList findNpmPackages(const QStringList &names, ToolProbes &probes);
// Runs the commands directly (no memory between calls). `which` is never
// asked about an empty name or one that starts with "-".
std::optional<QString> which(const QString &name);
std::optional<QString> npmGlobalRoot(const CancelToken &cancel = CancelToken::never());

Status status(const Recipe &recipe, const QString &homePath, ToolProbes &probes);
Status genericStatus(const QString &name, const QString &path, ToolProbes &probes);
// OpenClaw's own uninstall, run through the executable the probe found, or
// the in-process leftover cleanup when none was found.
std::optional<ReclaimShellAction> openClawShellAction(const std::optional<QString> &recipeId,
                                                      const std::optional<QString> &executablePath);

// The reason, hint and icon the space map shows for a hidden home folder;
// none for the protected names.
std::optional<SpaceGuidanceTexts> spaceGuidance(const QString &name, const QString &path, ToolProbes &probes);

} // namespace KnownToolHomeInventory
