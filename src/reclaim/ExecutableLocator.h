#pragma once
#include "platform/Cancel.h"

#include <QString>
#include <QStringList>
#include <optional>

// Finds the outside tools that a finding's own installation brings (conda
// next to its package store, a simulator tool). A candidate is only ever
// answered when it is safe to run: a regular executable file owned by the
// user or by root, writable by nobody else, and lying neither in the
// Downloads folder nor inside one of the given untrusted folders (the
// discovered project trees), by its own path or the path it resolves to.
//
// Looks at the file system and may run "env which": call it off the GUI thread.
namespace ExecutableLocator {

// The folders of fixed installs searched for conda, mamba and micromamba,
// nearest to the user first. Absolute system folders come from SystemPaths.
QStringList condaInstallFolders();
// Fixed micromamba executables that also stand in for "conda".
QStringList micromambaPaths();

// The path of an executable named `name`: for "xcrun" the system's tool when
// it is executable; then "bin/<name>" in the folder `nearPath` and up to five
// of its parents, nearest first; for conda, mamba and micromamba the fixed
// install folders (for conda also the micromamba paths); finally what
// "env which <name>" prints. None when no safe candidate is found.
std::optional<QString> find(const QString &name, const QString &nearPath, const QStringList &untrustedFolders);

// $PATH without its empty and relative entries: a lookup never depends on
// the folder the application was started from.
QString absoluteSearchPath();
// The first executable file `name` (a plain name, or an absolute path taken
// as it is) in the absolute entries of $PATH. Looks at the file system only.
std::optional<QString> findInSearchPath(const QString &name);
// What "which <name>" (through `whichTool`, "env" or "which") prints, when it
// is one executable file; the lookup sees only the absolute $PATH entries.
std::optional<QString> whichLookup(const QString &whichTool, const QStringList &leadingArguments, const QString &name);

// A regular file this user may execute (links followed).
bool isExecutableFile(const QString &path);

// The safety test applied to every candidate.
bool isSafeToRun(const QString &path, const QStringList &untrustedFolders);

} // namespace ExecutableLocator

// The conda (or mamba) dry run that tells how much "conda clean" would free.
namespace CondaLocator {

inline constexpr int kDryRunTimeoutMs = 120'000;

// The bytes "clean -a -d --json" of the conda found near `nearPath` (else
// mamba) reports as removable: "total_size" of "packages" plus that of
// "tarballs". None when no executable is found, the program cannot start,
// runs past the time-out or is cancelled, prints nothing or prints anything
// but a JSON object. Runs the tool: call it off the GUI thread.
std::optional<qint64> cleanableBytes(const QString &nearPath, const QStringList &untrustedFolders,
                                     int timeoutMs = kDryRunTimeoutMs,
                                     const CancelToken &cancel = CancelToken::never());

// The figure of a dry run's standard output, as above.
std::optional<qint64> parseDryRun(const QByteArray &standardOutput);

} // namespace CondaLocator
