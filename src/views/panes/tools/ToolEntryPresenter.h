#pragma once
#include "design/QBDetailHero.h"
#include "design/ReclaimControlsPlan.h"
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"
#include "model/TrashRefusal.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the version-manager row and detail show of one inventory entry: pure
// functions of the entry and of the removal facts read beside it.
namespace ToolEntryPresenter {

// What removing the entry or one of its versions would take. Reading them
// looks at the file system (existence, executables), so the views read them
// once per shown entry and hand them to the pure functions below.
struct RuntimeFacts {
    bool removable = false;
    std::optional<ToolPreferredUninstall> command;
    // Why the Trash guard refuses the version's folder: no Trash for it.
    std::optional<TrashRefusal> trashRefusal;

    bool operator==(const RuntimeFacts &) const = default;
};

struct EntryFacts {
    std::optional<ToolPreferredUninstall> preferredUninstall;
    QStringList trashablePaths;
    // Why the Trash guard refuses one of `trashablePaths`: no Trash of the data.
    std::optional<TrashRefusal> dataRefusal;
    // One per runtime of the entry, in the same order.
    QList<RuntimeFacts> runtimes;

    bool operator==(const EntryFacts &) const = default;

    // `refusals`: what the Trash guard refuses, as the window state holds it.
    static EntryFacts of(const ToolInventoryEntry &entry, const TrashRefusalTable &refusals = {});
    // The facts of the entry's runtime with `runtime`'s id; none known when
    // the entry does not hold it.
    RuntimeFacts runtime(const ToolInventoryEntry &entry, const InstalledRuntime &runtime) const;
};

// Data a manager left behind (ToolInventoryEntry::isLeftover): its program
// is gone and nothing of it is in use. Only an orphan's folders are offered
// to the Trash whole.
bool isOrphan(const ToolInventoryEntry &entry);
// Installed, nothing of it in use (no pins, no global default, no named conda
// environments) and an official uninstall exists.
bool offersUninstall(const ToolInventoryEntry &entry, const EntryFacts &facts);
// An orphan with at least one folder to trash.
bool offersTrashData(const ToolInventoryEntry &entry, const EntryFacts &facts);
// Either of the two.
bool canRemoveManager(const ToolInventoryEntry &entry, const EntryFacts &facts);

QString managerSymbol(ToolManager manager);
QColor managerColor(const ToolInventoryEntry &entry);
// The formatted size from 1 byte on; none below.
std::optional<QString> sizeText(qint64 bytes);
// The host of the address, else the whole address.
QString websiteLabel(const QUrl &address);

inline constexpr const char *orphanChip = "Orphan";
inline constexpr const char *orphanSymbol = "sparkles";

struct RowPlan {
    QString title;
    QString status;
    bool orphan = false;
    std::optional<QString> sizeText;
    QString symbol;
    QColor color;

    bool operator==(const RowPlan &) const = default;
};
RowPlan row(const ToolInventoryEntry &entry);

// The actions the detail's buttons call; a missing one offers no control.
struct Callbacks {
    std::function<void()> onUninstall;
    std::function<void()> onTrashData;
    std::function<void(const InstalledRuntime &)> onRemoveRuntime;
    std::function<void(const InstalledRuntime &)> onTrashRuntime;
};

// The detail's parts, in their order.
enum class Part { header, status, binary, dataPath, note, remove, projects, pins, versions, revealData };

struct Fact {
    QString label;
    QString value;

    bool operator==(const Fact &) const = default;
};

struct PinLine {
    QString id;
    QString label;    // "web: node 20"
    QString evidence; // ".nvmrc"

    bool operator==(const PinLine &) const = default;
};

struct RuntimePlan {
    InstalledRuntime runtime;
    QString title;    // "node 20.11.0"
    QString sizeText; // always shown, "Zero KB" included
    QString symbol;
    bool blocked = false;
    QString blockedNote; // empty unless blocked
    QString blockedHelp; // the controls' tooltip while blocked
    bool showsControls = false;
    // A version the system's package manager installed: the note and its
    // removal command, shown for the user to copy (empty when not).
    QString packageNote;
    QString packageCommand;

    bool operator==(const RuntimePlan &) const = default;
};

struct DetailPlan {
    QList<Part> parts;
    QBDetailHero::Content header;
    QList<Fact> status;
    QString binaryPath;
    QString dataPath;
    QString note;
    QString removeExplanation;
    QString projectsTitle;
    QList<PinningProject> projects;
    QList<PinLine> pins;
    QString versionsTitle;
    QString versionsNote;
    QList<RuntimePlan> runtimes;
};
DetailPlan detail(const ToolInventoryEntry &entry, const EntryFacts &facts);

QString condaNote();
QString removeExplanation(bool hasPreferredUninstall);
// The Remove panel's text of a manager that is installed and used by nothing.
QString installedRemoveExplanation();
// The Remove panel's text when every version came from the system's
// package manager.
QString packageManagedExplanation();
// "Installed by the package manager — remove it with:" when there is a
// command to show, else the same without one.
QString packageNote(const PackageOwners &owners);
// The note above the versions, by manager; `packageManaged` when every
// version came from the system's package manager.
// `anyControls`: some version's row offers removal; without any, the note
// offers none either.
QString versionsNote(ToolManager manager, bool packageManaged = false, bool anyControls = true);
// "Remove blocked — 2 project pins still reference this (web). Change …",
// or that the version is the global default.
QString blockedNote(const QList<ProjectToolPin> &holdingPins, bool isDefault = false);
// The same for every reason a version is in use, what could not be
// resolved in its own words ("Remove blocked — web pins node lts/hydrogen,
// which could not be resolved. Change or remove those pins first."), an
// environment made from it by its path ("… this is used by the environment
// ~/code/etl/.venv (etl). Remove that environment first.").
QString blockedNote(const RuntimeUse &use);
QString blockedHelp(bool isDefault = false);
QString blockedHelp(const RuntimeUse &use);
// A version's package is also a package of a version in use (the JDK
// packages hold more than one folder): its removal is not offered.
QString packageInUseNote();

// The Remove panel's controls.
ReclaimControlsConfig removeControls(const EntryFacts &facts, const Callbacks &callbacks);
// One version's icon-only controls.
// `blockedReason`: the tooltip while blocked (by default the pin's or the
// default's, as blockedHelp says).
ReclaimControlsConfig runtimeControls(const InstalledRuntime &runtime, const RuntimeFacts &facts, bool blocked,
                                      const Callbacks &callbacks, const QString &blockedReason = QString());

} // namespace ToolEntryPresenter
