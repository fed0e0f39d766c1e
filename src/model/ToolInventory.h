#pragma once
#include "model/EnumText.h"
#include "platform/PackageOwnership.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The version managers the inventory knows, in their listed order.
enum class ToolManager { mise, asdf, nvm, fnm, rbenv, chruby, rvm, pyenv, conda, rustup, sdkman, jenv, java };
template <>
struct EnumText<ToolManager> {
    static constexpr std::array<std::u16string_view, 13> names{u"mise",   u"asdf",  u"nvm",    u"fnm",   u"rbenv",
                                                               u"chruby", u"rvm",   u"pyenv",  u"conda", u"rustup",
                                                               u"sdkman", u"jenv",  u"java"};
};

namespace ToolManagers {
// "mise", "asdf", "nvm", "fnm", "rbenv", "chruby", "RVM", "pyenv",
// "conda / mamba", "rustup", "SDKMAN", "jenv", "JDK installs".
QString displayName(ToolManager manager);
// One line on what the manager is: "Node Version Manager (.nvmrc)." …
QString summary(ToolManager manager);
// The manager's public project page (for JDK installs, a JDK distribution's).
QUrl homepage(ToolManager manager);
} // namespace ToolManagers

// A Python environment made from a runtime (its pyvenv.cfg's "home" lies in
// the runtime's folder), wherever it lies: removing the runtime breaks it.
struct RuntimeEnvironment {
    QString path;
    // The project it serves, when that is known: by the project it lies in,
    // the project folder it names (pipenv's and virtualenvwrapper's
    // ".project"), or the name its tool gave it.
    std::optional<QString> projectName;
    // The project folder it names no longer exists (`projectName` is then
    // that folder's path): the environment still holds its runtime.
    bool projectGone = false;

    bool operator==(const RuntimeEnvironment &) const = default;

    // "~/code/etl/.venv (etl)", "~/.local/share/virtualenvs/app-x1Y2 (its
    // project ~/code/app is gone)", or the path alone.
    QString text() const;
};

// One runtime, toolchain or environment that a manager installed.
struct InstalledRuntime {
    QString id;
    ToolManager manager = ToolManager::mise;
    QString toolName;
    QString version;
    QString path;
    qint64 size = 0;
    // The system's package manager installed it (a JDK under /usr/lib/jvm):
    // it is removed with that package manager, never moved to the Trash.
    std::optional<PackageOwners> systemPackages;
    // The version the manager uses wherever no project says otherwise
    // (`pyenv global`, rustup's default toolchain, nvm's default alias,
    // SDKMAN's current candidate, the home's .tool-versions): in use like a
    // pinned one.
    bool isDefault = false;
    // The manager's default names something that could not be resolved to
    // one installed version ("lts/foo" without its alias file), and this is a
    // version it could mean: that name ("node lts/foo"). In use like a default.
    std::optional<QString> unresolvedDefault;
    // The Python environments made from it that lie outside it (one inside
    // goes with it): in use as long as they are there.
    QList<RuntimeEnvironment> environments;

    bool operator==(const InstalledRuntime &) const = default;

    // False only for a conda environment that does not lie directly inside a
    // folder named "envs" (the base environment, an installation root).
    bool isNamedEnvironment() const;
};

// A project's declaration that it needs a tool version.
struct ProjectToolPin {
    QString id;
    ToolManager manager = ToolManager::mise;
    QString toolName;
    std::optional<QString> version;
    QString evidence;
    QString projectId;
    QString projectName;
    QString projectPath;
    // The ids of the installed runtimes the pin holds, as the scan resolved
    // it the way its manager does (an alias followed, a partial version
    // taken as the newest match, a virtualenv's base added). When
    // `unresolved`, the pin could not be resolved to one version and these
    // are every version it could mean. Absent on a pin nothing resolved: the
    // version text is then compared (see pinsMatching).
    std::optional<QStringList> heldRuntimeIds;
    bool unresolved = false;

    bool operator==(const ProjectToolPin &) const = default;

    // "node 20", or the tool name alone when the version is absent or empty.
    QString displayLabel() const;
    // "web pins node lts/hydrogen, which could not be resolved".
    QString unresolvedText() const;
};

// Why one runtime is in use: the pins that resolve to it, those that could
// not be resolved and might mean it, the manager's default, and the
// environments made from it.
struct RuntimeUse {
    QList<ProjectToolPin> pins;
    QList<ProjectToolPin> unresolvedPins;
    bool isDefault = false;
    std::optional<QString> unresolvedDefault;
    QList<RuntimeEnvironment> environments;

    bool isInUse() const
    {
        return isDefault || unresolvedDefault || !pins.isEmpty() || !unresolvedPins.isEmpty() || !environments.isEmpty();
    }
    // "used by the environment ~/code/etl/.venv (etl)", "used by the
    // environments …, … and 2 more"; empty when no environment uses it.
    QString environmentsText() const;
    // "Remove that environment first.", "Remove those environments first.";
    // empty when no environment uses it.
    QString environmentsAdvice() const;
    // What could not be resolved, each once: "web pins node lts/hydrogen,
    // which could not be resolved", "the global default node lts/foo could
    // not be resolved".
    QStringList unresolvedTexts() const;
};

// A project that pins a manager, as the manager's detail lists it.
struct PinningProject {
    QString projectId;
    QString projectName;
    QString projectPath;

    bool operator==(const PinningProject &) const = default;
};

// One version manager as the scan found it.
struct ToolInventoryEntry {
    QString id; // the manager's raw text
    ToolManager manager = ToolManager::mise;
    bool isInstalled = false;
    std::optional<QString> binaryPath;
    std::optional<QString> dataPath;
    qint64 dataSize = 0;
    QList<ProjectToolPin> pins;
    QList<InstalledRuntime> runtimes;
    // Only the data folder was found: neither the manager's program nor the
    // script it is loaded through (nvm.sh, sdkman-init.sh, asdf.sh) is there.
    bool programMissing = false;

    bool operator==(const ToolInventoryEntry &) const = default;

    // The number of distinct projects among the pins.
    int pinnedProjectCount() const;
    // A conda entry with at least one environment inside an "envs" folder.
    bool hasNamedCondaEnvironments() const;
    // "Not installed", "Needed — not installed", "In use by 2 projects",
    // "Pinned by 1 project — runtime missing", "Installed — 2 named envs (no
    // project environment.yml)", "Installed — python 3.11.7 is the global
    // default", "Installed — its global default node lts/foo could not be
    // resolved", "Installed — in use by 2 environments", "Leftover — program
    // not found, no project needs it" or "Installed — no project needs it".
    QString statusText() const;
    // The first runtime that is the manager's default, if any.
    std::optional<InstalledRuntime> defaultRuntime() const;
    // A project pins the runtime, or it is the manager's default, or a pin or
    // default that could not be resolved might mean it.
    bool isRuntimeInUse(const InstalledRuntime &runtime) const;
    // Why the runtime is in use (nothing when it is not).
    RuntimeUse useOf(const InstalledRuntime &runtime) const;
    // Some project pins the manager, or one of its runtimes is its default
    // (or might be: a default that could not be resolved), or an environment
    // was made from one of them.
    bool hasRuntimeInUse() const;
    // Data a manager left behind: installed by its data folder alone, its
    // program gone, nothing of it in use and no named conda environments.
    bool isLeftover() const;
    // The first pin of each project, ordered by project name ignoring case
    // (ties in first-seen order).
    QList<PinningProject> pinningProjects() const;
    // The pins, in their order, that hold `runtime`: same manager and, for a
    // pin the scan resolved, a runtime among those it holds (resolved or
    // not). A pin built without resolving: for conda, the exact environment
    // name; for the others the same tool name and a version that is absent or
    // empty, equal, or a text prefix of the other either way, one leading "v"
    // or "V" set aside on both sides.
    QList<ProjectToolPin> pinsMatching(const InstalledRuntime &runtime) const;
};

// The version-manager inventory of one scan; empty before the first scan.
struct ToolInventoryReport {
    QList<ToolInventoryEntry> entries;
    QList<ProjectToolPin> pins;

    bool operator==(const ToolInventoryReport &) const = default;
};

namespace ToolInventory {
// The asset that stands for a Java runtime: "ToolTemurin", "ToolJava" or
// none. A pure function of its texts.
std::optional<QString> javaRuntimeIconName(const QString &toolName, const QString &version, const QString &path);
} // namespace ToolInventory

size_t qHash(const RuntimeEnvironment &value, size_t seed = 0);
size_t qHash(const InstalledRuntime &value, size_t seed = 0);
size_t qHash(const ProjectToolPin &value, size_t seed = 0);
size_t qHash(const ToolInventoryEntry &value, size_t seed = 0);
