#include "inventories/PythonEnvironments.h"

#include "ToolInventoryFixture.h"
#include "platform/NativeName.h"
#include "rules/ProjectDiscovery.h"

namespace {
using M = ToolManager;
using PythonEnvironments::ToolFolder;

class PythonEnvironmentsTest : public ToolInventoryFixture {
protected:
    QString venv(const QString &path, const QByteArray &config)
    {
        text(path + "/pyvenv.cfg", config);
        return path;
    }
    static QStringList heldBy(const ToolInventory::InstallInfo &info)
    {
        QStringList held;
        for (const InstalledRuntime &runtime : info.runtimes)
            for (const RuntimeEnvironment &environment : runtime.environments)
                held.append(runtime.version + " <- " + environment.path);
        return held;
    }
};

} // namespace

// What a pyvenv.cfg names as its base is read as Python reads its keys
// (any case), each absolute path with its bytes; a link or a folder of
// that name is no environment's.
TEST_F(PythonEnvironmentsTest, APyvenvCfgNamesItsBasesAsPythonReadsThem)
{
    const QByteArray latin1 = QFile::encodeName(home("py")) + "/caf\xe9/bin";
    venv(home("a"), "Home = " + latin1 + "\r\nbase-executable=/opt/py/bin/python3.12\nexecutable = relative/python\n"
                    "command = /usr/bin/python3 -m venv /elsewhere\nprompt = a\n");
    const auto a = PythonEnvironments::read(home("a"), {}, {});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bases, QStringList({NativeName::text(latin1), "/opt/py/bin/python3.12"}));
    EXPECT_FALSE(a->projectName);

    link(home("a/pyvenv.cfg"), home("b/pyvenv.cfg"));
    folder(home("c/pyvenv.cfg"));
    EXPECT_FALSE(PythonEnvironments::read(home("b"), {}, {}));
    EXPECT_FALSE(PythonEnvironments::read(home("c"), {}, {}));
}

// The base a pyvenv.cfg names is the version that holds it, of every
// manager that has it (links resolved, a bin folder that has gone
// included); an environment inside its own base goes with it.
TEST_F(PythonEnvironmentsTest, EachEnvironmentHoldsTheVersionItsBaseLiesIn)
{
    QHash<M, ToolInventory::InstallInfo> detected;
    for (const char *v : {"3.12.4", "3.11.9", "3.10.13"})
        runtimeFolder(home(QString(".pyenv/versions/") + v));
    file(home(".pyenv/versions/3.12.4/bin/python3.12"));
    detected[M::pyenv].dataPath = home(".pyenv");
    detected[M::pyenv].runtimes = {runtime(M::pyenv, "python", "3.12.4", home(".pyenv/versions/3.12.4")),
                                   runtime(M::pyenv, "python", "3.11.9", home(".pyenv/versions/3.11.9")),
                                   runtime(M::pyenv, "python", "3.10.13", home(".pyenv/versions/3.10.13"))};
    // mise took pyenv's 3.12.4 by a link (`mise sync python --pyenv`).
    link(home(".pyenv/versions/3.12.4"), home(".local/share/mise/installs/python/3.12.4"));
    detected[M::mise].runtimes = {runtime(M::mise, "python", "3.12.4", home(".local/share/mise/installs/python/3.12.4"))};
    runtimeFolder(home("miniconda3"));
    runtimeFolder(home("miniconda3/envs/ml"));
    detected[M::conda].runtimes = {environment("base", home("miniconda3"), 0),
                                   environment("ml", home("miniconda3/envs/ml"), 0)};

    const auto made = [&](const QString &path, const QString &base) {
        return PythonEnvironments::Environment{path, {base}, std::nullopt, false};
    };
    PythonEnvironments::attach(
        detected,
        {made(home("w/a"), home(".local/share/mise/installs/python/3.12.4/bin")),
         made(home("w/b"), home(".pyenv/versions/3.11.9/bin")), // its bin folder is gone
         made(home("w/c"), home("miniconda3/envs/ml/bin")),
         made(home(".pyenv/versions/3.10.13/envs/inside"), home(".pyenv/versions/3.10.13/bin")),
         made(home("w/d"), "/usr/bin")});
    EXPECT_EQ(heldBy(detected[M::pyenv]), QStringList({"3.12.4 <- " + home("w/a"), "3.11.9 <- " + home("w/b")}));
    EXPECT_EQ(heldBy(detected[M::mise]), QStringList({"3.12.4 <- " + home("w/a")}));
    EXPECT_EQ(heldBy(detected[M::conda]), QStringList({"ml <- " + home("w/c")}));
}

// Where a tool's settings move its environments, and what they are not.
TEST_F(PythonEnvironmentsTest, TheToolsFoldersFollowTheirSettings)
{
    text(home(".config/pypoetry/config.toml"), "virtualenvs.path = '~/pv'\n[virtualenvs]\nin-project = false\n");
    qputenv("WORKON_HOME", "relative/envs");
    qputenv("HATCH_DATA_DIR", QFile::encodeName(home("hatch-data")));
    const QList<ToolFolder> folders = PythonEnvironments::toolFolders();
    qunsetenv("WORKON_HOME");
    qunsetenv("HATCH_DATA_DIR");
    const auto has = [&](ToolFolder::Tool tool, const QString &path, int depth) {
        return folders.contains(ToolFolder{tool, path, depth});
    };
    EXPECT_TRUE(has(ToolFolder::Tool::poetry, home("pv"), 1));
    EXPECT_TRUE(has(ToolFolder::Tool::poetry, home(".cache/pypoetry/virtualenvs"), 1));
    EXPECT_TRUE(has(ToolFolder::Tool::hatch, home("hatch-data/env/virtual"), 3));
    EXPECT_TRUE(has(ToolFolder::Tool::workon, home(".virtualenvs"), 1));
    for (const ToolFolder &folder : folders)
        EXPECT_TRUE(folder.path.startsWith('/')) << folder.path.toStdString();
}

// Each file the project walk looks for is one the pins are read from.
TEST_F(PythonEnvironmentsTest, EveryVersionFileTheProjectWalkLooksForPins)
{
    for (const QString &name : ProjectDiscovery::versionFileNames()) {
        Project folder;
        folder.id = folder.rootPath = env.makeFolder("pins/" + QString::number(qHash(name)));
        folder.name = folder.rootPath;
        text(folder.rootPath + "/" + name, "1\n");
        const QList<ProjectToolPin> pins = ToolInventory::projectPins(folder, {});
        ASSERT_FALSE(pins.isEmpty()) << name.toStdString();
        EXPECT_EQ(pins.first().evidence, name);
    }
}
