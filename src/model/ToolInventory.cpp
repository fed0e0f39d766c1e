#include "model/ToolInventory.h"

#include "model/Hashing.h"
#include "platform/Format.h"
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
    default: return rawValue(manager);
    }
}

} // namespace ToolManagers

namespace {
bool isNamedEnvironment(const InstalledRuntime &runtime) { return runtime.isNamedEnvironment(); }
} // namespace

// A conda environment made by name lies in an "envs" folder; the base
// environment (the installation root) does not. Other managers' runtimes pass.
bool InstalledRuntime::isNamedEnvironment() const
{
    if (manager != ToolManager::conda)
        return true;
    return lastPathComponent(deletingLastPathComponent(path)) == QLatin1String("envs");
}

int ToolInventoryEntry::pinnedProjectCount() const
{
    QSet<QString> projects;
    for (const ProjectToolPin &pin : pins)
        projects.insert(pin.projectId);
    return int(projects.size());
}

bool ToolInventoryEntry::hasNamedCondaEnvironments() const
{
    if (manager != ToolManager::conda)
        return false;
    return std::any_of(runtimes.begin(), runtimes.end(), isNamedEnvironment);
}

QString ToolInventoryEntry::statusText() const
{
    if (!isInstalled)
        return pins.isEmpty() ? QStringLiteral("Not installed") : QStringLiteral("Needed — not installed");
    if (!pins.isEmpty()) {
        const QString projects = countedWord(pinnedProjectCount(), QStringLiteral("project"));
        if (!runtimes.isEmpty())
            return QStringLiteral("In use by ") + projects;
        return QStringLiteral("Pinned by ") + projects + QStringLiteral(" — runtime missing");
    }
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
    for (const ProjectToolPin &pin : pinsMatching(runtime))
        (pin.unresolved ? use.unresolvedPins : use.pins).append(pin);
    return use;
}

QStringList RuntimeUse::unresolvedTexts() const
{
    QStringList texts;
    for (const ProjectToolPin &pin : unresolvedPins)
        if (!texts.contains(pin.unresolvedText()))
            texts.append(pin.unresolvedText());
    if (unresolvedDefault)
        texts.append(QStringLiteral("the global default ") + *unresolvedDefault
                     + QStringLiteral(" could not be resolved"));
    return texts;
}

bool ToolInventoryEntry::hasRuntimeInUse() const
{
    return !pins.isEmpty() || std::any_of(runtimes.begin(), runtimes.end(), [](const InstalledRuntime &runtime) {
               return runtime.isDefault || runtime.unresolvedDefault.has_value();
           });
}

bool ToolInventoryEntry::isLeftover() const
{
    return isInstalled && programMissing && !hasRuntimeInUse() && !hasNamedCondaEnvironments();
}

size_t qHash(const InstalledRuntime &v, size_t seed)
{
    return hashFields(seed, v.id, v.manager, v.toolName, v.version, v.path, v.size, v.isDefault, v.unresolvedDefault);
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
    for (const char *vendor : {"temurin", "adoptium", "adoptopenjdk"})
        if (c.contains(QLatin1String(vendor)) || l.contains(QLatin1String(vendor)))
            return QStringLiteral("ToolTemurin");
    if (l.endsWith(QLatin1String(".jdk")) || l.contains(QLatin1String("/javavirtualmachines/")))
        return QStringLiteral("ToolJava");
    if (c.contains(QLatin1String("openjdk")))
        return QStringLiteral("ToolJava");
    for (const char *start : {"jdk", "zulu", "corretto", "graal"})
        if (c.startsWith(QLatin1String(start)))
            return QStringLiteral("ToolJava");
    return std::nullopt;
}
} // namespace ToolInventory
