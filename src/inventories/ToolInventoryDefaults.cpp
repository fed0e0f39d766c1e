/*
 * Marks the runtimes that apply where no project chooses, in one of two ways. A version name from
 * a manager's file is resolved by ToolVersionResolver against the list of runtimes; a link is
 * followed and compared with each runtime's folder. Both ways only set fields on the list's items
 * and leave its order and length alone, which the resolver's indexes rely on.
 */
#include "inventories/ToolInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "inventories/ToolVersionResolver.h"
#include "platform/PathUtils.h"

#include <QFileInfo>

namespace ToolInventory {

namespace {
using namespace ToolInventoryFiles;

// The words of a "version" file (pyenv global may name several).
QStringList versionWords(const QString &path)
{
    // "3.12.1 system" gives just "3.12.1", as "system" names no version the manager installed. A
    // missing file gives no words and so no default.
    QStringList words;
    for (const QString &word : splitWhere(readText(path).value_or(QString()), [](QChar c) { return c.isSpace(); }))
        if (word != QLatin1String("system"))
            words.append(word);
    return words;
}

// Tool versions of a ".tool-versions" file: tool, then one or more
// versions, up to a comment.
QList<std::pair<QString, QString>> toolVersions(const QString &path)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString &line : splitLines(readText(path).value_or(QString()))) {
        const QStringList words = wordsBeforeComment(line);
        // Starts at 1 because the first word is the tool: "python 3.12.1 3.11.4" gives two pairs,
        // and a tool without a version gives none.
        for (qsizetype i = 1; i < words.size(); ++i)
            pairs.append({words.at(0), words.at(i)});
    }
    return pairs;
}

} // namespace

void markLinkedDefault(QList<InstalledRuntime> &runtimes, const QString &link)
{
    // The canonical path is empty when the link is missing or leads nowhere, and then nothing is
    // marked.
    const QString target = QFileInfo(link).canonicalFilePath();
    if (target.isEmpty())
        return;
    for (InstalledRuntime &runtime : runtimes) {
        // Both sides are canonical, so a runtime folder that is itself a link still matches. A
        // target deeper inside counts too: a link to jdk-21/Contents/Home marks the runtime
        // jdk-21.
        const QString folder = QFileInfo(runtime.path).canonicalFilePath();
        if (!folder.isEmpty() && PathMatch::isSameOrInside(target, folder))
            runtime.isDefault = true;
    }
}

void markDefaultRuntimes(ToolManager manager, const QString &dataFolder, QList<InstalledRuntime> &runtimes)
{
    if (runtimes.isEmpty())
        return;
    const QString home = homeFolderPath();
    // Made at the first default to resolve: building it reads every
    // runtime's folder, which managers marking by a link never need.
    std::optional<ToolVersionResolver> resolver;
    // A default resolved marks its version; one that could not be resolved
    // marks every version it could mean, with its name.
    const auto mark = [&](const QString &tool, const QString &name) {
        if (!resolver)
            resolver.emplace(manager, dataFolder, runtimes);
        const ToolVersionResolver::Choice choice = resolver->choose(tool, name);
        // The choice holds positions in `runtimes`, so the list must not be sorted or changed once
        // the resolver is made.
        for (qsizetype index : choice.runtimes) {
            InstalledRuntime &runtime = runtimes[index];
            if (choice.resolved)
                runtime.isDefault = true;
            else if (!runtime.unresolvedDefault)
                runtime.unresolvedDefault = (tool.isEmpty() ? runtime.toolName : tool) + QLatin1Char(' ') + name;
        }
    };
    switch (manager) {
    case ToolManager::pyenv:
    case ToolManager::rbenv:
    case ToolManager::jenv:
        // The tool is left empty because the file holds versions alone.
        for (const QString &word : versionWords(joined(dataFolder, QStringLiteral("version"))))
            mark(QString(), word);
        return;
    case ToolManager::rustup:
        if (const auto toolchain = tomlTopLevelValue(joined(dataFolder, QStringLiteral("settings.toml")),
                                                     QStringLiteral("default_toolchain")))
            mark(QString(), *toolchain);
        return;
    case ToolManager::nvm:
        // No default alias, no default.
        if (exists(joined(dataFolder, QStringLiteral("alias/default"))))
            mark(QString(), QStringLiteral("default"));
        return;
    case ToolManager::fnm:
        markLinkedDefault(runtimes, joined(dataFolder, QStringLiteral("aliases/default")));
        return;
    case ToolManager::sdkman: {
        // A set, so that a tool with several installed versions has its "current" link followed
        // once.
        QSet<QString> tools;
        for (const InstalledRuntime &runtime : std::as_const(runtimes))
            tools.insert(runtime.toolName);
        for (const QString &tool : std::as_const(tools))
            markLinkedDefault(runtimes,
                              joined(dataFolder, QStringLiteral("candidates/") + tool + QStringLiteral("/current")));
        return;
    }
    case ToolManager::rvm:
        // Both ways are used here and their marks add up: the link under "rubies" first, then the
        // alias by name through the resolver.
        markLinkedDefault(runtimes, joined(dataFolder, QStringLiteral("rubies/default")));
        mark(QString(), QStringLiteral("default"));
        return;
    case ToolManager::asdf:
        // Read from the home folder, not from the manager's data folder.
        for (const auto &[tool, version] : toolVersions(joined(home, QStringLiteral(".tool-versions"))))
            mark(tool, version);
        return;
    case ToolManager::mise: {
        const QString config = configHomePath() + QStringLiteral("/mise/config.toml");
        // Entries without a version are passed over. The marks from this file and from
        // ".tool-versions" add up; neither replaces the other.
        for (const auto &[tool, version] : MiseToml::parseTools(readText(config).value_or(QString())))
            if (version)
                mark(tool, *version);
        for (const auto &[tool, version] : toolVersions(joined(home, QStringLiteral(".tool-versions"))))
            mark(tool, version);
        return;
    }
    // Nothing is marked here for these; the JDKs get their default during detection, from the
    // system's java link and jenv's global version.
    case ToolManager::chruby:
    case ToolManager::conda:
    case ToolManager::java:
        return;
    }
}

} // namespace ToolInventory
