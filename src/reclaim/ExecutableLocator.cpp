/*
 * Looks up command-line tools and asks conda how many bytes a cleanup would free. `find` gathers
 * candidates near a given path and in the usual conda folders, and asks `which` only when none of
 * them passes; a result from either source must be an executable file and pass `isSafeToRun`.
 * `findInSearchPath` is a separate, plainer lookup without ownership or folder checks.
 * `cleanableBytes` takes its program from `find`, performs a dry run and hands the output to
 * `parseDryRun`. Nothing is cached between calls.
 */
#include "reclaim/ExecutableLocator.h"

#include "model/IgnoreStore.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Counts the starting folder itself: from /a/b/c/d/e/f/g the search tries g up to b and stops.
constexpr int kFolderLevels = 6;
constexpr int kWhichTimeoutMs = 10'000;

bool isCondaFamily(const QString &name)
{
    return name == QLatin1String("conda") || name == QLatin1String("mamba") || name == QLatin1String("micromamba");
}

bool liesInUntrustedFolder(const QString &path, const QStringList &untrustedFolders)
{
    if (PathMatch::isInDownloads(path))
        return true;
    for (const QString &folder : untrustedFolders) {
        const QString standardFolder = standardizePath(folder);
        if (!standardFolder.isEmpty() && PathMatch::isSameOrInside(path, standardFolder))
            return true;
    }
    return false;
}

// A candidate that fails either test is passed over, so a refused tool does not hide a later one
// that qualifies.
std::optional<QString> firstSafe(const QStringList &candidates, const QStringList &untrustedFolders)
{
    for (const QString &candidate : candidates)
        if (ExecutableLocator::isExecutableFile(candidate) && ExecutableLocator::isSafeToRun(candidate, untrustedFolders))
            return candidate;
    return std::nullopt;
}
} // namespace

namespace ExecutableLocator {

bool isExecutableFile(const QString &path)
{
    const QByteArray native = NativeName::bytes(path);
    struct stat st { };
    // `stat` follows links, so a link to a program counts. The regular-file test is needed because
    // a folder's search permission also satisfies X_OK.
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.constData(), X_OK) == 0;
}

QStringList condaInstallFolders()
{
    const QString home = homeFolderPath();
    const QString opt = SystemPaths::location(SystemPaths::Opt);
    const QString brew = SystemPaths::location(SystemPaths::HomebrewArm);
    const QString usrLocal = SystemPaths::location(SystemPaths::UsrLocal);
    return {
        home + QStringLiteral("/anaconda3/bin"),
        home + QStringLiteral("/miniconda3/bin"),
        home + QStringLiteral("/miniforge3/bin"),
        home + QStringLiteral("/mambaforge/bin"),
        home + QStringLiteral("/opt/anaconda3/bin"),
        home + QStringLiteral("/opt/miniconda3/bin"),
        opt + QStringLiteral("/anaconda3/bin"),
        opt + QStringLiteral("/miniconda3/bin"),
        opt + QStringLiteral("/miniforge3/bin"),
        opt + QStringLiteral("/mambaforge/bin"),
        brew + QStringLiteral("/bin"),
        brew + QStringLiteral("/anaconda3/bin"),
        brew + QStringLiteral("/Caskroom/miniconda/base/bin"),
        brew + QStringLiteral("/Caskroom/miniforge/base/bin"),
        usrLocal + QStringLiteral("/bin"),
        usrLocal + QStringLiteral("/anaconda3/bin"),
        usrLocal + QStringLiteral("/Caskroom/miniforge/base/bin"),
    };
}

// These are programs, not folders. `find` adds them only for "conda", so its result for that name
// may be a micromamba.
QStringList micromambaPaths()
{
    const QString home = homeFolderPath();
    return {
        home + QStringLiteral("/.local/bin/micromamba"),
        home + QStringLiteral("/micromamba/bin/micromamba"),
        home + QStringLiteral("/bin/micromamba"),
        SystemPaths::location(SystemPaths::HomebrewArm) + QStringLiteral("/bin/micromamba"),
        SystemPaths::location(SystemPaths::UsrLocal) + QStringLiteral("/bin/micromamba"),
    };
}

bool isSafeToRun(const QString &path, const QStringList &untrustedFolders)
{
    const QString standard = standardizePath(path);
    if (standard.isEmpty() || !standard.startsWith(QLatin1Char('/')))
        return false;
    if (liesInUntrustedFolder(standard, untrustedFolders))
        return false;
    // A link is judged by what it leads to as well.
    const QString resolved = QFileInfo(standard).canonicalFilePath();
    // The resolved path is empty when nothing is there or a link dangles. The owner and mode
    // checks below look at the target too.
    if (resolved.isEmpty() || liesInUntrustedFolder(resolved, untrustedFolders))
        return false;
    struct stat st { };
    if (::stat(NativeName::bytes(resolved).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The owner must be the current user or root, and the mode may give nobody else write
    // permission: 0755 passes, 0775 fails on the group bit.
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<QString> find(const QString &name, const QString &nearPath, const QStringList &untrustedFolders)
{
    // A slash would lead out of the bin folders, and a leading "-" would reach `which` as an
    // option.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('-')))
        return std::nullopt;

    if (name == QLatin1String("xcrun")) {
        if (auto found = firstSafe({SystemPaths::tool(SystemPaths::Xcrun)}, untrustedFolders))
            return found;
    }

    QStringList candidates;
    QString folder = standardizePath(nearPath);
    // A relative or empty starting path adds no candidates. From /a/b this tries /a/b/bin, /a/bin
    // and /bin, nearest first; reaching the root ends the walk early.
    if (folder.startsWith(QLatin1Char('/'))) {
        for (int level = 0; level < kFolderLevels; ++level) {
            candidates.append(appendingPath(folder, QStringLiteral("bin/") + name));
            if (folder == QLatin1String("/"))
                break;
            folder = deletingLastPathComponent(folder);
        }
    }
    if (isCondaFamily(name)) {
        for (const QString &installFolder : condaInstallFolders())
            candidates.append(installFolder + QLatin1Char('/') + name);
        if (name == QLatin1String("conda"))
            candidates.append(micromambaPaths());
    }
    if (auto found = firstSafe(candidates, untrustedFolders))
        return found;

    // The lookup gives one path at most, so if that one is refused the search ends with nothing,
    // even if $PATH holds another copy further on.
    const std::optional<QString> printed
        = whichLookup(SystemPaths::tool(SystemPaths::Env), {QStringLiteral("which")}, name);
    if (!printed)
        return std::nullopt;
    return firstSafe({*printed}, untrustedFolders);
}

// An empty entry in $PATH means the current folder, so it is dropped along with relative ones:
// "/usr/bin::tools:/bin" becomes "/usr/bin:/bin".
QString absoluteSearchPath()
{
    QStringList kept;
    for (const QString &entry : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':')))
        if (entry.startsWith(QLatin1Char('/')))
            kept.append(entry);
    return kept.join(QLatin1Char(':'));
}

std::optional<QString> findInSearchPath(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return isExecutableFile(name) ? std::optional<QString>(standardizePath(name)) : std::nullopt;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString searchPath = absoluteSearchPath();
    for (const QString &folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString candidate = appendingPath(folder, name);
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> whichLookup(const QString &whichTool, const QStringList &leadingArguments, const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return std::nullopt;
    ProcessRequest request;
    request.program = whichTool;
    // The name goes last, so `env` receives "which" followed by the name. `env` also finds `which`
    // itself through the filtered $PATH set below.
    request.arguments = leadingArguments;
    request.arguments.append(name);
    request.setEnvironment.insert(QStringLiteral("PATH"), absoluteSearchPath());
    request.timeoutMs = kWhichTimeoutMs;
    const ProcessResult which = ProcessRunner::shared().run(request);
    if (!which.succeeded())
        return std::nullopt;
    const QString printed = QString::fromLocal8Bit(which.standardOutput).trimmed();
    if (printed.isEmpty() || printed.contains(QLatin1Char('\n')) || !printed.startsWith(QLatin1Char('/'))
        || !isExecutableFile(printed))
        return std::nullopt;
    return printed;
}

} // namespace ExecutableLocator

namespace CondaLocator {

namespace {
qint64 totalSizeOf(const QJsonObject &root, const QString &member)
{
    const QJsonValue section = root.value(member);
    if (!section.isObject())
        return 0;
    const QJsonValue total = section.toObject().value(QStringLiteral("total_size"));
    if (!total.isDouble())
        return 0;
    const double value = total.toDouble();
    // Written as a negation so that NaN is refused too. The upper bound lies under the qint64
    // maximum of about 9.22e18, which keeps the cast defined; a fraction is cut off, so 1536.7
    // gives 1536.
    if (!(value >= 1) || value > 9.0e18)
        return 0;
    return qint64(value);
}
} // namespace

// No answer and nothing to free are different: blank, malformed or non-object output gives none,
// while an object without these sections gives 0. Totals of 1000 for packages and 500 for tarballs
// give 1500.
std::optional<qint64> parseDryRun(const QByteArray &standardOutput)
{
    if (standardOutput.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(standardOutput, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    return totalSizeOf(root, QStringLiteral("packages")) + totalSizeOf(root, QStringLiteral("tarballs"));
}

std::optional<qint64> cleanableBytes(const QString &nearPath, const QStringList &untrustedFolders, int timeoutMs,
                                     const CancelToken &cancel)
{
    std::optional<QString> executable = ExecutableLocator::find(QStringLiteral("conda"), nearPath, untrustedFolders);
    // mamba is tried only when the whole search for conda, micromamba paths included, came up
    // empty.
    if (!executable)
        executable = ExecutableLocator::find(QStringLiteral("mamba"), nearPath, untrustedFolders);
    if (!executable)
        return std::nullopt;

    ProcessRequest request;
    request.program = *executable;
    // `-d` makes this a dry run; without it `clean -a` would delete the caches instead of
    // reporting their size.
    request.arguments = {QStringLiteral("clean"), QStringLiteral("-a"), QStringLiteral("-d"), QStringLiteral("--json")};
    request.unsetEnvironment = {QStringLiteral("CONDA_PKGS_DIRS"), QStringLiteral("CONDA_ENVS_PATH")};
    request.timeoutMs = timeoutMs;
    request.cancel = cancel;
    const ProcessResult result = ProcessRunner::shared().run(request);
    // Output cut short by the time-out or a stop is no answer, even when a
    // prefix of it happens to parse.
    if (!result.started || result.timedOut || result.cancelled)
        return std::nullopt;
    // The exit code is not consulted: complete output that parses is the answer even after a
    // nonzero status.
    return parseDryRun(result.standardOutput);
}

} // namespace CondaLocator
