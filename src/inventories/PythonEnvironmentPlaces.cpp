// The folders where the usual Python tools keep environments apart from
// projects (PythonEnvironments::toolFolders).
#include "inventories/PythonEnvironments.h"

#include "platform/BoundedFile.h"
#include "platform/PathUtils.h"

namespace PythonEnvironments {

namespace {

// An absolute folder from an environment variable; empty when it is unset
// or relative.
QString variableFolder(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        return QString();
    const QString path = standardizePath(value);
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

// A TOML value as a text: a quoted string up to its closing quote, else the
// bare value up to a comment.
QString tomlText(const QString &value)
{
    if (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) {
        const qsizetype close = value.indexOf(value.front(), 1);
        return close < 0 ? QString() : value.mid(1, close - 1);
    }
    return value.section(QLatin1Char('#'), 0, 0).trimmed();
}

// The settings of Poetry's config.toml that move its environments:
// "cache-dir" and "virtualenvs.path" (as a dotted key or in a
// "[virtualenvs]" table).
struct PoetrySettings {
    QString cacheDir;
    QString virtualenvsPath;
};

PoetrySettings poetrySettings()
{
    QString folder = variableFolder("POETRY_CONFIG_DIR");
    if (folder.isEmpty())
        folder = configHomePath() + QStringLiteral("/pypoetry");
    const BoundedFile::Result file = BoundedFile::read(folder + QStringLiteral("/config.toml"),
                                                       BoundedFile::kToolSettings, BoundedFile::Links::follow);
    PoetrySettings settings;
    if (!file.ok())
        return settings;
    QString table;
    for (const QString &rawLine : QString::fromUtf8(file.bytes).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            table = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        QString key = line.left(equals).trimmed();
        key.remove(QLatin1Char('"'));
        if (!table.isEmpty())
            key = table + QLatin1Char('.') + key;
        const QString value = tomlText(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("cache-dir"))
            settings.cacheDir = value;
        else if (key == QLatin1String("virtualenvs.path"))
            settings.virtualenvsPath = value;
    }
    return settings;
}

// Poetry's folders: where POETRY_VIRTUALENVS_PATH or its settings put the
// environments, and "virtualenvs" in each cache folder it may have used.
QStringList poetryFolders()
{
    const PoetrySettings settings = poetrySettings();
    QStringList caches{variableFolder("POETRY_CACHE_DIR"), standardizePath(settings.cacheDir),
                       cacheHomePath() + QStringLiteral("/pypoetry"),
                       homeFolderPath() + QStringLiteral("/.cache/pypoetry")};
    QStringList folders{variableFolder("POETRY_VIRTUALENVS_PATH")};
    if (!settings.virtualenvsPath.isEmpty()) {
        // "{cache-dir}/virtualenvs": the cache folder Poetry uses.
        const auto cache = std::find_if(caches.cbegin(), caches.cend(),
                                        [](const QString &path) { return path.startsWith(QLatin1Char('/')); });
        QString path = settings.virtualenvsPath;
        path.replace(QStringLiteral("{cache-dir}"), *cache);
        folders.append(standardizePath(path));
    }
    for (const QString &cache : std::as_const(caches))
        if (cache.startsWith(QLatin1Char('/')))
            folders.append(cache + QStringLiteral("/virtualenvs"));
    return folders;
}

} // namespace

QList<ToolFolder> toolFolders()
{
    using Tool = ToolFolder::Tool;
    const QString home = homeFolderPath();
    const QString data = dataHomePath();
    const QString localShare = home + QStringLiteral("/.local/share");
    QList<ToolFolder> folders;
    const auto add = [&folders](Tool tool, const QString &path, int depth = 1) {
        if (!path.startsWith(QLatin1Char('/')))
            return;
        const bool known = std::any_of(folders.cbegin(), folders.cend(),
                                       [&path](const ToolFolder &folder) { return folder.path == path; });
        if (!known)
            folders.append({tool, path, depth});
    };
    const auto below = [](const QString &folder, const char *relative) {
        return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(relative);
    };

    for (const QString &path : poetryFolders())
        add(Tool::poetry, path);
    // pipenv and virtualenvwrapper share WORKON_HOME.
    add(Tool::workon, variableFolder("WORKON_HOME"));
    add(Tool::workon, home + QStringLiteral("/.virtualenvs"));
    for (const QString &folder : {data, localShare})
        add(Tool::workon, below(folder, "virtualenvs"));
    add(Tool::pipx, below(variableFolder("PIPX_HOME"), "venvs"));
    for (const QString &folder : {data, localShare})
        add(Tool::pipx, below(folder, "pipx/venvs"));
    add(Tool::pipx, home + QStringLiteral("/.local/pipx/venvs"));
    // hatch keeps "<project>/<hash>/<environment>".
    add(Tool::hatch, below(variableFolder("HATCH_DATA_DIR"), "env/virtual"), 3);
    for (const QString &folder : {data, localShare})
        add(Tool::hatch, below(folder, "hatch/env/virtual"), 3);
    for (const QString &folder : {data, localShare})
        add(Tool::pdm, below(folder, "pdm/venvs"));
    add(Tool::uv, variableFolder("UV_TOOL_DIR"));
    for (const QString &folder : {data, localShare})
        add(Tool::uv, below(folder, "uv/tools"));
    return folders;
}

} // namespace PythonEnvironments
