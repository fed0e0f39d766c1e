/*
 * Turns the version files in a project's root folder, and rustup's folder overrides, into pins:
 * which tool version a project asks for and which manager could serve it. projectPins runs one
 * reader after another over a single PinCollector, which picks the managers, builds the ids and
 * gathers the list; rustupOverridePins builds its pins itself. The parsers at the end work on text
 * alone and never touch the disk. An absent version and an empty one differ:
 * ToolVersionResolver::choose takes the first as any installed version of the tool and, except for
 * conda, the second as none.
 */
#include "inventories/ToolInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "platform/PathUtils.h"

namespace {
using namespace ToolInventoryFiles;

// One declaration read from a version file.
struct Declaration {
    QString toolName;
    std::optional<QString> version;
};

class PinCollector {
public:
    // Project and installed set are held by reference, so both must outlive the collector. The
    // display name is settled once here, because a Flutter SDK checkout is shown under a fixed
    // name instead of its project name.
    PinCollector(const Project &project, const QSet<ToolManager> &installed)
        : m_project(project), m_installed(installed),
          m_projectName(FlutterSDK::isSDKRoot(project.rootPath) ? QStringLiteral("Flutter SDK") : project.name)
    {
    }

    // One pin per manager able to serve it: the installed candidates, or all
    // candidates when none is installed (a pin is never lost for a missing
    // manager); `filtered` false always uses every candidate.
    void add(const QString &evidence, const Declaration &declaration, const QList<ToolManager> &candidates,
             bool filtered = true)
    {
        QList<ToolManager> managers;
        if (filtered)
            for (ToolManager manager : candidates)
                if (m_installed.contains(manager))
                    managers.append(manager);
        if (managers.isEmpty())
            managers = candidates;
        for (ToolManager manager : managers) {
            // The manager is part of the id because one declaration can give several pins: an
            // ".nvmrc" with mise and nvm installed gives two that differ in nothing else. An
            // absent version and an empty one both leave the last part blank; the pin's version
            // field keeps them apart.
            const QString id = QStringList{m_project.id, rawValue(manager), evidence, declaration.toolName,
                                           declaration.version.value_or(QString())}
                                   .join(QLatin1Char('|'));
            m_pins.append(ProjectToolPin{id, manager, declaration.toolName, declaration.version, evidence,
                                         m_project.id, m_projectName, m_project.rootPath});
        }
    }

    QString pathOf(const QString &fileName) const { return m_project.rootPath + QLatin1Char('/') + fileName; }
    bool isPresent(const QString &fileName) const { return exists(pathOf(fileName)); }
    std::optional<QString> read(const QString &fileName) const { return readText(pathOf(fileName)); }

    QList<ProjectToolPin> pins() const { return m_pins; }

private:
    const Project &m_project;
    const QSet<ToolManager> &m_installed;
    QString m_projectName;
    QList<ProjectToolPin> m_pins;
};

void readMiseFiles(PinCollector &pins)
{
    // Both names are read when both exist; neither replaces the other.
    for (const QString &fileName : {QStringLiteral("mise.toml"), QStringLiteral(".mise.toml")}) {
        // readText answers none for a missing file and for an unreadable one alike, so presence is
        // tested first: a missing file gives no pin, an unreadable one still does.
        if (!pins.isPresent(fileName))
            continue;
        // A file that could not be read could name any version; one read
        // without a tools table names none.
        const std::optional<QString> text = pins.read(fileName);
        const auto tools = MiseToml::parseTools(text.value_or(QString()));
        if (tools.isEmpty())
            pins.add(fileName,
                     {QString(ToolInventory::kAnyMiseTool), text ? std::optional<QString>(QString()) : std::nullopt},
                     {ToolManager::mise}, false);
        // A tool with an empty value arrives here without a version, which the resolver takes as
        // any version of it.
        for (const auto &[tool, version] : tools)
            pins.add(fileName, {tool, version}, {ToolManager::mise}, false);
    }
}

void readToolVersions(PinCollector &pins)
{
    const QString fileName = QStringLiteral(".tool-versions");
    if (!pins.isPresent(fileName))
        return;
    const std::optional<QString> text = pins.read(fileName);
    // The tool names stand in the file itself, so without its text there is no tool to pin.
    if (!text)
        return;
    for (const QString &rawLine : splitLines(*text)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList words = wordsBeforeComment(line);
        // Keeps the first of equal words, so the tool name stays at index 0: "nodejs 20 18 20"
        // becomes "nodejs 20 18" and gives one pin for 20 and one for 18, not two with the same
        // id.
        words.removeDuplicates();
        if (words.isEmpty())
            continue;
        // "nodejs 20.11.0 18.19.0": the tool falls back to each version in turn.
        if (words.size() == 1)
            pins.add(fileName, {words.at(0), std::nullopt}, {ToolManager::mise, ToolManager::asdf});
        for (qsizetype i = 1; i < words.size(); ++i)
            pins.add(fileName, {words.at(0), words.at(i)}, {ToolManager::mise, ToolManager::asdf});
    }
}

// A version file: every version it names is a pin of its own (`pyenv local
// 3.10.13 3.9.18` writes one per line, and pyenv uses both). An empty file
// pins the empty version; an unreadable one a version that is absent.
void readVersionFile(PinCollector &pins, const QString &fileName, const QString &toolName,
                     const QList<ToolManager> &candidates)
{
    if (!pins.isPresent(fileName))
        return;
    const std::optional<QString> text = pins.read(fileName);
    if (!text) {
        pins.add(fileName, {toolName, std::nullopt}, candidates);
        return;
    }
    QStringList versions;
    // Words of all lines go into one list, so versions on one line and versions on separate lines
    // count the same, and a version repeated on a later line is dropped below.
    for (const QString &line : splitLines(*text))
        versions += wordsBeforeComment(line);
    versions.removeDuplicates();
    if (versions.isEmpty())
        versions.append(QString());
    for (const QString &version : std::as_const(versions))
        pins.add(fileName, {toolName, version}, candidates);
}

// ".sdkmanrc": each "candidate=version" line (`sdk env init` writes
// "java=17.0.12-tem") pins that candidate's version; comments and blank lines
// are skipped. A file that could not be read pins "jvm" without a version
// (any version could be meant); one without such a line pins "jvm" with an
// empty one (none is).
void readSdkmanrc(PinCollector &pins)
{
    const QString fileName = QStringLiteral(".sdkmanrc");
    if (!pins.isPresent(fileName))
        return;
    const std::optional<QString> text = pins.read(fileName);
    bool named = false;
    for (const QString &rawLine : splitLines(text.value_or(QString()))) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // `equals <= 0` covers both a line without "=" and one that starts with it, which would
        // name no candidate.
        if (line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString candidate = line.left(equals).trimmed();
        // The first word after "=" is the version, so "java=17.0.12-tem # work" gives
        // "17.0.12-tem".
        const QStringList version = wordsBeforeComment(line.mid(equals + 1));
        if (candidate.isEmpty() || version.isEmpty())
            continue;
        pins.add(fileName, {candidate, version.first()}, {ToolManager::sdkman}, false);
        named = true;
    }
    if (!named)
        pins.add(fileName,
                 {QString(ToolInventory::kAnySdkmanCandidate),
                  text ? std::optional<QString>(QString()) : std::nullopt},
                 {ToolManager::sdkman}, false);
}

// The first of two file names that is present, if any.
std::optional<QString> firstPresent(const PinCollector &pins, const QString &first, const QString &second)
{
    if (pins.isPresent(first))
        return first;
    if (pins.isPresent(second))
        return second;
    return std::nullopt;
}
} // namespace

namespace ToolInventory {

// Gathers the pins of one project in the order of the calls below. Each reader adds nothing when
// its file is missing, so a project without version files gives an empty list.
QList<ProjectToolPin> projectPins(const Project &project, const QSet<ToolManager> &installed)
{
    using M = ToolManager;
    PinCollector pins(project, installed);
    readMiseFiles(pins);
    readToolVersions(pins);
    readVersionFile(pins, QStringLiteral(".ruby-version"), QStringLiteral("ruby"),
                          {M::mise, M::rbenv, M::chruby, M::rvm});
    readVersionFile(pins, QStringLiteral(".nvmrc"), QStringLiteral("node"), {M::mise, M::nvm, M::fnm});
    readVersionFile(pins, QStringLiteral(".node-version"), QStringLiteral("node"), {M::mise, M::fnm});
    readVersionFile(pins, QStringLiteral(".python-version"), QStringLiteral("python"), {M::mise, M::pyenv});
    // One of the two spellings is used, ".yml" before ".yaml". A file that cannot be read and one
    // without a name both give a pin without a version.
    if (const auto file = firstPresent(pins, QStringLiteral("environment.yml"), QStringLiteral("environment.yaml")))
        pins.add(*file, {QStringLiteral("conda-env"), CondaEnvironmentFile::name(pins.read(*file).value_or(QString()))},
                 {M::conda});
    // With both files present the ".toml" one counts and the other is not read. channel
    // understands either form, so the choice does not matter to it.
    if (const auto file = firstPresent(pins, QStringLiteral("rust-toolchain.toml"), QStringLiteral("rust-toolchain")))
        pins.add(*file, {QStringLiteral("rust"), RustToolchainFile::channel(pins.read(*file).value_or(QString()))},
                 {M::rustup}, false);
    readSdkmanrc(pins);
    readVersionFile(pins, QStringLiteral(".java-version"), QStringLiteral("java"), {M::jenv, M::java, M::sdkman});
    return pins.pins();
}

// Makes a pin for each folder that rustup's settings tie to a toolchain, whether or not the folder
// is one of the projects. Without readable settings the list is empty.
QList<ProjectToolPin> rustupOverridePins(const QString &rustupFolder, const QList<Project> &projects)
{
    const QString evidence = QStringLiteral("rustup override");
    const QString manager = rawValue(ToolManager::rustup);
    const QString tool = QStringLiteral("rust");
    QList<ProjectToolPin> pins;
    const std::optional<QString> text = ToolInventoryFiles::readText(rustupFolder + QStringLiteral("/settings.toml"));
    if (!text)
        return pins;
    for (const auto &[folder, toolchain] : RustupSettings::overrides(*text)) {
        const QString path = standardizePath(folder);
        // Skips an override whose path is not absolute, whose toolchain is empty or whose folder
        // no longer exists.
        if (!path.startsWith(QLatin1Char('/')) || toolchain.isEmpty() || !ToolInventoryFiles::isFolder(path))
            continue;
        // These hold when no project has this root: an override for "/work/app" gets the path as
        // its project id and "app" as its name. A match needs the root path to equal the
        // standardized path exactly.
        QString projectId = path, projectName = lastPathComponent(path);
        for (const Project &project : projects) {
            if (project.rootPath == path) {
                projectId = project.id;
                projectName = FlutterSDK::isSDKRoot(project.rootPath) ? QStringLiteral("Flutter SDK") : project.name;
                break;
            }
        }
        // Same parts in the same order as in PinCollector::add; keep the two in step, so that ids
        // are built alike wherever a pin comes from.
        const QString id = QStringList{projectId, manager, evidence, tool, toolchain}.join(QLatin1Char('|'));
        pins.append(ProjectToolPin{id, ToolManager::rustup, tool, toolchain, evidence, projectId, projectName, path});
    }
    return pins;
}

} // namespace ToolInventory

namespace RustupSettings {

namespace {
// The TOML string or bare key at `at` of `line`, and where it ends; none when
// it is neither or is not closed.
std::optional<std::pair<QString, qsizetype>> tomlText(const QString &line, qsizetype at)
{
    while (at < line.size() && (line.at(at) == QLatin1Char(' ') || line.at(at) == QLatin1Char('\t')))
        ++at;
    if (at >= line.size())
        return std::nullopt;
    const QChar open = line.at(at);
    if (open == QLatin1Char('\'')) {
        // A single-quoted string has no escapes, so the next quote closes it and a backslash stays
        // as it is. For '/a' at index 0 the closing quote is at 3: the text is "/a" and the end is
        // 4.
        const qsizetype close = line.indexOf(QLatin1Char('\''), at + 1);
        if (close < 0)
            return std::nullopt;
        return std::pair{line.mid(at + 1, close - at - 1), close + 1};
    }
    if (open != QLatin1Char('"')) {
        // A bare key runs over letters, digits, "-" and "_". It stops at a dot, so for "a.b = ..."
        // the caller finds "." where it needs "=" and skips the line.
        qsizetype end = at;
        while (end < line.size() && (line.at(end).isLetterOrNumber() || line.at(end) == QLatin1Char('-')
                                     || line.at(end) == QLatin1Char('_')))
            ++end;
        if (end == at)
            return std::nullopt;
        return std::pair{line.mid(at, end - at), end};
    }
    QString text;
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            return std::pair{text, i + 1};
        if (c != QLatin1Char('\\')) {
            text.append(c);
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the line leaves the
        // string open, so there is no result.
        if (++i >= line.size())
            return std::nullopt;
        const QChar escaped = line.at(i);
        switch (escaped.unicode()) {
        case 'b': text.append(QLatin1Char('\b')); break;
        case 't': text.append(QLatin1Char('\t')); break;
        case 'n': text.append(QLatin1Char('\n')); break;
        case 'f': text.append(QLatin1Char('\f')); break;
        case 'r': text.append(QLatin1Char('\r')); break;
        case 'u':
        case 'U': {
            // `i` stands on the letter and the digits start one further. With "u" at index 2 the
            // four digits are 3 to 6; adding 4 leaves `i` on the last one, and the loop's own step
            // moves past it.
            const qsizetype digits = escaped == QLatin1Char('u') ? 4 : 8;
            bool ok = false;
            const QString hex = line.mid(i + 1, digits);
            const char32_t code = hex.toUInt(&ok, 16);
            // `mid` returns fewer characters near the end of the line, and a short number would
            // still convert, so the length is checked as well. Values above 0x10FFFF are no
            // Unicode code points.
            if (!ok || hex.size() != digits || code > 0x10FFFF)
                return std::nullopt;
            text.append(QString::fromUcs4(&code, 1));
            i += digits;
            break;
        }
        default: text.append(escaped); break; // \" and \\ among them
        }
    }
    // The line ended before a closing quote, so the text gathered so far is dropped.
    return std::nullopt;
}
} // namespace

// Reads the table line by line into folder and toolchain pairs, in file order and with duplicates
// kept. A line that does not parse is skipped without ending the search.
QList<std::pair<QString, QString>> overrides(const QString &text)
{
    QList<std::pair<QString, QString>> entries;
    bool inOverrides = false;
    for (const QString &rawLine : ToolInventoryFiles::splitLines(text)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Every header sets the flag anew, so a later table ends the section and its keys are
            // not taken for folders.
            inOverrides = line == QLatin1String("[overrides]");
            continue;
        }
        if (!inOverrides)
            continue;
        const auto key = tomlText(line, 0);
        if (!key)
            continue;
        // tomlText reports where the key ended. Searching the line for "=" instead would cut a
        // quoted folder name that contains one.
        qsizetype at = key->second;
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        if (at >= line.size() || line.at(at) != QLatin1Char('='))
            continue;
        // What follows the value is not looked at, so a comment after it does no harm.
        const auto value = tomlText(line, at + 1);
        if (value)
            entries.append({key->first, value->first});
    }
    return entries;
}

} // namespace RustupSettings

namespace MiseToml {

// Takes each key of the tools section as a tool: for `node = "20"` the "=" is at index 5, giving
// "node" and "20". An empty value becomes an absent version.
QList<std::pair<QString, std::optional<QString>>> parseTools(const QString &text)
{
    QList<std::pair<QString, std::optional<QString>>> tools;
    bool inTools = false;
    for (const QString &rawLine : splitLines(text)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inTools = line == QLatin1String("[tools]") || line.startsWith(QLatin1String("[tools."));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inTools || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        // Takes at most one quote from each end. A list such as ["20", "18"] starts and ends with
        // brackets and stays whole; resolveMise recognizes it by those characters and treats it as
        // any version.
        if (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            value.remove(0, 1);
        if (value.endsWith(QLatin1Char('"')) || value.endsWith(QLatin1Char('\'')))
            value.chop(1);
        if (key.isEmpty())
            continue;
        tools.append({key, value.isEmpty() ? std::nullopt : std::optional<QString>(value)});
    }
    return tools;
}

} // namespace MiseToml

namespace CondaEnvironmentFile {

// The first line that starts with "name:" decides, even when its value is empty. The 5 below is
// the length of that prefix: "name: web" leaves " web", trimmed to "web".
std::optional<QString> name(const QString &text)
{
    for (const QString &rawLine : splitLines(text)) {
        const QString line = rawLine.trimmed();
        if (!line.startsWith(QLatin1String("name:")))
            continue;
        const QString value = withoutQuotes(line.mid(5).trimmed());
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

} // namespace CondaEnvironmentFile

namespace RustToolchainFile {

std::optional<QString> channel(const QString &text)
{
    for (const QString &rawLine : splitLines(text)) {
        const QString line = rawLine.trimmed();
        // Serves both forms of the file: a `channel = "1.79"` line in TOML, or a plain line such
        // as "stable". Table headers and other keys are passed over. An empty line has no "=" and
        // would count as plain, hence the separate test for it.
        const bool considered = line.startsWith(QLatin1String("channel"))
            || (!line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('[')));
        if (!considered || line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Without "=" this is the plain form, and the whole trimmed line is the channel.
        if (equals < 0)
            return line;
        const QString value = withoutQuotes(line.mid(equals + 1).trimmed());
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

} // namespace RustToolchainFile
