/*
 * Finds a Homebrew installation, runs its brew command and turns the JSON reports into tables of
 * newer versions and descriptions keyed by package name. Each brew query goes through runBrew,
 * which looks up the executable afresh, then through topLevelObject and forEachPackage, which hand
 * package objects to a lambda that picks out two strings. A failure at any stage reaches the
 * callers of these tables as an empty table, not as an error. The only state shared between calls
 * is the run timeout.
 */
#include "inventories/HomebrewInventory.h"

#include "platform/NameCheck.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"
#include "platform/TextOrder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>

namespace HomebrewInventory {

namespace {

// A hung brew must not hold a scan or an upkeep forever.
constexpr int kDefaultRunTimeoutMs = 120'000;
// Atomic, so one thread may set the timeout while another starts a run without a data race.
std::atomic<int> g_runTimeoutMs{kDefaultRunTimeoutMs};

// List order is priority: prefix() returns the first candidate that holds a brew, so a second
// installation further down is not used.
QStringList candidatePrefixes()
{
    return {SystemPaths::location(SystemPaths::Linuxbrew), homeFolderPath() + QStringLiteral("/.linuxbrew"),
            SystemPaths::location(SystemPaths::HomebrewArm), SystemPaths::location(SystemPaths::UsrLocal)};
}

QString brewIn(const QString &prefixPath) { return prefixPath + QStringLiteral("/bin/brew"); }

// A directory, a dangling link or a file without execute permission fails the test, and prefix()
// moves on to the next candidate.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path); // follows symbolic links
    return info.isFile() && info.isExecutable();
}

// Missing output, malformed JSON and a valid document whose root is an array all come back as
// nullopt, so callers need one check.
std::optional<QJsonObject> topLevelObject(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Each object of "formulae", then of "casks"; other members are ignored.
template <typename Visit>
void forEachPackage(const QJsonObject &report, Visit visit)
{
    for (const QString &member : {QStringLiteral("formulae"), QStringLiteral("casks")}) {
        const QJsonValue array = report.value(member);
        if (!array.isArray())
            continue;
        for (const QJsonValue &entry : array.toArray())
            if (entry.isObject())
                visit(entry.toObject());
    }
}

} // namespace

std::optional<QString> prefix()
{
    for (const QString &candidate : candidatePrefixes())
        if (isExecutableFile(brewIn(candidate)))
            return candidate;
    return std::nullopt;
}

std::optional<QString> brewExecutablePath()
{
    const std::optional<QString> found = prefix();
    if (!found)
        return std::nullopt;
    return brewIn(*found);
}

void setRunTimeoutForTesting(int milliseconds)
{
    // Zero or a negative value restores the default, which lets a test undo its own setting.
    g_runTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultRunTimeoutMs;
}

std::optional<QByteArray> runBrew(const QStringList &arguments)
{
    const std::optional<QString> executable = brewExecutablePath();
    if (!executable)
        return std::nullopt;
    ProcessRequest request;
    request.program = *executable;
    request.arguments = arguments;
    // These switches ask brew to skip its auto-update, hints and analytics, so a query does no
    // more work than it needs.
    for (const char *key : {"HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_ANALYTICS"})
        request.setEnvironment.insert(QString::fromLatin1(key), QStringLiteral("1"));
    request.timeoutMs = g_runTimeoutMs;
    const ProcessResult result = ProcessRunner::shared().run(request);
    if (!result.succeeded())
        return std::nullopt;
    return result.standardOutput;
}

// An empty optional for names means no filter. The filter is applied to the finished report, so
// asking about one name still costs a full `brew outdated` run.
QHash<QString, QString> outdatedVersions(const std::optional<QSet<QString>> &names)
{
    QHash<QString, QString> versions;
    const std::optional<QJsonObject> report = topLevelObject(runBrew({QStringLiteral("outdated"),
                                                                      QStringLiteral("--json=v2")}));
    if (!report)
        return versions;
    forEachPackage(*report, [&](const QJsonObject &entry) {
        const QJsonValue name = entry.value(QStringLiteral("name"));
        const QJsonValue current = entry.value(QStringLiteral("current_version"));
        if (!name.isString() || !current.isString() || current.toString().isEmpty())
            return;
        if (names && !names->contains(name.toString()))
            return;
        versions.insert(name.toString(), current.toString());
    });
    return versions;
}

// The API cache is tried first, and a non-empty answer from it is final even if it covers only
// some of the names. `brew info` is a fallback for one to eight names; with no cache, a set of
// nine returns empty.
QHash<QString, QString> descriptions(const std::optional<QSet<QString>> &names)
{
    const std::optional<QHash<QString, QString>> cached = apiCacheDescriptions(names);
    if (cached && !cached->isEmpty())
        return *cached;
    QHash<QString, QString> result;
    if (!names || names->isEmpty() || names->size() > 8)
        return result;
    // A name that could be read as an option never reaches brew.
    QStringList sorted;
    for (const QString &name : *names)
        if (isPlainName(name))
            sorted.append(name);
    if (sorted.isEmpty())
        return result;
    // A QSet has no fixed iteration order; sorting gives brew the same argument list for the same
    // names.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return plainTextCompare(a, b) < 0; });
    const std::optional<QJsonObject> report
        = topLevelObject(runBrew(QStringList{QStringLiteral("info"), QStringLiteral("--json=v2")} + sorted));
    if (!report)
        return result;
    forEachPackage(*report, [&](const QJsonObject &entry) {
        // A cask names itself by "token"; its "name" is a list of titles.
        QJsonValue name = entry.value(QStringLiteral("name"));
        if (!name.isString())
            name = entry.value(QStringLiteral("token"));
        const QJsonValue desc = entry.value(QStringLiteral("desc"));
        if (!name.isString() || !desc.isString() || desc.toString().isEmpty())
            return;
        result.insert(name.toString(), desc.toString());
    });
    return result;
}

} // namespace HomebrewInventory
