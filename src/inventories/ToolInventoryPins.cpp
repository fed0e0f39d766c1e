#include "inventories/ToolInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "platform/PathUtils.h"

namespace {
using namespace ToolInventoryFiles;

// Trims `text` of double and single quotes at either end, as many as there are.
QString withoutQuotes(QString text)
{
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    while (!text.isEmpty() && isQuote(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isQuote(text.back()))
        text.chop(1);
    return text;
}

// One declaration read from a version file.
struct Declaration {
    QString toolName;
    std::optional<QString> version;
};

class PinCollector {
public:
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
    // A file holding one version: its whole text trimmed; none when unreadable.
    std::optional<QString> wholeText(const QString &fileName) const
    {
        const std::optional<QString> text = read(fileName);
        return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    }

    QList<ProjectToolPin> pins() const { return m_pins; }

private:
    const Project &m_project;
    const QSet<ToolManager> &m_installed;
    QString m_projectName;
    QList<ProjectToolPin> m_pins;
};

void readMiseFiles(PinCollector &pins)
{
    for (const QString &fileName : {QStringLiteral("mise.toml"), QStringLiteral(".mise.toml")}) {
        if (!pins.isPresent(fileName))
            continue;
        const auto tools = MiseToml::parseTools(pins.read(fileName).value_or(QString()));
        if (tools.isEmpty())
            pins.add(fileName, {QStringLiteral("(declared)"), std::nullopt}, {ToolManager::mise}, false);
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
    if (!text)
        return;
    for (const QString &rawLine : splitLines(*text)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = splitWhere(line, [](QChar c) { return c.isSpace(); });
        if (words.isEmpty())
            continue;
        pins.add(fileName, {words.at(0), words.size() > 1 ? std::optional<QString>(words.at(1)) : std::nullopt},
                 {ToolManager::mise, ToolManager::asdf});
    }
}

void readSingleVersionFile(PinCollector &pins, const QString &fileName, const QString &toolName,
                           const QList<ToolManager> &candidates)
{
    if (pins.isPresent(fileName))
        pins.add(fileName, {toolName, pins.wholeText(fileName)}, candidates);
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

QList<ProjectToolPin> projectPins(const Project &project, const QSet<ToolManager> &installed)
{
    using M = ToolManager;
    PinCollector pins(project, installed);
    readMiseFiles(pins);
    readToolVersions(pins);
    readSingleVersionFile(pins, QStringLiteral(".ruby-version"), QStringLiteral("ruby"),
                          {M::mise, M::rbenv, M::chruby, M::rvm});
    readSingleVersionFile(pins, QStringLiteral(".nvmrc"), QStringLiteral("node"), {M::mise, M::nvm, M::fnm});
    readSingleVersionFile(pins, QStringLiteral(".node-version"), QStringLiteral("node"), {M::mise, M::fnm});
    readSingleVersionFile(pins, QStringLiteral(".python-version"), QStringLiteral("python"), {M::mise, M::pyenv});
    if (const auto file = firstPresent(pins, QStringLiteral("environment.yml"), QStringLiteral("environment.yaml")))
        pins.add(*file, {QStringLiteral("conda-env"), CondaEnvironmentFile::name(pins.read(*file).value_or(QString()))},
                 {M::conda});
    if (const auto file = firstPresent(pins, QStringLiteral("rust-toolchain.toml"), QStringLiteral("rust-toolchain")))
        pins.add(*file, {QStringLiteral("rust"), RustToolchainFile::channel(pins.read(*file).value_or(QString()))},
                 {M::rustup}, false);
    if (pins.isPresent(QStringLiteral(".sdkmanrc")))
        pins.add(QStringLiteral(".sdkmanrc"), {QStringLiteral("jvm"), std::nullopt}, {M::sdkman}, false);
    readSingleVersionFile(pins, QStringLiteral(".java-version"), QStringLiteral("java"), {M::jenv, M::java, M::sdkman});
    return pins.pins();
}

} // namespace ToolInventory

namespace MiseToml {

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
        const bool considered = line.startsWith(QLatin1String("channel"))
            || (!line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('[')));
        if (!considered || line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return line;
        const QString value = withoutQuotes(line.mid(equals + 1).trimmed());
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

} // namespace RustToolchainFile
