#include "inventories/ToolInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "model/ToolVersionText.h"
#include "platform/PathUtils.h"

#include <QFileInfo>

namespace ToolInventory {

namespace {
using namespace ToolInventoryFiles;

using ToolVersionText::withoutLeadingV;

QString joined(const QString &folder, const QString &name) { return folder + QLatin1Char('/') + name; }

// "20" names the newest 20.x, "stable" the toolchain "stable-x86_64-…": a
// wanted version matches a runtime equal to it or beginning with it and a
// "." or "-". A leading "v" is set aside on both sides.
bool versionMatches(const QString &runtimeVersion, const QString &wanted)
{
    const QStringView runtime = withoutLeadingV(runtimeVersion), want = withoutLeadingV(wanted);
    if (want.isEmpty())
        return false;
    if (runtime == want)
        return true;
    return runtime.size() > want.size() && runtime.startsWith(want)
        && (runtime.at(want.size()) == QLatin1Char('.') || runtime.at(want.size()) == QLatin1Char('-'));
}

// Marks the runtime of `toolName` (any tool when empty) that `wanted` names:
// the one equal to it, else the newest it is a prefix of (runtimes come
// newest first). "latest", "node" and "stable" of nvm name the newest.
void markWanted(QList<InstalledRuntime> &runtimes, const QString &toolName, const QString &wanted)
{
    const auto ofTool = [&](const InstalledRuntime &r) { return toolName.isEmpty() || r.toolName == toolName; };
    for (InstalledRuntime &runtime : runtimes) {
        if (ofTool(runtime) && withoutLeadingV(runtime.version) == withoutLeadingV(wanted)) {
            runtime.isDefault = true;
            return;
        }
    }
    const bool newest = wanted == QLatin1String("latest");
    for (InstalledRuntime &runtime : runtimes) {
        if (ofTool(runtime) && (newest || versionMatches(runtime.version, wanted))) {
            runtime.isDefault = true;
            return;
        }
    }
}

// The runtimes whose folder a link (SDKMAN's "current", fnm's default alias,
// RVM's "default") leads to, or lies inside.
void markLinked(QList<InstalledRuntime> &runtimes, const QString &link)
{
    const QString target = QFileInfo(link).canonicalFilePath();
    if (target.isEmpty())
        return;
    for (InstalledRuntime &runtime : runtimes) {
        const QString folder = QFileInfo(runtime.path).canonicalFilePath();
        if (!folder.isEmpty() && PathMatch::isSameOrInside(target, folder))
            runtime.isDefault = true;
    }
}

// The words of a "version" file (pyenv global may name several).
QStringList versionWords(const QString &path)
{
    QStringList words;
    for (const QString &word : splitWhere(readText(path).value_or(QString()), [](QChar c) { return c.isSpace(); }))
        if (word != QLatin1String("system"))
            words.append(word);
    return words;
}

// `key = "value"` of a TOML file's top level.
std::optional<QString> topLevelValue(const QString &path, const QString &key)
{
    for (const QString &rawLine : splitLines(readText(path).value_or(QString()))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            return std::nullopt;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        while (!value.isEmpty() && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value.remove(0, 1);
        while (!value.isEmpty() && (value.back() == QLatin1Char('"') || value.back() == QLatin1Char('\'')))
            value.chop(1);
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

// nvm's default alias, followed through the aliases it names ("lts/*" →
// "lts/iron" → "v20.11.0"); none for "system" or a loop.
std::optional<QString> nvmDefault(const QString &nvmFolder)
{
    QString name = QStringLiteral("default");
    for (int hop = 0; hop < 8; ++hop) {
        // Alias names are single names or "lts/<name>": never a way out of the folder.
        if (name.contains(QLatin1String("..")))
            return std::nullopt;
        const std::optional<QString> text = readText(joined(nvmFolder, QStringLiteral("alias/") + name));
        if (!text)
            return hop == 0 ? std::nullopt : std::optional<QString>(name);
        name = text->trimmed();
        if (name.isEmpty() || name == QLatin1String("system"))
            return std::nullopt;
    }
    return std::nullopt;
}

// Tool versions of a ".tool-versions" file: tool, then one or more versions.
QList<std::pair<QString, QString>> toolVersions(const QString &path)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString &rawLine : splitLines(readText(path).value_or(QString()))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = splitWhere(line, [](QChar c) { return c.isSpace(); });
        for (qsizetype i = 1; i < words.size(); ++i)
            pairs.append({words.at(0), words.at(i)});
    }
    return pairs;
}

} // namespace

void markDefaultRuntimes(ToolManager manager, const QString &dataFolder, QList<InstalledRuntime> &runtimes)
{
    if (runtimes.isEmpty())
        return;
    const QString home = homeFolderPath();
    switch (manager) {
    case ToolManager::pyenv:
    case ToolManager::rbenv:
    case ToolManager::jenv:
        for (const QString &word : versionWords(joined(dataFolder, QStringLiteral("version"))))
            markWanted(runtimes, QString(), word);
        return;
    case ToolManager::rustup:
        if (const auto toolchain = topLevelValue(joined(dataFolder, QStringLiteral("settings.toml")),
                                                 QStringLiteral("default_toolchain")))
            markWanted(runtimes, QString(), *toolchain);
        return;
    case ToolManager::nvm:
        if (const auto wanted = nvmDefault(dataFolder)) {
            const bool newest = *wanted == QLatin1String("node") || *wanted == QLatin1String("stable");
            markWanted(runtimes, QString(), newest ? QStringLiteral("latest") : *wanted);
        }
        return;
    case ToolManager::fnm:
        markLinked(runtimes, joined(dataFolder, QStringLiteral("aliases/default")));
        return;
    case ToolManager::sdkman: {
        QSet<QString> tools;
        for (const InstalledRuntime &runtime : std::as_const(runtimes))
            tools.insert(runtime.toolName);
        for (const QString &tool : std::as_const(tools))
            markLinked(runtimes, joined(dataFolder, QStringLiteral("candidates/") + tool + QStringLiteral("/current")));
        return;
    }
    case ToolManager::rvm:
        for (const QString &line : splitLines(readText(joined(dataFolder, QStringLiteral("config/alias"))).value_or(QString())))
            if (line.startsWith(QLatin1String("default=")))
                markWanted(runtimes, QString(), line.mid(8).trimmed());
        return;
    case ToolManager::asdf:
        for (const auto &[tool, version] : toolVersions(joined(home, QStringLiteral(".tool-versions"))))
            markWanted(runtimes, tool, version);
        return;
    case ToolManager::mise: {
        const QString config = configHomePath() + QStringLiteral("/mise/config.toml");
        for (const auto &[tool, version] : MiseToml::parseTools(readText(config).value_or(QString())))
            if (version)
                markWanted(runtimes, tool, *version);
        for (const auto &[tool, version] : toolVersions(joined(home, QStringLiteral(".tool-versions"))))
            markWanted(runtimes, tool, version);
        return;
    }
    case ToolManager::chruby:
    case ToolManager::conda:
    case ToolManager::java:
        return;
    }
}

} // namespace ToolInventory
