/*
 * Judges hidden tool folders in the home folder, such as ~/.codex, by the programs, apps,
 * autostart entries and npm packages that still belong to them. `findings` takes the recipes first
 * and then the other dot folders; both ways end in `judge`, which runs the probes and derives
 * state, reason, shell action and hint. The outside commands go through a ToolProbes object that
 * remembers their answers. While a ScanScope lives, `current` hands out its object, so scan parts
 * share answers; otherwise each call gets a fresh one. npm runs on its own thread, and callers
 * wait for its answer.
 */
#include "inventories/KnownToolHomeInventory.h"

#include "inventories/InstalledListing.h"
#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "rules/MeasuredFolders.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>

namespace KnownToolHomeInventory {
namespace {

QString homePath() { return homeFolderPath(); }

QString inHome(const QString &relative) { return appendingPath(homePath(), relative); }

QString systemFolder(SystemPaths::Location location, const QString &relative = QString())
{
    return appendingPath(SystemPaths::location(location), relative);
}

// QFileInfo follows links, so a link to a program counts and a dangling one does not. The file
// test is needed because folders usually carry the execute permission too.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool exists(const QString &path) { return QFileInfo::exists(path); }

// Strict UTF-8, trimmed; none for invalid or empty text.
std::optional<QString> trimmedUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Command output ends in a newline, which would otherwise become part of the path.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Only the first letter changes: "myTool" gives "MyTool".
QString upperFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// Lets callers pass "foo" or ".foo" alike; an empty name gives ".", which `genericStatus` then
// treats as an empty base name.
QString withLeadingDot(const QString &name)
{
    return name.startsWith(QLatin1Char('.')) ? name : QLatin1Char('.') + name;
}

} // namespace

// Built once, on first use, even when several threads arrive together. The fields are given by
// position: program names, app bundles, autostart hints and npm packages follow each other as
// lists of texts, so two swapped lists would still compile and only make the probes look for the
// wrong things.
const QList<Recipe> &recipes()
{
    static const QList<Recipe> table = [] {
        QList<Recipe> list;
        // `openClawShellAction` compares this id literally; under another id the recipe would lose
        // its runnable uninstall.
        list.append(Recipe{
            QStringLiteral("tool.openclaw"),
            QStringLiteral(".openclaw"),
            QStringLiteral("OpenClaw"),
            QStringLiteral("other"),
            QStringLiteral("OpenClaw gateway state, logs, config, and optional workspace under ~/.openclaw."),
            {QStringLiteral("openclaw")},
            {QStringLiteral("OpenClaw.app")},
            {QStringLiteral("openclaw"), QStringLiteral("ai.openclaw")},
            {QStringLiteral("openclaw")},
            QStringLiteral("openclaw uninstall --all  (preview first with: openclaw uninstall --dry-run --all)"),
            QStringList{
                QStringLiteral("CLI not found — remove leftovers manually:"),
                QStringLiteral("1. Stop any leftover gateway: systemctl --user disable --now <unit> for each "
                               "OpenClaw unit that systemctl --user list-unit-files lists"),
                QStringLiteral("2. Remove those unit files from ~/.config/systemd/user"),
                QStringLiteral("3. Trash ~/.openclaw (and ~/.openclaw-* profile dirs if present)"),
                QStringLiteral("4. Trash /Applications/OpenClaw.app if present"),
                QStringLiteral("5. If it was a global npm install: npm rm -g openclaw"),
                QStringLiteral("6. For anything else it installed, follow OpenClaw's online uninstall guide."),
            }
                .join(QLatin1Char('\n')),
        });
        // The empty list stands in the place of the app bundle names, so `findApps` finds nothing
        // for this tool and only programs, autostart entries and npm packages can speak for it.
        list.append(Recipe{
            QStringLiteral("tool.opencode"),
            QStringLiteral(".opencode"),
            QStringLiteral("OpenCode"),
            QStringLiteral("other"),
            QStringLiteral("OpenCode agent/local data under ~/.opencode."),
            {QStringLiteral("opencode")},
            {},
            {QStringLiteral("opencode")},
            {QStringLiteral("opencode"), QStringLiteral("opencode-ai")},
            QStringLiteral("Uninstall the OpenCode CLI the way you installed it, then trash ~/.opencode."),
            QStringLiteral("No OpenCode CLI found. Review and Trash ~/.opencode; also check ~/.local/share/opencode "
                           "and related ~/.local/bin shims."),
        });
        // ChatGPT.app counts as a related piece: if it is all that remains, the folder is judged
        // partial, not orphaned, and its finding asks for review.
        list.append(Recipe{
            QStringLiteral("tool.codex"),
            QStringLiteral(".codex"),
            QStringLiteral("OpenAI Codex"),
            QStringLiteral("other"),
            QStringLiteral("Created by OpenAI Codex (CLI or ChatGPT/Codex app) — agent logs, memories, skills, auth, "
                           "and temp state under ~/.codex."),
            {QStringLiteral("codex")},
            {QStringLiteral("Codex.app"), QStringLiteral("ChatGPT.app")},
            {QStringLiteral("codex"), QStringLiteral("com.openai.codex")},
            {QStringLiteral("@openai/codex"), QStringLiteral("codex")},
            QStringList{
                QStringLiteral("Uninstall Codex the way you installed it, then Trash ~/.codex if you want to clear "
                               "local agent state:"),
                QStringLiteral("• Standalone: rm ~/.local/bin/codex && rm -rf ~/.codex/packages/standalone"),
                QStringLiteral("• npm: npm uninstall -g @openai/codex"),
                QStringLiteral("• Homebrew: brew uninstall --cask codex"),
                QStringLiteral("• App: move Codex/ChatGPT.app to Trash"),
            }
                .join(QLatin1Char('\n')),
            QStringLiteral("This folder was probably created by Codex and left behind after uninstall. If "
                           "Codex/ChatGPT is no longer on this computer, Trash ~/.codex (and ~/.cache/codex-runtimes if "
                           "present)."),
        });
        return list;
    }();
    return table;
}

// Compared exactly, with the dot and the letter case. `spaceGuidance` gives nothing for these
// names and the second pass of `findings` skips them, but `genericStatus` does not look here, so a
// direct caller has to check first.
const QSet<QString> &protectedHomeNames()
{
    static const QSet<QString> names{
        QStringLiteral(".ssh"),   QStringLiteral(".gnupg"),  QStringLiteral(".Trash"), QStringLiteral(".mail"),
        QStringLiteral(".CFUserTextEncoding"), QStringLiteral(".DS_Store"), QStringLiteral(".cups"),
        QStringLiteral(".local"), QStringLiteral(".config"), QStringLiteral(".cache"), QStringLiteral(".docker"),
        QStringLiteral(".kube"),  QStringLiteral(".aws"),    QStringLiteral(".azure"), QStringLiteral(".gcloud"),
        // Browsers' and mail profiles, certificates, Flatpak app data, password
        // stores, wallets and game libraries: never judged by their size.
        QStringLiteral(".mozilla"), QStringLiteral(".thunderbird"), QStringLiteral(".pki"), QStringLiteral(".var"),
        QStringLiteral(".password-store"), QStringLiteral(".bitcoin"), QStringLiteral(".electrum"),
        QStringLiteral(".steam"), QStringLiteral(".wine"),
    };
    return names;
}

// Only the second pass of `findings` skips these. Unlike the protected names, they still get texts
// from `spaceGuidance`.
const QSet<QString> &handledElsewhereNames()
{
    static const QSet<QString> names{
        QStringLiteral(".npm"),       QStringLiteral(".nvm"),        QStringLiteral(".yarn"),
        QStringLiteral(".bun"),       QStringLiteral(".pnpm"),       QStringLiteral(".gradle"),
        QStringLiteral(".android"),   QStringLiteral(".pub-cache"),  QStringLiteral(".dartServer"),
        QStringLiteral(".cargo"),     QStringLiteral(".rustup"),     QStringLiteral(".m2"),
        QStringLiteral(".cocoapods"), QStringLiteral(".ollama"),     QStringLiteral(".lmstudio"),
        QStringLiteral(".conda"),     QStringLiteral(".cursor"),     QStringLiteral(".vscode"),
        QStringLiteral(".Huawei"),    QStringLiteral(".serverless"), QStringLiteral(".colima"),
        QStringLiteral(".lima"),      QStringLiteral(".gem"),        QStringLiteral(".rvm"),
        QStringLiteral(".rubies"),    QStringLiteral(".pyenv"),      QStringLiteral(".rbenv"),
        QStringLiteral(".sdkman"),    QStringLiteral(".jenv"),       QStringLiteral(".asdf"),
        QStringLiteral(".mise"),      QStringLiteral(".fnm"),
    };
    return names;
}

// ---- outside commands ----

std::optional<QString> which(const QString &name)
{
    // A name read from a folder must never reach the command as an option.
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return std::nullopt;
    const ProcessResult result =
        runProcess(SystemPaths::tool(SystemPaths::Which), {name}, ToolProbes::kWhichTimeoutMs);
    if (!result.succeeded())
        return std::nullopt;
    const std::optional<QString> path = trimmedUtf8(result.standardOutput);
    // The whole output is taken as one path, so anything that does not name an executable file
    // counts as no answer, even after a successful exit.
    if (!path || !isExecutableFile(*path))
        return std::nullopt;
    return path;
}

std::optional<QString> npmGlobalRoot(const CancelToken &cancel)
{
    // Every npm command writes a debug log under ~/.npm/_logs, makes its
    // cache folder and, once a week, checks the registry for a newer npm and
    // notes that beside the cache. A scan's question must leave the home as
    // it was: no log, no update check, and a cache folder of our own, made
    // here, so npm has nothing to make. Settings from the environment win
    // over the user's .npmrc.
    const QString runtime = AppPaths::privateRuntimeFolder();
    // Without a private folder npm is not asked at all; `findNpmPackages` then still looks through
    // its fixed folders.
    if (runtime.isEmpty())
        return std::nullopt;
    const QString cache = runtime + QStringLiteral("/npm-cache");
    // mkpath also succeeds when the folder is already there, so later scans use the same cache
    // folder.
    if (!QDir().mkpath(cache))
        return std::nullopt;
    // env sets the three variables for this one command, leaves our own environment alone and
    // finds npm through PATH. If npm is not installed, env itself exits with a failure and the
    // answer is none.
    const ProcessResult result = runProcess(
        SystemPaths::tool(SystemPaths::Env),
        {QStringLiteral("npm_config_logs_max=0"), QStringLiteral("npm_config_update_notifier=false"),
         QStringLiteral("npm_config_cache=") + cache, QStringLiteral("npm"), QStringLiteral("root"), QStringLiteral("-g")},
        ToolProbes::npmTimeoutMs(), cancel);
    if (!result.succeeded())
        return std::nullopt;
    // `npm root -g` prints the global node_modules folder itself, so package names can be appended
    // to it directly.
    return trimmedUtf8(result.standardOutput);
}

namespace {
// Guards `scanProbes`, which scopes set and clear while other threads may ask for the current
// probes.
std::mutex scanProbesMutex;
// Weak, so this global never keeps the probes and their npm thread alive after the last user has
// let go; `lock` then gives null.
std::weak_ptr<ToolProbes> scanProbes;
} // namespace

namespace {
// Zero means no override. Atomic because the npm thread reads it while another thread may set it.
std::atomic<int> npmTimeoutOverride{0};
} // namespace

// An empty value stores 0 and so brings back the normal limit, as would a negative number. The
// limit is read when the npm command starts, so a change has no effect on one already running.
void ToolProbes::setNpmTimeoutForTesting(std::optional<int> ms) { npmTimeoutOverride.store(ms.value_or(0)); }

int ToolProbes::npmTimeoutMs()
{
    const int set = npmTimeoutOverride.load();
    return set > 0 ? set : kNpmTimeoutMs;
}

// Cancelling comes before joining, so that a running npm command is asked to stop instead of
// holding up the join until its time limit. The join itself cannot be left out: destroying a
// std::thread that is still joinable ends the program.
ToolProbes::~ToolProbes()
{
    m_cancel.cancel();
    if (m_npmThread.joinable())
        m_npmThread.join();
}

std::optional<QString> ToolProbes::which(const QString &name)
{
    // Held while the command runs: a second folder asking the same question
    // waits for the first answer instead of running the command again.
    std::lock_guard lock(m_whichMutex);
    const auto it = m_which.constFind(name);
    // "Not found" is stored as an answer too, so a missing program costs one command per
    // ToolProbes object, not one per folder that asks.
    if (it != m_which.constEnd())
        return *it;
    // The qualified name picks the free function. A bare `which` would call this method again and
    // try to take the mutex it already holds.
    const std::optional<QString> answer = KnownToolHomeInventory::which(name);
    m_which.insert(name, answer);
    return answer;
}

void ToolProbes::startNpmGlobalRoot()
{
    std::lock_guard lock(m_npmMutex);
    // The future becomes valid with the first start, so later calls do nothing. Check and start
    // share one lock, or two callers could each start a thread and the second assignment would hit
    // a joinable thread.
    if (m_npmRoot.valid())
        return;
    std::promise<std::optional<QString>> answer;
    // The future must be taken before the promise moves into the thread. It is shared because a
    // plain future gives its value only once, while several folders ask for the npm root.
    m_npmRoot = answer.get_future().share();
    m_npmThread = std::thread([answer = std::move(answer), cancel = m_cancel]() mutable {
        answer.set_value(KnownToolHomeInventory::npmGlobalRoot(cancel));
    });
}

// Works with or without an earlier start. The lock is already released when the wait begins, and
// after the first answer, even an empty one, further calls return at once. The wait is bounded by
// the npm time limit given to the command.
std::optional<QString> ToolProbes::npmGlobalRoot()
{
    startNpmGlobalRoot();
    return m_npmRoot.get();
}

// The caller must hold the returned pointer for as long as it uses the probes, since outside a
// ScanScope it is the sole owner. An object made here is not registered, so two such calls share
// no answers.
std::shared_ptr<ToolProbes> ToolProbes::current()
{
    std::lock_guard lock(scanProbesMutex);
    if (std::shared_ptr<ToolProbes> probes = scanProbes.lock())
        return probes;
    return std::make_shared<ToolProbes>();
}

// npm starts before the probes are published, so the slow command runs while the scan is busy with
// other work, and `findNpmPackages` later waits only for what is left of it.
ToolProbes::ScanScope::ScanScope() : m_probes(std::make_shared<ToolProbes>())
{
    m_probes->startNpmGlobalRoot();
    std::lock_guard lock(scanProbesMutex);
    scanProbes = m_probes;
}

ToolProbes::ScanScope::~ScanScope()
{
    std::lock_guard lock(scanProbesMutex);
    // Clears the global only if it still points to this scope's probes; a scope opened later may
    // have put its own there. The member pointer is released after the lock, so if this was the
    // last owner, the join in ~ToolProbes does not happen while the mutex is held.
    if (scanProbes.lock() == m_probes)
        scanProbes.reset();
}

// ---- probes ----

QStringList nodeBinFolders()
{
    // The folders are not tested here; `findCLIs` tries each program in each of them. Versions
    // come in text order, so "v10.0.0" stands before "v9.0.0" and the first hit need not be the
    // newest version.
    QStringList folders;
    const QString nvm = inHome(QStringLiteral(".nvm/versions/node"));
    for (const QString &entry : InstalledListing::names(nvm, true))
        folders.append(nvm + QLatin1Char('/') + entry + QStringLiteral("/bin"));
    const QString fnm = inHome(QStringLiteral(".local/share/fnm/node-versions"));
    for (const QString &entry : InstalledListing::names(fnm, true))
        folders.append(fnm + QLatin1Char('/') + entry + QStringLiteral("/installation/bin"));
    const QString mise = inHome(QStringLiteral(".local/share/mise/installs"));
    // mise nests tool and version, as in installs/node/20.1.0/bin, hence two levels. The folders
    // of all its tools are taken, not just node's, because a program may have been installed
    // through another one.
    for (const QString &tool : InstalledListing::names(mise, true)) {
        const QString toolFolder = mise + QLatin1Char('/') + tool;
        for (const QString &version : InstalledListing::names(toolFolder, true))
            folders.append(toolFolder + QLatin1Char('/') + version + QStringLiteral("/bin"));
    }
    return folders;
}

QStringList findCLIs(const QStringList &names, ToolProbes &probes)
{
    // Relative pieces of PATH would make the answer depend on our working folder.
    QStringList folders;
    // An unset PATH gives no pieces and leaves the fixed folders below.
    for (const QString &piece : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (piece.startsWith(QLatin1Char('/')))
            folders.append(piece);
    }
    // Added because a program started from the desktop often has a shorter PATH than the user's
    // shell. They come after PATH: the order decides which hit is first, and `judge` hands the
    // first one to the shell action.
    folders << systemFolder(SystemPaths::Linuxbrew, QStringLiteral("bin")) << inHome(QStringLiteral(".linuxbrew/bin"))
            << systemFolder(SystemPaths::HomebrewArm, QStringLiteral("bin"))
            << systemFolder(SystemPaths::UsrLocal, QStringLiteral("bin")) << inHome(QStringLiteral(".local/bin"))
            << inHome(QStringLiteral(".npm-global/bin"))
            << systemFolder(SystemPaths::HomebrewArm, QStringLiteral("opt/node/bin"));
    folders << nodeBinFolders();

    QStringList found;
    QSet<QString> tried;
    // One program found through two folders that are one (/bin and /usr/bin
    // on a merged system) is named once.
    QSet<QString> programs;
    for (const QString &name : names) {
        for (const QString &folder : std::as_const(folders)) {
            const QString candidate = appendingPath(folder, name);
            if (tried.contains(candidate))
                continue;
            // A folder often stands both in PATH and in the fixed list; each candidate path is
            // looked at once.
            tried.insert(candidate);
            if (!isExecutableFile(candidate))
                continue;
            // Links are resolved only for the comparison; the list keeps the path as it was found.
            // Two names that lead to one program therefore also give one entry. A path that cannot
            // be resolved gives an empty text and is kept, not taken for a duplicate.
            const QString program = QFileInfo(candidate).canonicalFilePath();
            if (program.isEmpty() || !programs.contains(program))
                found.append(candidate);
            programs.insert(program);
        }
        // The command is a last resort: as soon as an earlier name or a folder has given a hit, it
        // is not run for the remaining names.
        if (found.isEmpty()) {
            const std::optional<QString> answer = probes.which(name);
            if (answer && !tried.contains(*answer)) {
                tried.insert(*answer);
                found.append(*answer);
            }
        }
    }
    return found;
}

QStringList findApps(const QStringList &names)
{
    QStringList found;
    const QStringList folders{SystemPaths::location(SystemPaths::Applications), inHome(QStringLiteral("Applications"))};
    QStringList stems;
    for (const QString &name : names) {
        QString stem = name;
        // Gives the bare name for the wider search below: "OpenClaw.app" becomes "openclaw".
        stem.remove(QStringLiteral(".app"), Qt::CaseInsensitive);
        stems.append(stem.toLower());
    }
    for (const QString &folder : folders) {
        for (const QString &name : names) {
            const QString candidate = folder + QLatin1Char('/') + name;
            if (exists(candidate))
                found.append(standardizePath(candidate));
        }
        // Besides the exact names, bundles that contain a stem count, ignoring case: "codex" also
        // finds "Codex Beta.app". A wider match can only move the judgement from orphaned to
        // partial, never to installed, since apps do not count as the program.
        for (const QString &entry : InstalledListing::names(folder, true)) {
            if (!entry.endsWith(QLatin1String(".app")))
                continue;
            const QString lower = entry.toLower();
            for (const QString &stem : std::as_const(stems)) {
                // An empty stem, as ".app" alone would give, is contained in every name and would
                // match all bundles.
                if (stem.isEmpty() || !lower.contains(stem))
                    continue;
                const QString path = standardizePath(folder + QLatin1Char('/') + entry);
                if (!found.contains(path))
                    found.append(path);
            }
        }
    }
    return found;
}

QStringList findLaunchAgents(const QStringList &hints)
{
    QStringList lowered;
    for (const QString &hint : hints) {
        // An empty hint would match every entry, so it is dropped; with no hint left the folders
        // are not read.
        if (!hint.isEmpty())
            lowered.append(hint.toLower());
    }
    if (lowered.isEmpty())
        return {};
    // The user's launchd agents, systemd user units and autostart entries.
    const QString config = configHomePath();
    const QStringList folders{inHome(QStringLiteral("Library/LaunchAgents")), config + QStringLiteral("/systemd/user"),
                              config + QStringLiteral("/autostart")};
    QStringList found;
    for (const QString &folder : folders) {
        // Only names directly in the folder are compared, not file contents or subfolders.
        // "openclaw" matches "openclaw-gateway.service".
        for (const QString &entry : InstalledListing::names(folder, true)) {
            const QString lower = entry.toLower();
            const bool matches = std::any_of(lowered.begin(), lowered.end(),
                                             [&](const QString &hint) { return lower.contains(hint); });
            const QString path = standardizePath(folder + QLatin1Char('/') + entry);
            if (matches && !found.contains(path))
                found.append(path);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

QStringList findNpmPackages(const QStringList &names, ToolProbes &probes)
{
    // Returning here also spares the wait for npm's answer when there is no package to look for.
    if (names.isEmpty())
        return {};
    QStringList roots{inHome(QStringLiteral(".npm-global/lib/node_modules"))};
    const QString nvm = inHome(QStringLiteral(".nvm/versions/node"));
    for (const QString &entry : InstalledListing::names(nvm, true))
        roots.append(nvm + QLatin1Char('/') + entry + QStringLiteral("/lib/node_modules"));
    roots << systemFolder(SystemPaths::Linuxbrew, QStringLiteral("lib/node_modules"))
          << systemFolder(SystemPaths::HomebrewArm, QStringLiteral("lib/node_modules"))
          << systemFolder(SystemPaths::UsrLocal, QStringLiteral("lib/node_modules"))
          << systemFolder(SystemPaths::Usr, QStringLiteral("lib/node_modules"));
    if (const std::optional<QString> npmRoot = probes.npmGlobalRoot(); npmRoot && !roots.contains(*npmRoot))
        roots.prepend(*npmRoot);

    QSet<QString> kept;
    for (const QString &root : std::as_const(roots)) {
        for (const QString &name : names) {
            // A scoped name such as "@openai/codex" brings its own slash and so leads one folder
            // deeper.
            const QString candidate = appendingPath(root, name);
            if (exists(candidate))
                kept.insert(candidate);
        }
    }
    QStringList found(kept.begin(), kept.end());
    // A QSet has no fixed order; without sorting, the reason text could differ from scan to scan.
    std::sort(found.begin(), found.end());
    return found;
}

// ---- judgement ----

std::optional<ReclaimShellAction> openClawShellAction(const std::optional<QString> &recipeId,
                                                      const std::optional<QString> &executablePath)
{
    // Other recipes, and generic judgements that carry no id, get no action and only a text hint.
    if (!recipeId || *recipeId != QLatin1String("tool.openclaw"))
        return std::nullopt;
    if (executablePath) {
        // The executable the probe found, not whatever "openclaw" the remover's
        // search path would give.
        return ReclaimShellAction{QStringLiteral("openclaw uninstall --all"), *executablePath,
                                  {QStringLiteral("uninstall"), QStringLiteral("--all"), QStringLiteral("--yes"),
                                   QStringLiteral("--non-interactive")}};
    }
    // With no program left to run, the executable is a name of our own instead of a path. `judge`
    // recognises it by its "sweepstead-" prefix to word the hint, so the two must change together.
    return ReclaimShellAction{QStringLiteral("OpenClaw leftovers"), QStringLiteral("sweepstead-openclaw-leftovers"), {}};
}

namespace {
// The steps build on each other: probes, state, reason, shell action, hint. The id is passed apart
// from the recipe because a generic recipe is made up on the spot and must not look like one from
// the table.
Status judge(const Recipe &recipe, const std::optional<QString> &recipeId, const QString &homePath,
             ToolProbes &probes)
{
    Status status;
    status.displayName = recipe.displayName;
    status.homePath = homePath;
    status.recipeId = recipeId;
    // Programs at known places in the home come first in the list, and existing is enough for
    // them; `findCLIs` also demands that a file be executable.
    for (const QString &relative : recipe.homePrograms) {
        const QString program = inHome(relative);
        if (exists(program) && !status.cliPaths.contains(program))
            status.cliPaths.append(program);
    }
    for (const QString &found : findCLIs(recipe.cliNames, probes))
        if (!status.cliPaths.contains(found))
            status.cliPaths.append(found);
    status.appPaths = findApps(recipe.appNames);
    status.launchAgents = findLaunchAgents(recipe.launchdHints);
    status.npmPackagePaths = findNpmPackages(recipe.npmPackages, probes);

    const bool cliFound = !status.cliPaths.isEmpty();
    const bool piecesFound =
        !status.appPaths.isEmpty() || !status.launchAgents.isEmpty() || !status.npmPackagePaths.isEmpty();
    // The program alone decides on installed. A program and nothing else gives installed, only an
    // npm package folder gives partial, and nothing at all gives orphaned.
    status.state = cliFound ? InstallState::installed : piecesFound ? InstallState::partial : InstallState::orphaned;

    const QString &d = recipe.displayName;
    QStringList lines{recipe.summary};
    switch (status.state) {
    case InstallState::installed:
        // Two paths at most, to keep the line readable; `cliPaths` keeps them all.
        lines.append(QStringLiteral("Tool status: ") + d + QStringLiteral(" CLI still installed (") +
                     status.cliPaths.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(")."));
        break;
    case InstallState::partial:
        lines.append(QStringLiteral("Tool status: ") + d +
                     QStringLiteral(" CLI not found, but related install pieces remain (see below)."));
        break;
    case InstallState::orphaned:
        lines.append(QStringLiteral("Tool status: ") + d +
                     QStringLiteral(" does not appear installed (no CLI, app, autostart entry, user service, or "
                                    "global npm package found) — this folder looks like leftover state/cache."));
        break;
    }
    QStringList details;
    if (!status.appPaths.isEmpty())
        details.append(QStringLiteral("App: ") + status.appPaths.join(QStringLiteral(", ")));
    if (!status.launchAgents.isEmpty()) {
        QStringList names;
        for (const QString &agent : std::as_const(status.launchAgents))
            names.append(lastPathComponent(agent));
        details.append(QStringLiteral("Autostart entry or service: ") + names.join(QStringLiteral(", ")));
    }
    if (!status.npmPackagePaths.isEmpty())
        details.append(QStringLiteral("npm global package: ") + status.npmPackagePaths.join(QStringLiteral(", ")));
    // Both conditions hold together only in the orphaned state; an installed tool with no other
    // pieces gets no such line.
    if (!cliFound && details.isEmpty())
        details.append(QStringLiteral("Dependencies: none detected."));
    lines.append(details);
    status.reason = lines.join(QLatin1Char('\n'));

    status.reclaimShell = openClawShellAction(
        recipeId, cliFound ? std::optional<QString>(status.cliPaths.first()) : std::nullopt);
    const QString &m = recipe.manualUninstall;
    // A runnable action goes before written advice. The branches below it serve the recipes
    // without one, from the strongest evidence to none.
    if (status.reclaimShell) {
        const QString &label = status.reclaimShell->label;
        if (status.reclaimShell->executable.startsWith(QLatin1String("sweepstead-"))) {
            status.reclaimHint = QStringLiteral("Preferred: use Remove… (") + label +
                                 QStringLiteral(") — Sweepstead runs the leftover cleanup for you (stop gateway, "
                                                "remove its user services, Trash state/profile dirs & app, npm rm -g if "
                                                "needed).\nManual steps if you prefer a terminal:\n") +
                                 m;
        } else if (recipe.officialUninstall) {
            status.reclaimHint = QStringLiteral("Preferred: use Remove… (") + label + QStringLiteral(") — runs ") +
                                 *recipe.officialUninstall + QStringLiteral("\nManual fallback:\n") + m;
        } else {
            status.reclaimHint =
                QStringLiteral("Preferred: use Remove… (") + label + QStringLiteral(").\nManual fallback:\n") + m;
        }
    } else if (cliFound && recipe.officialUninstall) {
        status.reclaimHint = QStringLiteral("Preferred: ") + *recipe.officialUninstall +
                             QStringLiteral("\nThen confirm this folder is gone. Manual fallback:\n") + m;
    } else if (cliFound) {
        // The recipe's manual text is left out here: the generic one begins with "No matching ...
        // CLI found", which would contradict the program just found.
        status.reclaimHint = QStringLiteral("Uninstall ") + d + QStringLiteral(" the way you installed it, then Trash ") +
                             homePath + QStringLiteral(" if it remains.\nAlso remove any autostart entries, user services / apps listed above.");
    } else if (status.state == InstallState::partial) {
        status.reclaimHint = d + QStringLiteral(" CLI is gone, but related install pieces remain (listed above). Remove "
                                                "or Trash those first if you are done with ") +
                             d + QStringLiteral(", then Trash ") + homePath + QStringLiteral(".\n") + m;
    } else {
        status.reclaimHint = m;
    }
    return status;
}
} // namespace

Status status(const Recipe &recipe, const QString &homePath, ToolProbes &probes)
{
    return judge(recipe, recipe.id, homePath, probes);
}

Status genericStatus(const QString &name, const QString &path, ToolProbes &probes)
{
    const QString dotted = withLeadingDot(name);
    // A folder with a recipe is judged by it, id included, so a single lookup gives the same texts
    // as the full scan.
    for (const Recipe &recipe : recipes()) {
        if (recipe.homeName == dotted)
            return status(recipe, path, probes);
    }
    const std::optional<HomeOwner> owner = homeOwner(dotted);
    // Without a known owner the folder name is the only clue: ".foo" is shown as "Foo" and looked
    // for as the program "foo", the apps "Foo.app" and "foo.app" and the npm package "foo".
    const QString base = dotted.mid(1);
    const QString display = owner ? owner->displayName : base.isEmpty() ? base : upperFirst(base);
    Recipe generic;
    generic.displayName = display;
    generic.category = QStringLiteral("other");
    generic.summary = owner ? owner->summary : display + QStringLiteral(" data under ") + dotted + QStringLiteral(".");
    generic.cliNames = owner ? owner->cliNames : QStringList{base};
    // A known owner names its own programs, so apps and npm packages are not guessed from the
    // folder name.
    if (!owner)
        generic.appNames = {display + QStringLiteral(".app"), base + QStringLiteral(".app")};
    generic.launchdHints = owner ? owner->cliNames : QStringList{base};
    if (!owner)
        generic.npmPackages = {base};
    if (owner)
        generic.homePrograms = owner->homePrograms;
    generic.manualUninstall = QStringLiteral("No matching ") + display +
                              QStringLiteral(" CLI found. Review contents, then Trash ") + dotted +
                              QStringLiteral(". Also remove any autostart entries, user services / apps listed above if you no longer use ") +
                              display + QStringLiteral(".");
    Status judged = judge(generic, std::nullopt, path, probes);
    // The owner's hint replaces the general one only while its program is present; for a leftover
    // the advice from `judge` stands.
    if (owner && judged.state == InstallState::installed)
        judged.reclaimHint = owner->inUseHint;
    return judged;
}

std::optional<SpaceGuidanceTexts> spaceGuidance(const QString &name, const QString &path, ToolProbes &probes)
{
    const QString dotted = withLeadingDot(name);
    if (protectedHomeNames().contains(dotted))
        return std::nullopt;
    const Status judged = genericStatus(dotted, path, probes);
    const std::optional<HomeOwner> owner = homeOwner(dotted);
    // A folder counts as in use only if its owner is known, keeps it whole and is still installed;
    // once the program is gone it is treated like other leftovers.
    const bool inUse = owner && owner->keepsWhole && judged.state == InstallState::installed;
    return SpaceGuidanceTexts{judged.reason, judged.reclaimHint,
                              QStringLiteral("chevron.left.forwardslash.chevron.right"), inUse};
}

// ---- findings ----

namespace {
// Allocated bytes, packages not entered; none when the measurement was cut short.
std::optional<qint64> measuredSize(const QString &path, const CancelToken &cancel, const MeasuredFolders &measured)
{
    // A cut measurement becomes "no size" instead of an exception, so `findings` leaves that
    // folder out and still returns what it has.
    try {
        return measured.directorySize(path, {}, cancel);
    } catch (const CancelledError &) {
        return std::nullopt;
    }
}

Finding makeFinding(const Status &status, qint64 size, const QString &ruleId, const QString &category, Safety safety)
{
    // The id is new in each scan; to recognise a finding from an earlier one, compare the path and
    // the rule id.
    return Finding::make(QUuid::createUuid(), status.homePath, size, ruleId, category, safety, status.reason,
                         status.reclaimHint, status.reclaimShell, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, {}, {});
}

// 256 KiB: a folder of exactly this size is reported, one byte less is not. Recipe folders have no
// such floor and need only be larger than zero.
constexpr qint64 kGenericHomeFloor = 262'144;
} // namespace

QList<Finding> findings(const IgnoreStore &ignore, const CancelToken &cancel, const MeasuredFolders &measured)
{
    // The pointer is held to the end of the function; outside a ScanScope nothing else keeps the
    // object behind the reference alive.
    const std::shared_ptr<ToolProbes> shared = ToolProbes::current();
    ToolProbes &probes = *shared;
    QSet<QString> handled;
    QList<Finding> result;
    const QString home = homePath();

    for (const Recipe &recipe : recipes()) {
        const QString raw = home + QLatin1Char('/') + recipe.homeName;
        if (!exists(raw))
            continue;
        const QString path = standardizePath(raw);
        if (ignore.isIgnored(path) || handled.contains(path))
            continue;
        // Marked before measuring, so a folder that turns out empty or was cut short is not taken
        // up again under the same path.
        handled.insert(path);
        // Measured before judging, unlike in the second pass: a recipe's folder is reported even
        // when the tool is installed, so its size is needed anyway, and an empty folder spares the
        // probes.
        const std::optional<qint64> size = measuredSize(path, cancel, measured);
        if (!size || *size <= 0)
            continue;
        const Status judged = status(recipe, path, probes);
        // Only a folder with no trace of its tool gets the milder class; with a program or a
        // single related piece left, the user is asked to look.
        const Safety safety = judged.state == InstallState::orphaned ? Safety::safeRegenerable : Safety::review;
        result.append(makeFinding(judged, *size, recipe.id, recipe.category, safety));
    }

    // Keeps recipe folders out of the second pass even when the first one left them out, for
    // example as ignored or empty.
    QSet<QString> recipeHomes;
    for (const Recipe &recipe : recipes())
        recipeHomes.insert(recipe.homeName);
    for (const QString &name : InstalledListing::names(home, true)) {
        if (!name.startsWith(QLatin1Char('.')) || name.size() < 2)
            continue;
        if (protectedHomeNames().contains(name) || handledElsewhereNames().contains(name) || recipeHomes.contains(name))
            continue;
        const QString path = standardizePath(home + QLatin1Char('/') + name);
        if (ignore.isIgnored(path) || handled.contains(path))
            continue;
        handled.insert(path);
        // Dot files such as ~/.bashrc also come this far and are dropped here.
        if (!QFileInfo(path).isDir())
            continue;
        // Judged before measured: an installed tool's folder is never walked.
        const Status judged = genericStatus(name, path, probes);
        if (judged.state == InstallState::installed)
            continue;
        const std::optional<qint64> size = measuredSize(path, cancel, measured);
        if (!size || *size < kGenericHomeFloor)
            continue;
        // Any hidden folder could hold something precious that its name does
        // not reveal, so a folder no recipe knows is never called safe.
        result.append(makeFinding(judged, *size, QStringLiteral("tool.orphan_home.") + name.mid(1),
                                  QStringLiteral("other"), Safety::review));
    }
    sortFindings(result);
    return result;
}

void sortFindings(QList<Finding> &findings)
{
    // Stable, so equal sizes keep their order: from `findings` that is recipes in table order,
    // then folders by name.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.size > b.size; });
}

} // namespace KnownToolHomeInventory
