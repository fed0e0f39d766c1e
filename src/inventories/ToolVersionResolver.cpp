#include "inventories/ToolVersionResolver.h"

#include "inventories/ToolInventoryFiles.h"
#include "platform/NameCheck.h"
#include "platform/PathUtils.h"
#include "platform/TextOrder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {
using namespace ToolInventoryFiles;
using Choice = ToolVersionResolver::Choice;

// Aliases may name aliases; a loop ends here, unresolved.
constexpr int kMaxHops = 8;

// A name that may be joined to a folder without leaving it: relative, no
// empty, "." or ".." part, no control character. "3.13.0/envs/webenv" (a
// pyenv virtualenv by its full name) and "lts/iron" pass.
bool isSafeRelativeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || hasControlCharacters(name))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

// The version without the "v" nvm and fnm put before a version number.
QStringView versionPart(const QString &text)
{
    QStringView view(text);
    const bool v = !view.isEmpty() && (view.front() == QLatin1Char('v') || view.front() == QLatin1Char('V'));
    if (v && view.size() > 1 && view.at(1).isDigit())
        view = view.mid(1);
    return view;
}

bool isVersionLike(const QString &name)
{
    const QStringView version = versionPart(name);
    return !version.isEmpty() && version.front().isDigit();
}

// Builds that a manager passes over when it takes the newest of a prefix
// (pyenv's "-dev" and release candidates among them).
bool isPrerelease(const QString &version)
{
    static const QRegularExpression pattern(
        QStringLiteral("(-dev|-src|-(rc|beta|alpha|pre)[0-9.]*|[0-9](a|b|rc)[0-9]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(version).hasMatch();
}

// The first word of an alias file (nvm writes "v18.20.4\n"); none when the
// file is missing or unreadable.
std::optional<QString> aliasText(const QString &path)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    const QStringList words = splitWhere(*text, [](QChar c) { return c.isSpace(); });
    return words.isEmpty() ? QString() : words.first();
}

// The folder mise keeps a tool's versions in: its short names ("nodejs" is
// "node"), a backend's "npm:prettier" as "npm-prettier".
QString miseToolFolder(QString tool)
{
    if (tool.startsWith(QLatin1String("core:")))
        tool = tool.mid(5);
    if (tool == QLatin1String("nodejs"))
        return QStringLiteral("node");
    if (tool == QLatin1String("golang"))
        return QStringLiteral("go");
    tool.replace(QLatin1Char(':'), QLatin1Char('-'));
    tool.replace(QLatin1Char('/'), QLatin1Char('-'));
    return tool;
}

// "lts", "lts/*", "lts/hydrogen", "lts-hydrogen": a long-term-support line
// of node by the names version files give it; the code name when there is
// one.
std::optional<std::optional<QString>> ltsName(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("lts") || lower == QLatin1String("lts/*") || lower == QLatin1String("lts-latest"))
        return std::optional<QString>();
    if (lower.startsWith(QLatin1String("lts/")) || lower.startsWith(QLatin1String("lts-")))
        return std::optional<QString>(lower.mid(4));
    return std::nullopt;
}

Choice one(qsizetype index) { return Choice{{index}, true}; }
Choice nothing() { return Choice{}; }

namespace ToolVersionNames {

// The major version of a version text: its first number standing alone
// ("java-17-openjdk-amd64" and "openjdk64-17.0.12" are 17, "1.8.0" is 8,
// "v18.20.4" is 18); none without one.
std::optional<int> majorVersion(const QString &version)
{
    const QString text = versionPart(version).toString();
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!text.at(at).isDigit())
            continue;
        // A number that starts a version: at the start or after "-", "_" or
        // "@" ("openjdk64" and the ".44" of "17.44" are no such numbers).
        const bool starts = at == 0 || text.at(at - 1) == QLatin1Char('-') || text.at(at - 1) == QLatin1Char('_')
                         || text.at(at - 1) == QLatin1Char('@');
        qsizetype end = at;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (!starts) {
            at = end;
            continue;
        }
        bool ok = false;
        int major = text.mid(at, end - at).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // Java's old numbering: "1.8.0" is 8.
        if (major == 1 && end + 1 < text.size() && text.at(end) == QLatin1Char('.') && text.at(end + 1).isDigit()) {
            qsizetype minorEnd = end + 1;
            while (minorEnd < text.size() && text.at(minorEnd).isDigit())
                ++minorEnd;
            major = text.mid(end + 1, minorEnd - end - 1).toInt(&ok);
        }
        return ok ? std::optional<int>(major) : std::nullopt;
    }
    return std::nullopt;
}

// Node's long-term-support lines by code name ("hydrogen" is 18), ignoring case.
std::optional<int> nodeLtsMajor(const QString &codeName)
{
    static const std::pair<const char *, int> lines[] = {
        {"argon", 4},     {"boron", 6},     {"carbon", 8}, {"dubnium", 10}, {"erbium", 12}, {"fermium", 14},
        {"gallium", 16},  {"hydrogen", 18}, {"iron", 20},  {"jod", 22},     {"krypton", 24},
    };
    const QString lower = codeName.toLower();
    for (const auto &[name, major] : lines)
        if (lower == QLatin1String(name))
            return major;
    return std::nullopt;
}

} // namespace ToolVersionNames

} // namespace

ToolVersionResolver::ToolVersionResolver(ToolManager manager, const std::optional<QString> &dataFolder,
                                         const QList<InstalledRuntime> &runtimes)
    : m_manager(manager), m_dataFolder(dataFolder.value_or(QString())), m_runtimes(runtimes)
{
    for (const InstalledRuntime &runtime : runtimes)
        m_canonical.append(QFileInfo(runtime.path).canonicalFilePath());
    // RVM's aliases ("default=ruby-3.2.2") in config/alias, the first line
    // of a name counting; read once for every name resolved.
    if (manager == ToolManager::rvm && !m_dataFolder.isEmpty()) {
        const QString aliases = readText(joined(m_dataFolder, QStringLiteral("config/alias"))).value_or(QString());
        for (const QString &line : splitLines(aliases)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString alias = line.left(equals).trimmed();
            if (equals > 0 && !m_rvmAliases.contains(alias))
                m_rvmAliases.insert(alias, line.mid(equals + 1).trimmed());
        }
    }
    if (manager == ToolManager::rustup && !m_dataFolder.isEmpty())
        m_host = tomlTopLevelValue(joined(m_dataFolder, QStringLiteral("settings.toml")),
                                   QStringLiteral("default_host_triple"))
                     .value_or(QString());
    if (manager == ToolManager::conda || manager == ToolManager::java)
        return;
    // A virtualenv among the versions (pyenv-virtualenv's, or one made with
    // `python -m venv`) says in its pyvenv.cfg which Python it was made from.
    // A version that is a link (jenv's names of a system JDK) is not read
    // through.
    for (qsizetype i = 0; i < m_runtimes.size(); ++i) {
        if (QFileInfo(m_runtimes.at(i).path).isSymLink())
            continue;
        const std::optional<QString> config = readText(joined(m_runtimes.at(i).path, QStringLiteral("pyvenv.cfg")));
        if (!config)
            continue;
        for (const QString &line : splitLines(*config)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0 || line.left(equals).trimmed() != QLatin1String("home"))
                continue;
            const std::optional<qsizetype> base = holding(line.mid(equals + 1).trimmed());
            if (base && *base != i)
                m_baseOf.insert(i, *base);
            break;
        }
    }
}

Choice ToolVersionResolver::choose(const QString &toolName, const std::optional<QString> &name) const
{
    if (!name)
        return withBases(couldMean(toolName));
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty())
        return m_manager == ToolManager::conda ? couldMean(toolName) : nothing();
    return withBases(resolveName(toolName, trimmed, 0));
}

Choice ToolVersionResolver::resolveName(const QString &tool, const QString &name, int hops) const
{
    if (hops > kMaxHops)
        return couldMean(tool);
    if (name == QLatin1String("system"))
        return nothing();
    switch (m_manager) {
    case ToolManager::nvm: return resolveNvm(name, hops);
    case ToolManager::fnm: return resolveFnm(name);
    case ToolManager::mise: return resolveMise(tool, name);
    case ToolManager::rustup: return resolveRustup(name);
    case ToolManager::rvm: return resolveRvm(name, hops);
    case ToolManager::chruby: return resolveChruby(name);
    case ToolManager::java: return resolveJdk(name);
    case ToolManager::conda: {
        Choice named;
        for (qsizetype i = 0; i < m_runtimes.size(); ++i)
            if (m_runtimes.at(i).version == name)
                named.runtimes.append(i);
        return named;
    }
    case ToolManager::pyenv: {
        // pyenv takes a version folder (a virtualenv's link among them), then
        // the name without "python-", then the newest release it prefixes.
        if (const auto found = byFolder(tool, name))
            return one(*found);
        QString base = name;
        if (base.startsWith(QLatin1String("python-"))) {
            base = base.mid(7);
            if (const auto found = byFolder(tool, base))
                return one(*found);
        }
        return byPrefix(tool, base, Partial::newest);
    }
    case ToolManager::rbenv:
    case ToolManager::jenv: {
        // Exact names only ("ruby-" set aside by rbenv): a prefix is no
        // version these managers would pick, but it could mean any it starts.
        if (const auto found = byFolder(tool, name))
            return one(*found);
        if (m_manager == ToolManager::rbenv && name.startsWith(QLatin1String("ruby-")))
            if (const auto found = byFolder(tool, name.mid(5)))
                return one(*found);
        return byPrefix(tool, name, Partial::anyOf);
    }
    case ToolManager::asdf:
    case ToolManager::sdkman: {
        if (name.startsWith(QLatin1String("path:")))
            return nothing();
        if (name.startsWith(QLatin1String("ref:"))) {
            const auto found = byFolder(tool, QStringLiteral("ref-") + name.mid(4));
            return found ? one(*found) : nothing();
        }
        if (const auto found = byFolder(tool, name))
            return one(*found);
        if (isVersionLike(name))
            return byPrefix(tool, name, Partial::anyOf);
        // SDKMAN's names are its folders' names; asdf's plugins have words
        // of their own ("latest", "lts") that only they understand.
        return m_manager == ToolManager::sdkman ? nothing() : couldMean(tool);
    }
    }
    return couldMean(tool);
}

Choice ToolVersionResolver::resolveNvm(const QString &name, int hops) const
{
    const QString aliases = joined(m_dataFolder, QStringLiteral("alias"));
    const auto follow = [&](const QString &alias) -> std::optional<Choice> {
        if (m_dataFolder.isEmpty() || !isSafeRelativeName(alias))
            return std::nullopt;
        const std::optional<QString> target = aliasText(joined(aliases, alias));
        if (!target || target->isEmpty())
            return std::nullopt;
        return resolveName(QString(), *target, hops + 1);
    };
    if (name == QLatin1String("iojs") || name.startsWith(QLatin1String("iojs-")))
        return nothing(); // io.js versions live apart and are not listed
    if (name == QLatin1String("node") || name == QLatin1String("stable"))
        return newestOf(ofTool(QString()));
    if (name == QLatin1String("unstable"))
        return byPrefix(QString(), QStringLiteral("0.11"), Partial::newest);
    if (name.startsWith(QLatin1String("lts/"))) {
        const QString line = name.mid(4).toLower();
        QString alias = QStringLiteral("lts/") + line;
        if (line.startsWith(QLatin1Char('-'))) {
            // "lts/-1": the line before the newest, by the alias files' names
            // (code names go in alphabetical order).
            bool ok = false;
            const int back = line.mid(1).toInt(&ok);
            QStringList lines;
            for (const QString &entry : entryNames(joined(aliases, QStringLiteral("lts"))).value_or(QStringList()))
                if (entry != QLatin1String("*") && !entry.startsWith(QLatin1Char('.')))
                    lines.append(entry);
            std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
                return plainTextCompare(a, b) < 0;
            });
            alias = ok && back >= 0 && back < lines.size() ? QStringLiteral("lts/") + lines.at(lines.size() - 1 - back)
                                                           : QString();
        }
        if (const std::optional<Choice> followed = follow(alias))
            return *followed;
        return couldMean(QString(), line == QLatin1String("*") ? std::nullopt : ToolVersionNames::nodeLtsMajor(line));
    }
    if (isVersionLike(name)) {
        const QStringView wanted = versionPart(name);
        for (qsizetype i = 0; i < m_runtimes.size(); ++i)
            if (versionPart(m_runtimes.at(i).version) == wanted)
                return one(i);
        // nvm completes "20" and "20.11" to the newest installed; a full
        // version it lacks is not installed.
        if (wanted.count(QLatin1Char('.')) >= 2)
            return nothing();
        return byPrefix(QString(), name, Partial::newest);
    }
    if (const std::optional<Choice> followed = follow(name))
        return *followed;
    return couldMean(QString());
}

Choice ToolVersionResolver::resolveFnm(const QString &name) const
{
    QString alias;
    std::optional<int> major;
    if (const auto lts = ltsName(name)) {
        alias = *lts ? QStringLiteral("lts-") + **lts : QStringLiteral("lts-latest");
        major = *lts ? ToolVersionNames::nodeLtsMajor(**lts) : std::nullopt;
    } else if (!isVersionLike(name)) {
        alias = name;
    }
    if (!alias.isEmpty()) {
        // fnm's aliases are links into the versions they name.
        const QString path = joined(m_dataFolder, QStringLiteral("aliases/") + alias);
        if (!m_dataFolder.isEmpty() && isSafeRelativeName(alias) && isFolder(path))
            if (const auto found = holding(path))
                return one(*found);
        return couldMean(QString(), major);
    }
    const QStringView wanted = versionPart(name);
    for (qsizetype i = 0; i < m_runtimes.size(); ++i)
        if (versionPart(m_runtimes.at(i).version) == wanted)
            return one(i);
    return byPrefix(QString(), name, Partial::newest);
}

Choice ToolVersionResolver::resolveMise(const QString &tool, const QString &name) const
{
    // A list or table in mise.toml is taken literally: not understood here.
    static const QRegularExpression notAVersion(QStringLiteral("[\\s\\[\\]{},\"']"));
    if (name.contains(notAVersion))
        return couldMean(tool);
    if (name.startsWith(QLatin1String("path:")))
        return nothing();
    if (name.startsWith(QLatin1String("ref:"))) {
        const auto found = byFolder(tool, QStringLiteral("ref-") + name.mid(4));
        return found ? one(*found) : nothing();
    }
    if (name.startsWith(QLatin1String("prefix:")))
        return byPrefix(tool, name.mid(7), Partial::newest);
    // mise links "20", "20.11" and "latest" to the newest version they name.
    if (const auto found = byFolder(tool, name))
        return one(*found);
    if (name == QLatin1String("latest"))
        return newestOf(ofTool(tool));
    if (isVersionLike(name))
        return byPrefix(tool, name, Partial::newest);
    if (const auto lts = ltsName(name))
        return couldMean(tool, *lts ? ToolVersionNames::nodeLtsMajor(**lts) : std::nullopt);
    return couldMean(tool);
}

Choice ToolVersionResolver::resolveRustup(const QString &name) const
{
    if (name == QLatin1String("none"))
        return nothing();
    if (const auto found = byFolder(QString(), name))
        return one(*found);
    // "stable", "1.79", "nightly-2024-05-01": the toolchain for the host.
    if (!m_host.isEmpty()) {
        const auto found = byFolder(QString(), name + QLatin1Char('-') + m_host);
        return found ? one(*found) : nothing();
    }
    // The host unknown: a toolchain of that channel for any host ("stable-"
    // and a triple, never "nightly-2024-…" for "nightly").
    Choice hosts;
    const QString prefix = name + QLatin1Char('-');
    for (qsizetype i = 0; i < m_runtimes.size(); ++i) {
        const QString &version = m_runtimes.at(i).version;
        if (version.startsWith(prefix) && version.size() > prefix.size() && version.at(prefix.size()).isLetter())
            hosts.runtimes.append(i);
    }
    hosts.resolved = hosts.runtimes.size() <= 1;
    return hosts;
}

Choice ToolVersionResolver::resolveRvm(const QString &name, int hops) const
{
    const QString ruby = name.section(QLatin1Char('@'), 0, 0); // "3.2.2@gemset"
    if (ruby.isEmpty() || ruby == QLatin1String("system"))
        return nothing();
    if (const auto alias = m_rvmAliases.constFind(ruby); alias != m_rvmAliases.cend())
        return resolveName(QString(), *alias, hops + 1);
    if (const auto found = byFolder(QString(), ruby))
        return one(*found);
    if (const auto found = byFolder(QString(), QStringLiteral("ruby-") + ruby))
        return one(*found);
    if (ruby == QLatin1String("default"))
        return nothing();
    // A prefix RVM completes from its own list of releases, which may not be
    // the newest installed: any installed one it starts could be meant.
    Choice prefixed = byPrefix(QString(), ruby, Partial::anyOf);
    const Choice asRuby = byPrefix(QString(), QStringLiteral("ruby-") + ruby, Partial::anyOf);
    for (qsizetype index : asRuby.runtimes)
        if (!prefixed.runtimes.contains(index))
            prefixed.runtimes.append(index);
    std::sort(prefixed.runtimes.begin(), prefixed.runtimes.end());
    prefixed.resolved = prefixed.runtimes.isEmpty();
    return prefixed;
}

Choice ToolVersionResolver::resolveChruby(const QString &name) const
{
    // chruby takes the folder of that exact name, else one whose name holds
    // the text; which of several depends on the shell's collation order.
    Choice holdingText;
    for (qsizetype i = 0; i < m_runtimes.size(); ++i) {
        if (m_runtimes.at(i).version == name)
            return one(i);
        if (m_runtimes.at(i).version.contains(name))
            holdingText.runtimes.append(i);
    }
    holdingText.resolved = holdingText.runtimes.size() <= 1;
    return holdingText;
}

Choice ToolVersionResolver::resolveJdk(const QString &name) const
{
    // A JDK of the system's is chosen by name through jenv's alias links;
    // without one, any JDK of that major version could be meant.
    const QString jenvVersions = homeFolderPath() + QStringLiteral("/.jenv/versions");
    if (isSafeRelativeName(name) && isFolder(joined(jenvVersions, name)))
        if (const auto found = holding(joined(jenvVersions, name)))
            return one(*found);
    return couldMean(QString(), ToolVersionNames::majorVersion(name));
}

QList<qsizetype> ToolVersionResolver::ofTool(const QString &tool) const
{
    QList<qsizetype> indexes;
    // Managers of one tool, conda and the JDKs answer every name with their
    // own; "(declared)" (a mise.toml not read) and SDKMAN's "jvm" (an
    // .sdkmanrc not read) stand for every tool.
    const bool perTool = (m_manager == ToolManager::mise || m_manager == ToolManager::asdf
                          || m_manager == ToolManager::sdkman)
                      && tool != ToolInventory::kAnyMiseTool && tool != ToolInventory::kAnySdkmanCandidate;
    const QString folder = m_manager == ToolManager::mise ? miseToolFolder(tool) : tool;
    for (qsizetype i = 0; i < m_runtimes.size(); ++i)
        if (!perTool || m_runtimes.at(i).toolName == folder)
            indexes.append(i);
    return indexes;
}

QString ToolVersionResolver::toolFolder(const QString &tool) const
{
    const QList<qsizetype> indexes = ofTool(tool);
    return indexes.isEmpty() ? QString() : deletingLastPathComponent(m_runtimes.at(indexes.first()).path);
}

std::optional<qsizetype> ToolVersionResolver::byFolder(const QString &tool, const QString &name) const
{
    if (!isSafeRelativeName(name))
        return std::nullopt;
    const QList<qsizetype> ofThisTool = ofTool(tool);
    for (qsizetype i : ofThisTool)
        if (m_runtimes.at(i).version == name)
            return i;
    const QString folder = toolFolder(tool);
    if (folder.isEmpty() || !isFolder(joined(folder, name)))
        return std::nullopt;
    const std::optional<qsizetype> found = holding(joined(folder, name));
    if (found && ofThisTool.contains(*found))
        return found;
    return std::nullopt;
}

std::optional<qsizetype> ToolVersionResolver::holding(const QString &path) const
{
    // A path that does not exist (a virtualenv's "home" whose bin folder has
    // gone) is taken as written.
    QString target = QFileInfo(path).canonicalFilePath();
    const bool exists = !target.isEmpty();
    if (!exists)
        target = standardizePath(path);
    if (target.isEmpty() || !target.startsWith(QLatin1Char('/')))
        return std::nullopt;
    std::optional<qsizetype> innermost;
    qsizetype innermostSize = 0;
    for (qsizetype i = 0; i < m_runtimes.size(); ++i) {
        for (const QString &folder : {m_canonical.at(i), exists ? QString() : standardizePath(m_runtimes.at(i).path)}) {
            if (folder.isEmpty() || !PathMatch::isSameOrInside(target, folder) || folder.size() <= innermostSize)
                continue;
            innermost = i;
            innermostSize = folder.size();
        }
    }
    return innermost;
}

Choice ToolVersionResolver::byPrefix(const QString &tool, const QString &prefix, Partial partial) const
{
    const QStringView wanted = versionPart(prefix);
    QList<qsizetype> candidates;
    if (wanted.isEmpty())
        return nothing();
    // "20" prefixes "20.11.0" and "3.13" "3.13-dev", never "200.1" or "3.130".
    for (qsizetype i : ofTool(tool)) {
        const QStringView version = versionPart(m_runtimes.at(i).version);
        if (version.size() > wanted.size() && version.startsWith(wanted)
            && (version.at(wanted.size()) == QLatin1Char('.') || version.at(wanted.size()) == QLatin1Char('-')))
            candidates.append(i);
    }
    if (partial == Partial::newest)
        return newestOf(candidates);
    return Choice{candidates, candidates.isEmpty()};
}

Choice ToolVersionResolver::newestOf(const QList<qsizetype> &candidates) const
{
    // Runtimes come newest first within a tool.
    for (qsizetype i : candidates)
        if (!isPrerelease(m_runtimes.at(i).version))
            return one(i);
    return candidates.isEmpty() ? nothing() : one(candidates.first());
}

Choice ToolVersionResolver::couldMean(const QString &tool, std::optional<int> major) const
{
    Choice any{{}, false};
    for (qsizetype i : ofTool(tool))
        if (!major || ToolVersionNames::majorVersion(m_runtimes.at(i).version) == major)
            any.runtimes.append(i);
    return any;
}

Choice ToolVersionResolver::withBases(Choice choice) const
{
    for (qsizetype i = 0; i < choice.runtimes.size(); ++i) {
        const auto base = m_baseOf.constFind(choice.runtimes.at(i));
        if (base != m_baseOf.constEnd() && !choice.runtimes.contains(*base))
            choice.runtimes.append(*base);
    }
    std::sort(choice.runtimes.begin(), choice.runtimes.end());
    return choice;
}

namespace ToolInventory {

void resolvePins(QList<ProjectToolPin> &pins, const QHash<ToolManager, InstallInfo> &detected)
{
    std::map<ToolManager, ToolVersionResolver> resolvers;
    for (ProjectToolPin &pin : pins) {
        const InstallInfo info = detected.value(pin.manager);
        auto resolver = resolvers.find(pin.manager);
        if (resolver == resolvers.end())
            resolver = resolvers.emplace(pin.manager, ToolVersionResolver(pin.manager, info.dataPath, info.runtimes))
                           .first;
        const ToolVersionResolver::Choice choice = resolver->second.choose(pin.toolName, pin.version);
        QStringList ids;
        for (qsizetype index : choice.runtimes)
            ids.append(info.runtimes.at(index).id);
        pin.heldRuntimeIds = ids;
        pin.unresolved = !choice.resolved;
    }
}

} // namespace ToolInventory
