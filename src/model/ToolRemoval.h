#pragma once
#include "model/ToolInventory.h"

#include <QList>
#include <QString>
#include <QStringList>

// The official way to remove a version manager or one of its runtimes: a
// command run as an argument list (no shell unless the executable is one),
// or Homebrew's uninstall of a formula.
struct ToolPreferredUninstall {
    enum class Kind { shell, brew };

    Kind kind = Kind::shell;
    QString label;        // shell: the command line as the user sees it
    QString executable;   // shell: an absolute path
    QStringList arguments; // shell: passed one by one, in order
    QString token;        // brew: the formula name

    static ToolPreferredUninstall shell(const QString &label, const QString &executable,
                                        const QStringList &arguments);
    static ToolPreferredUninstall brew(const QString &token);

    // How the command is named to the user: "brew uninstall " + the formula,
    // or the shell command's label.
    QString commandText() const;

    bool operator==(const ToolPreferredUninstall &) const = default;
};

size_t qHash(const ToolPreferredUninstall &value, size_t seed = 0);

// A refusal to move a folder to the Trash while a project still pins a
// runtime at, inside or below it, or while that runtime is its manager's
// global default.
struct PinnedToolchainRemovalBlock {
    QString path;   // the selected path, standardised
    QString reason; // "Blocked — node 20.11.0 is still pinned by web, api. Change or …"

    bool operator==(const PinnedToolchainRemovalBlock &) const = default;

    // One block per selected folder (each standardised path judged once) and
    // per pinned or default runtime that equals it, contains it or lies below it, in
    // path, entry and runtime order; empty when nothing blocks. A folder that
    // merely shares a text prefix with a runtime is not affected. Pure apart
    // from path standardisation.
    static QList<PinnedToolchainRemovalBlock> blocks(const QStringList &paths,
                                                     const QList<ToolInventoryEntry> &entries);
};
