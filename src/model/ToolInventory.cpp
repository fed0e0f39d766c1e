/*
 * Works out whether the runtimes of a version manager are in use, and words the answer for
 * display. For one runtime, useOf gathers the default, the environments and the matching pins into
 * a RuntimeUse, whose methods turn the reasons into text. For a whole entry, statusText picks one
 * line by priority, while hasRuntimeInUse and isLeftover answer the same question as plain
 * conditions. These rest on the same fields, so a new reason for use has to be added to each of
 * them.
 */
#include "model/ToolInventory.h"

#include "model/Hashing.h"
#include "platform/Format.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QSet>

namespace ToolManagers {

QString displayName(ToolManager manager)
{
    switch (manager) {
    case ToolManager::rvm: return QStringLiteral("RVM");
    case ToolManager::conda: return QStringLiteral("conda / mamba");
    case ToolManager::sdkman: return QStringLiteral("SDKMAN");
    case ToolManager::java: return QStringLiteral("JDK installs");
    // The remaining managers are shown by their raw text, and so is a newly added one until it
    // gets a case here.
    default: return rawValue(manager);
    }
}

} // namespace ToolManagers

namespace {
// A free function, so the standard algorithms below can take the member test as a predicate.
bool isNamedEnvironment(const InstalledRuntime &runtime) { return runtime.isNamedEnvironment(); }
} // namespace

// A conda environment made by name lies in an "envs" folder; the base
// environment (the installation root) does not. Other managers' runtimes pass.
bool InstalledRuntime::isNamedEnvironment() const
{
    if (manager != ToolManager::conda)
        return true;
    // "/opt/conda/envs/web" has the parent folder "envs" and passes; "/opt/conda" has the parent
    // "opt" and does not.
    return lastPathComponent(deletingLastPathComponent(path)) == QLatin1String("envs");
}

int ToolInventoryEntry::pinnedProjectCount() const
{
    // Counts by project id: three pins, two of them from the same project, give 2.
    QSet<QString> projects;
    for (const ProjectToolPin &pin : pins)
        projects.insert(pin.projectId);
    return int(projects.size());
}

bool ToolInventoryEntry::hasNamedCondaEnvironments() const
{
    // Needed because isNamedEnvironment() is true for the runtimes of other managers, which would
    // otherwise count as environments here.
    if (manager != ToolManager::conda)
        return false;
    return std::any_of(runtimes.begin(), runtimes.end(), isNamedEnvironment);
}

QString ToolInventoryEntry::statusText() const
{
    // The checks run from the strongest statement to the weakest and the first that holds is
    // returned, so their order decides what an entry with several reasons shows.
    if (!isInstalled)
        return pins.isEmpty() ? QStringLiteral("Not installed") : QStringLiteral("Needed — not installed");
    if (!pins.isEmpty()) {
        const QString projects = countedWord(pinnedProjectCount(), QStringLiteral("project"));
        if (!runtimes.isEmpty())
            return QStringLiteral("In use by ") + projects;
        return QStringLiteral("Pinned by ") + projects + QStringLiteral(" — runtime missing");
    }
    // Comes before the default, so a conda entry with both shows its environments. The base
    // environment is left out of the count.
    if (hasNamedCondaEnvironments()) {
        const auto named = std::count_if(runtimes.begin(), runtimes.end(), isNamedEnvironment);
        return QStringLiteral("Installed — ") + countedWord(named, QStringLiteral("named env"))
            + QStringLiteral(" (no project environment.yml)");
    }
    if (const std::optional<InstalledRuntime> global = defaultRuntime())
        return QStringLiteral("Installed — ") + global->toolName + QLatin1Char(' ') + global->version
             + QStringLiteral(" is the global default");
    for (const InstalledRuntime &runtime : runtimes)
        if (runtime.unresolvedDefault)
            return QStringLiteral("Installed — its global default ") + *runtime.unresolvedDefault
                 + QStringLiteral(" could not be resolved");
    // Collected by path, because one environment may be listed under more than one runtime and
    // should count once.
    QSet<QString> environments;
    for (const InstalledRuntime &runtime : runtimes)
        for (const RuntimeEnvironment &environment : runtime.environments)
            environments.insert(environment.path);
    if (!environments.isEmpty())
        return QStringLiteral("Installed — in use by ") + countedWord(environments.size(), QStringLiteral("environment"));
    // Reached only when there are no pins, named conda environments, defaults or environments: the
    // same conditions that isLeftover() tests. Change the two together, or the text and the flag
    // will disagree.
    if (programMissing)
        return QStringLiteral("Leftover — program not found, no project needs it");
    return QStringLiteral("Installed — no project needs it");
}

std::optional<InstalledRuntime> ToolInventoryEntry::defaultRuntime() const
{
    for (const InstalledRuntime &runtime : runtimes)
        if (runtime.isDefault)
            return runtime;
    return std::nullopt;
}

bool ToolInventoryEntry::isRuntimeInUse(const InstalledRuntime &runtime) const { return useOf(runtime).isInUse(); }

RuntimeUse ToolInventoryEntry::useOf(const InstalledRuntime &runtime) const
{
    RuntimeUse use;
    use.isDefault = runtime.isDefault;
    use.unresolvedDefault = runtime.unresolvedDefault;
    use.environments = runtime.environments;
    // Each pin that holds the runtime goes into exactly one of the two lists, in its original
    // order. Both lists make the runtime count as in use.
    for (const ProjectToolPin &pin : pinsMatching(runtime))
        (pin.unresolved ? use.unresolvedPins : use.pins).append(pin);
    return use;
}

QStringList RuntimeUse::unresolvedTexts() const
{
    QStringList texts;
    // Repeats are judged by the finished text, so several pins that read the same give one line.
    // The default follows after the pins.
    for (const ProjectToolPin &pin : unresolvedPins)
        if (!texts.contains(pin.unresolvedText()))
            texts.append(pin.unresolvedText());
    if (unresolvedDefault)
        texts.append(QStringLiteral("the global default ") + *unresolvedDefault
                     + QStringLiteral(" could not be resolved"));
    return texts;
}

QString RuntimeEnvironment::text() const
{
    QString shown = tildePath(path);
    // The gone case is tested first, since the branch after it would also accept a project that is
    // gone. Without a project name the path stands alone, whatever `projectGone` says.
    if (projectName && projectGone)
        shown += QStringLiteral(" (its project ") + *projectName + QStringLiteral(" is gone)");
    else if (projectName)
        shown += QStringLiteral(" (") + *projectName + QLatin1Char(')');
    return NativeName::readable(shown);
}

QString RuntimeUse::environmentsText() const
{
    // A runtime many environments were made from names a few of them.
    constexpr qsizetype kNamed = 3;
    // Also guards takeLast() below, which needs at least one name.
    if (environments.isEmpty())
        return QString();
    QStringList named;
    for (qsizetype i = 0; i < environments.size() && i < kNamed; ++i)
        named.append(environments.at(i).text());
    QString text = environments.size() == 1 ? QStringLiteral("used by the environment ")
                                            : QStringLiteral("used by the environments ");
    // Five environments give "a, b, c and 2 more".
    if (environments.size() > kNamed)
        return text + named.join(QStringLiteral(", ")) + QStringLiteral(" and ")
             + QString::number(environments.size() - kNamed) + QStringLiteral(" more");
    // One name stands alone, two give "a and b", three give "a, b and c".
    const QString last = named.takeLast();
    return text + (named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}

QString RuntimeUse::environmentsAdvice() const
{
    if (environments.isEmpty())
        return QString();
    return environments.size() == 1 ? QStringLiteral("Remove that environment first.")
                                    : QStringLiteral("Remove those environments first.");
}

bool ToolInventoryEntry::hasRuntimeInUse() const
{
    // Any pin on the manager is enough, even one that matches no installed runtime, so this can be
    // true while isRuntimeInUse() is false for each runtime.
    return !pins.isEmpty() || std::any_of(runtimes.begin(), runtimes.end(), [](const InstalledRuntime &runtime) {
               return runtime.isDefault || runtime.unresolvedDefault.has_value() || !runtime.environments.isEmpty();
           });
}

bool ToolInventoryEntry::isLeftover() const
{
    return isInstalled && programMissing && !hasRuntimeInUse() && !hasNamedCondaEnvironments();
}

size_t qHash(const RuntimeEnvironment &v, size_t seed)
{
    return hashFields(seed, v.path, v.projectName, v.projectGone);
}

size_t qHash(const InstalledRuntime &v, size_t seed)
{
    // `systemPackages` takes part in equality but not in the hash. Equal runtimes still hash
    // alike; two that differ only there share a hash and are told apart by comparison.
    return hashFields(seed, v.id, v.manager, v.toolName, v.version, v.path, v.size, v.isDefault, v.unresolvedDefault,
                      v.environments);
}

size_t qHash(const ProjectToolPin &v, size_t seed)
{
    return hashFields(seed, v.id, v.manager, v.toolName, v.version, v.evidence, v.projectId, v.projectName,
                      v.projectPath, v.heldRuntimeIds, v.unresolved);
}

size_t qHash(const ToolInventoryEntry &v, size_t seed)
{
    return hashFields(seed, v.id, v.manager, v.isInstalled, v.binaryPath, v.dataPath, v.dataSize, v.pins,
                      v.runtimes, v.programMissing);
}

namespace ToolInventory {
std::optional<QString> javaRuntimeIconName(const QString &toolName, const QString &version, const QString &path)
{
    const QString c = (toolName + QLatin1Char(' ') + version).toLower();
    const QString l = path.toLower();
    // The vendor is looked for first, in both the label and the path, because an install such as
    // "temurin-21.jdk" would also meet the general Java tests below.
    for (const char *vendor : {"temurin", "adoptium", "adoptopenjdk"})
        if (c.contains(QLatin1String(vendor)) || l.contains(QLatin1String(vendor)))
            return QStringLiteral("ToolTemurin");
    // `l` is in lower case, so this matches a "JavaVirtualMachines" folder however it is
    // capitalised.
    if (l.endsWith(QLatin1String(".jdk")) || l.contains(QLatin1String("/javavirtualmachines/")))
        return QStringLiteral("ToolJava");
    if (c.contains(QLatin1String("openjdk")))
        return QStringLiteral("ToolJava");
    // These short words count only at the start of the label: "zulu 17" gets the Java icon, while
    // "my zulu 17" gets none unless an earlier test matched.
    for (const char *start : {"jdk", "zulu", "corretto", "graal"})
        if (c.startsWith(QLatin1String(start)))
            return QStringLiteral("ToolJava");
    return std::nullopt;
}
} // namespace ToolInventory
