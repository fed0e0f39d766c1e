#include "PipelineTestSupport.h"

#include "model/ToolRemoval.h"
#include "platform/SystemPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <set>

namespace {
using M = ToolManager;

// A developer's home with every version manager laid out as that manager
// lays out its own folders (aliases, links between versions, virtualenvs,
// "current" links, host triples) and projects whose version files name
// versions the way people write them: by alias, by prefix, by virtualenv,
// and some that cannot be resolved.
class VersionsInUseScanTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        SystemPaths::setRoot(env.path("sys"));
        SystemPaths::setTool(SystemPaths::Which, FakeTool::create(env.path("fakes"), "which", {"", "", 1}));
        SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("fakes"), "env", {"", "", 1}));
        services.buildToolInventory = ScanPipelineServices::defaults().buildToolInventory;
        services.fillProjectSizes = [](const QList<Project> &projects, const QList<SpaceBucket> &,
                                       const MeasuredFolders &, const CancelToken &) { return projects; };
    }

    QString sys(const QString &relative) const { return env.path("sys/" + relative); }
    void text(const QString &relative, const QByteArray &content) { env.writeText("home/" + relative, content); }
    void program(const QString &relative)
    {
        text(relative, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(home(relative), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void version(const QString &relative) { homeFile(relative + "/bin/payload", 4096); }
    void link(const QString &target, const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }
    Project project(const QString &name)
    {
        QDir().mkpath(home("code/" + name));
        Project p;
        p.id = p.rootPath = home("code/" + name);
        p.name = name;
        return p;
    }

    QList<Project> layOutHome()
    {
        // pyenv: `pyenv virtualenv 3.13.0 webenv` puts the environment inside
        // 3.13.0 and links its name beside the versions; an older virtualenv
        // is a folder of its own made from 3.10.14.
        program(".pyenv/bin/pyenv");
        for (const char *v : {"3.13.0", "3.12.4", "3.12.1", "3.11.9", "3.9.19", "3.8.20"})
            version(QString(".pyenv/versions/") + v);
        // (A "home" that cannot be followed, its bin folder gone, still names its version.)
        homeFile(".pyenv/versions/3.10.14/lib/libpython3.10.so", 4096);
        homeFile(".pyenv/versions/3.13.0/envs/webenv/lib/site.py", 4096);
        text(".pyenv/versions/3.13.0/envs/webenv/pyvenv.cfg",
             "home = " + home(".pyenv/versions/3.13.0/bin").toUtf8() + "\nversion = 3.13.0\n");
        link(home(".pyenv/versions/3.13.0/envs/webenv"), home(".pyenv/versions/webenv"));
        text(".pyenv/versions/tools-venv/pyvenv.cfg",
             "home = " + home(".pyenv/versions/3.10.14/bin").toUtf8() + "\ninclude-system-site-packages = false\n");
        text(".pyenv/version", "3.11.9\n");

        // nvm: its own alias files. The default leads through a user's alias
        // to the LTS line before the newest.
        text(".nvm/nvm.sh", "nvm() { :; }\n");
        for (const char *v : {"v22.11.0", "v20.18.0", "v20.11.0", "v18.20.4", "v18.19.0", "v16.20.2", "v14.21.3"})
            version(QString(".nvm/versions/node/") + v);
        text(".nvm/alias/lts/*", "lts/jod\n");
        text(".nvm/alias/lts/jod", "v22.11.0\n");
        text(".nvm/alias/lts/iron", "v20.18.0\n");
        text(".nvm/alias/lts/hydrogen", "v18.20.4\n");
        text(".nvm/alias/default", "work\n");
        text(".nvm/alias/work", "lts/-1\n");

        // fnm: aliases are links into the versions.
        program(".local/bin/fnm");
        for (const char *v : {"v22.11.0", "v20.18.0", "v18.20.4", "v16.20.2"})
            version(QString(".local/share/fnm/node-versions/") + v + "/installation");
        const QString fnm = home(".local/share/fnm");
        link(fnm + "/node-versions/v22.11.0/installation", fnm + "/aliases/default");
        link(fnm + "/node-versions/v22.11.0/installation", fnm + "/aliases/lts-latest");
        link(fnm + "/node-versions/v18.20.4/installation", fnm + "/aliases/lts-hydrogen");

        // mise: links for partial versions beside the versions they name.
        program(".local/bin/mise");
        for (const char *v : {"1.23.2", "1.22.8", "1.21.13"})
            version(QString(".local/share/mise/installs/go/") + v);
        link("./1.23.2", home(".local/share/mise/installs/go/1.23"));
        link("./1.23.2", home(".local/share/mise/installs/go/latest"));
        link("./1.22.8", home(".local/share/mise/installs/go/1.22"));
        text(".config/mise/config.toml", "[tools]\ngo = \"latest\"\n");

        // asdf: exact versions only; the home's .tool-versions is its default.
        text(".asdf/asdf.sh", "asdf() { :; }\n");
        for (const char *v : {"nodejs/20.11.1", "nodejs/20.9.0", "nodejs/18.20.4", "ruby/3.3.5", "ruby/3.2.4",
                              "python/3.12.7"})
            version(QString(".asdf/installs/") + v);
        text(".tool-versions", "ruby 3.3.5\npython 3 # any 3\n");

        // Three Ruby managers.
        program(".rbenv/bin/rbenv");
        for (const char *v : {"3.3.5", "3.2.4", "3.1.6", "2.7.8"})
            version(QString(".rbenv/versions/") + v);
        text(".rbenv/version", "3.3.5\n");
        for (const char *v : {"ruby-3.2.4", "ruby-3.1.6", "ruby-3.0.7"})
            version(QString(".rubies/") + v);
        program(".rvm/bin/rvm");
        for (const char *v : {"ruby-3.3.5", "ruby-3.2.4", "ruby-2.7.8"})
            version(QString(".rvm/rubies/") + v);
        link(home(".rvm/rubies/ruby-3.3.5"), home(".rvm/rubies/default"));

        // rustup: the host triple in its settings; "1.79" is a toolchain of
        // its own, apart from "1.79.0".
        program(".cargo/bin/rustup");
        for (const char *t : {"stable", "beta", "nightly", "nightly-2024-05-01", "1.79", "1.79.0"})
            version(QString(".rustup/toolchains/") + t + "-x86_64-unknown-linux-gnu");
        QDir().mkpath(home("scratch"));
        text(".rustup/settings.toml", "default_host_triple = \"x86_64-unknown-linux-gnu\"\n"
                                      "default_toolchain = \"stable-x86_64-unknown-linux-gnu\"\nversion = \"12\"\n\n"
                                      "[overrides]\n\"" + home("scratch").toUtf8() + "\" = \"nightly\"\n");

        // SDKMAN: "current" marks each candidate's default.
        text(".sdkman/bin/sdkman-init.sh", "sdk() { :; }\n");
        for (const char *v : {"java/21.0.5-tem", "java/17.0.12-tem", "java/11.0.25-tem", "gradle/8.10", "gradle/7.6"})
            version(QString(".sdkman/candidates/") + v);
        link(home(".sdkman/candidates/java/21.0.5-tem"), home(".sdkman/candidates/java/current"));
        link(home(".sdkman/candidates/gradle/8.10"), home(".sdkman/candidates/gradle/current"));

        // The system's JDKs: /usr/bin/java leads to 21; the JDK package's
        // openjdk-17 folder holds only a link to the sources.
        for (const char *jdk : {"java-21-openjdk-amd64", "java-17-openjdk-amd64", "java-11-openjdk-amd64",
                                "java-8-openjdk-amd64"})
            env.makeFile(QString("sys/usr/lib/jvm/") + jdk + "/bin/java", 4096);
        link("java-17-openjdk-amd64", sys("usr/lib/jvm/java-1.17.0-openjdk-amd64"));
        link("/usr/lib/jvm/java-17-openjdk-amd64/lib/src.zip", sys("usr/lib/jvm/openjdk-17/src.zip"));
        link("/etc/alternatives/java", sys("usr/bin/java"));
        link("/usr/lib/jvm/java-21-openjdk-amd64/bin/java", sys("etc/alternatives/java"));
        // jenv: every name of a JDK is a link to it; its global is 11.
        program(".jenv/bin/jenv");
        for (const char *name : {"17", "17.0", "openjdk64-17.0.13"})
            link(sys("usr/lib/jvm/java-17-openjdk-amd64"), home(QString(".jenv/versions/") + name));
        link(sys("usr/lib/jvm/java-11-openjdk-amd64"), home(".jenv/versions/11"));
        text(".jenv/version", "11\n");

        // conda: environments by name.
        program("miniconda3/bin/conda");
        homeFile("miniconda3/conda-meta/history", 4096);
        for (const char *e : {"ml", "old"})
            homeFile(QString("miniconda3/envs/") + e + "/conda-meta/history", 4096);

        // The projects.
        QList<Project> projects;
        const auto add = [&](const QString &name, const QString &file, const QByteArray &content) {
            if (std::none_of(projects.begin(), projects.end(), [&](const Project &p) { return p.name == name; }))
                projects.append(project(name));
            text("code/" + name + "/" + file, content);
        };
        add("web", ".python-version", "webenv\n");
        add("web", ".nvmrc", "lts/hydrogen\n");
        add("api", ".python-version", "3.12\n");
        add("api", ".nvmrc", "20.11\n");
        add("api", ".sdkmanrc", "# Enable auto-env through the sdkman_auto_env config\njava=17.0.12-tem\n\ngradle=7.6\n");
        add("tools", ".python-version", "tools-venv\n3.9.19\n");
        add("docs", ".nvmrc", "lts/*\n");
        add("legacy", ".nvmrc", "lts/gallium\n"); // nvm never installed gallium: no alias file
        add("svc", "mise.toml", "[tools]\ngo = \"1.22\"\n");
        add("shop", ".tool-versions", "nodejs 20\nruby 3.2.4\npython latest\n");
        add("blog", ".ruby-version", "ruby-3.2.4\n");
        add("gem", ".ruby-version", "3.1\n");
        add("engine", "rust-toolchain", "1.79\n");
        add("fw", "rust-toolchain.toml", "[toolchain]\nchannel = \"nightly-2024-05-01\"\n");
        add("jvmapp", ".java-version", "17\n");
        add("nb", "environment.yml", "name: ml\ndependencies: []\n");
        return projects;
    }

    // Why a version is in use, in short: "default", "default?" (a default
    // that could not be resolved), a project's name, "name?" for its pin
    // that could not be resolved; "" for a version nothing uses.
    static QString uses(const ToolInventoryEntry &entry, const InstalledRuntime &runtime)
    {
        const RuntimeUse use = entry.useOf(runtime);
        std::set<QString> reasons;
        if (use.isDefault)
            reasons.insert("default");
        if (use.unresolvedDefault)
            reasons.insert("default?");
        for (const ProjectToolPin &pin : use.pins)
            reasons.insert(pin.projectName);
        for (const ProjectToolPin &pin : use.unresolvedPins)
            reasons.insert(pin.projectName + "?");
        return QStringList(reasons.begin(), reasons.end()).join(",");
    }
};
} // namespace

TEST_F(VersionsInUseScanTest, EachVersionAProjectADefaultOrAVirtualenvUsesIsInUseAndNoOther)
{
    const QList<Project> projects = layOutHome();
    services.discoverProjects = [projects](const QStringList &, int, const CancelToken &) { return projects; };
    ASSERT_TRUE(scanToEnd());
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();

    struct Row {
        M manager;
        const char *version;
        const char *uses;
    };
    const Row rows[] = {
        // A virtualenv holds the version it lives in or was made from; a
        // prefix is the newest release it names.
        {M::pyenv, "3.13.0", "web"},
        {M::pyenv, "3.12.4", "api"},
        {M::pyenv, "3.12.1", ""},
        {M::pyenv, "3.11.9", "default"},
        {M::pyenv, "3.10.14", "tools"},
        {M::pyenv, "tools-venv", "tools"},
        {M::pyenv, "3.9.19", "tools"},
        {M::pyenv, "3.8.20", ""},
        // nvm's aliases are followed; an LTS line without its alias file could
        // be any version of that line.
        {M::nvm, "v22.11.0", "docs"},
        {M::nvm, "v20.18.0", "default"},
        {M::nvm, "v20.11.0", "api"},
        {M::nvm, "v18.20.4", "web"},
        {M::nvm, "v18.19.0", ""},
        {M::nvm, "v16.20.2", "legacy?"},
        {M::nvm, "v14.21.3", ""},
        {M::fnm, "v22.11.0", "default,docs"},
        {M::fnm, "v20.18.0", ""},
        {M::fnm, "v18.20.4", "web"},
        {M::fnm, "v16.20.2", "legacy?"},
        {M::mise, "1.23.2", "default"},
        {M::mise, "1.22.8", "svc"},
        {M::mise, "1.21.13", ""},
        // asdf takes exact versions: "20" and "latest" could mean several.
        {M::asdf, "20.11.1", "shop?"},
        {M::asdf, "20.9.0", "shop?"},
        {M::asdf, "18.20.4", ""},
        {M::asdf, "3.3.5", "default"},
        {M::asdf, "3.2.4", "shop"},
        {M::asdf, "3.12.7", "default?,shop?"},
        {M::rbenv, "3.3.5", "default"},
        {M::rbenv, "3.2.4", "blog"},
        {M::rbenv, "3.1.6", "gem?"},
        {M::rbenv, "2.7.8", ""},
        {M::chruby, "ruby-3.2.4", "blog"},
        {M::chruby, "ruby-3.1.6", "gem"},
        {M::chruby, "ruby-3.0.7", ""},
        {M::rvm, "ruby-3.3.5", "default"},
        {M::rvm, "ruby-3.2.4", "blog"},
        {M::rvm, "ruby-2.7.8", ""},
        // rustup adds its host to a channel; "1.79" is not "1.79.0".
        {M::rustup, "stable-x86_64-unknown-linux-gnu", "default"},
        {M::rustup, "nightly-x86_64-unknown-linux-gnu", "scratch"},
        {M::rustup, "nightly-2024-05-01-x86_64-unknown-linux-gnu", "fw"},
        {M::rustup, "1.79-x86_64-unknown-linux-gnu", "engine"},
        {M::rustup, "1.79.0-x86_64-unknown-linux-gnu", ""},
        {M::rustup, "beta-x86_64-unknown-linux-gnu", ""},
        // Every line of .sdkmanrc; .java-version is no file SDKMAN reads
        // exactly, so "17" could mean any 17.
        {M::sdkman, "21.0.5-tem", "default"},
        {M::sdkman, "17.0.12-tem", "api,jvmapp?"},
        {M::sdkman, "11.0.25-tem", ""},
        {M::sdkman, "8.10", "default"},
        {M::sdkman, "7.6", "api"},
        {M::jenv, "17", "jvmapp"},
        {M::jenv, "17.0", ""},
        {M::jenv, "openjdk64-17.0.13", ""},
        {M::jenv, "11", "default"},
        // The JDK /usr/bin/java runs, the one jenv's global leads to, and the
        // one a project's .java-version reaches through jenv's link.
        {M::java, "java-21-openjdk-amd64", "default"},
        {M::java, "java-17-openjdk-amd64", "jvmapp"},
        {M::java, "java-11-openjdk-amd64", "default"},
        {M::java, "java-8-openjdk-amd64", ""},
        {M::conda, "base", ""},
        {M::conda, "ml", "nb"},
        {M::conda, "old", ""},
    };

    const ToolInventoryReport &report = service->toolInventory();
    // Exactly these versions are listed: no link to another version (a
    // virtualenv's name, "current", "default", mise's "1.22"), no JDK folder
    // without a java.
    std::set<std::pair<QString, QString>> expected, listed;
    for (const Row &row : rows)
        expected.insert({rawValue(row.manager), QString::fromUtf8(row.version)});
    for (const ToolInventoryEntry &entry : report.entries)
        for (const InstalledRuntime &runtime : entry.runtimes)
            listed.insert({entry.id, runtime.version});
    for (const auto &[manager, version] : listed)
        EXPECT_TRUE(expected.count({manager, version}))
            << "listed: " << manager.toStdString() << " " << version.toStdString();
    for (const auto &[manager, version] : expected)
        EXPECT_TRUE(listed.count({manager, version}))
            << "missing: " << manager.toStdString() << " " << version.toStdString();

    for (const Row &row : rows) {
        SCOPED_TRACE(rawValue(row.manager).toStdString() + " " + row.version);
        const auto entry = std::find_if(report.entries.begin(), report.entries.end(),
                                        [&](const ToolInventoryEntry &e) { return e.manager == row.manager; });
        ASSERT_NE(entry, report.entries.end());
        const auto runtime = std::find_if(entry->runtimes.begin(), entry->runtimes.end(),
                                          [&](const InstalledRuntime &r) { return r.version == row.version; });
        if (runtime == entry->runtimes.end())
            continue; // reported above
        EXPECT_EQ(uses(*entry, *runtime), QString::fromUtf8(row.uses));
        // A version in use may not go to the Trash either; an unused one may.
        // (conda's base holds the named environments: never free of them.)
        if (row.manager == M::conda && QString::fromUtf8(row.version) == "base")
            continue;
        const QList<PinnedToolchainRemovalBlock> blocks
            = PinnedToolchainRemovalBlock::blocks({runtime->path}, report.entries);
        EXPECT_EQ(blocks.isEmpty(), QString::fromUtf8(row.uses).isEmpty());
    }

    // A block says why in words, what could not be resolved included.
    const auto reasonFor = [&](const QString &path) {
        const QList<PinnedToolchainRemovalBlock> blocks = PinnedToolchainRemovalBlock::blocks({path}, report.entries);
        return blocks.isEmpty() ? QString() : blocks.first().reason;
    };
    EXPECT_EQ(reasonFor(home(".nvm/versions/node/v16.20.2")),
              QString::fromUtf8("Blocked \u2014 node v16.20.2 may be in use: legacy pins node lts/gallium, which could "
                                "not be resolved. Change or remove those project pins first (Version managers)."));
    EXPECT_EQ(reasonFor(home(".pyenv/versions/3.13.0/envs/webenv")),
              QString::fromUtf8("Blocked \u2014 python 3.13.0 is still pinned by web. Change or remove those project "
                                "pins first (Version managers)."));
    EXPECT_EQ(reasonFor(home(".asdf/installs/python/3.12.7")),
              QString::fromUtf8("Blocked \u2014 python 3.12.7 may be in use: shop pins python latest, which could not "
                                "be resolved; the global default python 3 could not be resolved. Make another version "
                                "the default and change those project pins first (Version managers)."));
    // SDKMAN counts its project by its .sdkmanrc, pinned version by version.
    for (const ToolInventoryEntry &entry : report.entries) {
        if (entry.manager != M::sdkman)
            continue;
        EXPECT_EQ(entry.statusText(), "In use by 2 projects");
        QStringList pins;
        for (const ProjectToolPin &pin : entry.pins)
            pins.append(pin.projectName + ": " + pin.displayLabel() + " (" + pin.evidence + ")");
        EXPECT_EQ(pins, QStringList({"api: java 17.0.12-tem (.sdkmanrc)", "api: gradle 7.6 (.sdkmanrc)",
                                     "jvmapp: java 17 (.java-version)"}));
    }
}

// ---- Evidence wherever it lies: environments made from a version, and
// version files in folders no marker makes a project. ----
namespace {

// Sets an environment variable for the scope of a test.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const QString &value) : m_name(name) { qputenv(name, QFile::encodeName(value)); }
    ~ScopedVariable() { qunsetenv(m_name); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
};

class EvidenceInUseScanTest : public VersionsInUseScanTest {
protected:
    // `python -m venv` from `base` (a version's folder) at `relative`: the
    // pyvenv.cfg naming the base's bin folder, and bin/python a link into it.
    void venv(const QString &relative, const QString &base, const QByteArray &more = {})
    {
        text(relative + "/pyvenv.cfg", "home = " + QFile::encodeName(base) + "/bin\ninclude-system-site-packages = "
                                       "false\nversion = 3\n" + more);
        link(base + "/bin/python3", home(relative + "/bin/python"));
        homeFile(relative + "/lib/site-packages/pkg.py", 4096);
    }
    QString pyenv(const QString &v) const { return home(".pyenv/versions/" + v); }
    QString mise(const QString &v) const { return home(".local/share/mise/installs/python/" + v); }
    QString asdf(const QString &v) const { return home(".asdf/installs/python/" + v); }
    // pdm's name for an environment of a project kept in its own folder.
    QString pdmName(const QString &projectRoot, const QString &environment) const
    {
        const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(projectRoot), QCryptographicHash::Md5)
                                    .toBase64(QByteArray::Base64UrlEncoding)
                                    .left(8);
        return projectRoot.section('/', -1) + "-" + QString::fromLatin1(hash) + "-" + environment;
    }

    void layOutEnvironments()
    {
        program(".pyenv/bin/pyenv");
        for (const char *v : {"3.13.0", "3.12.4", "3.12.1", "3.10.13", "3.9.19", "3.8.18", "3.7.16", "3.6.15",
                              "3.5.10", "3.4.10", "3.3.7", "3.2.6", "3.1.5", "3.0.1", "2.7.18"})
            version(QString(".pyenv/versions/") + v);
        program(".local/bin/mise");
        for (const char *v : {"3.12.1", "3.11.5", "3.10.2"})
            version(QString(".local/share/mise/installs/python/") + v);
        link("./3.12.1", mise("3.12"));
        text(".asdf/asdf.sh", "asdf() { :; }\n");
        for (const char *v : {"3.10.4", "3.9.7", "3.8.12"})
            version(QString(".asdf/installs/python/") + v);
        program("miniconda3/bin/conda");
        homeFile("miniconda3/conda-meta/history", 4096);
        for (const char *e : {"ml", "old"})
            homeFile(QString("miniconda3/envs/") + e + "/bin/python3", 4096);

        // In a project: its ".venv", "venv", or any other folder right below it.
        text("code/etl/requirements.txt", "requests\n");
        venv("code/etl/.venv", pyenv("3.8.18"));
        text("code/api/pyproject.toml", "[project]\nname = \"api\"\n");
        venv("code/api/venv", pyenv("3.9.19"));
        text("code/web/package.json", "{}\n");
        venv("code/web/direnv-python", mise("3.12")); // by mise's link for 3.12
        text("code/mlproj/main.py", "\n");
        venv("code/mlproj/env", home("miniconda3/envs/ml"));
        // Poetry: its cache folder, POETRY_VIRTUALENVS_PATH, and the place
        // its config.toml names.
        venv(".cache/pypoetry/virtualenvs/svc-Ab3dE5fG-py3.10", pyenv("3.10.13"));
        venv("poetry-envs/billing-x1_y2-Zq-py3.12", pyenv("3.12.4"));
        text(".config/pypoetry/config.toml", "cache-dir = \"" + home("pcache").toUtf8()
                                                 + "\"\n\n[virtualenvs]\nin-project = false\npath = "
                                                   "\"{cache-dir}/envs\" # moved\n");
        venv("pcache/envs/ledger-QWERTYui-py3.5", pyenv("3.5.10"));
        // pipenv notes its project in ".project"; a project may be gone.
        text("code/pipapp/Pipfile", "[packages]\n");
        venv(".local/share/virtualenvs/pipapp-Xy12Ab34", pyenv("3.7.16"));
        text(".local/share/virtualenvs/pipapp-Xy12Ab34/.project", home("code/pipapp").toUtf8());
        venv(".local/share/virtualenvs/oldapp-Qw12Er34", asdf("3.9.7"));
        text(".local/share/virtualenvs/oldapp-Qw12Er34/.project", home("code/oldapp").toUtf8() + "\n");
        // virtualenvwrapper: ~/.virtualenvs, and WORKON_HOME.
        QDir().mkpath(home("code/scratchpad"));
        venv(".virtualenvs/scratch", pyenv("3.0.1"));
        text(".virtualenvs/scratch/.project", home("code/scratchpad").toUtf8());
        venv("envs/tools", pyenv("3.6.15"));
        // pipx: its default place, and PIPX_HOME.
        venv(".local/share/pipx/venvs/black", mise("3.11.5"));
        venv("pipx-home/venvs/httpie", asdf("3.10.4"));
        // hatch nests by project; pdm names by project and path; uv's tools.
        venv(".local/share/hatch/env/virtual/reports/Hh12Jk34/default", pyenv("3.4.10"));
        text("code/dash/pyproject.toml", "[project]\nname = \"dash\"\n");
        venv(".local/share/pdm/venvs/" + pdmName(home("code/dash"), "3.2"), pyenv("3.2.6"));
        venv(".local/share/uv/tools/ruff", pyenv("3.1.5"));
        // A place no list names: only the volume walk sees it.
        venv("experiments/old-env", pyenv("3.3.7"));
        // Controls: an environment inside its base goes with it; one in the
        // Trash was thrown away.
        venv(".pyenv/versions/3.13.0/envs/inside", pyenv("3.13.0"));
        venv(".local/share/Trash/files/gone/.venv", pyenv("3.12.1"));

        // Java: jenv's 11 is SDKMAN's 11.0.24-tem. ~/code/jsvc is no project
        // by its markers, but its .java-version pins.
        text(".sdkman/bin/sdkman-init.sh", "sdk() { :; }\n");
        for (const char *v : {"java/11.0.24-tem", "java/17.0.12-tem"})
            version(QString(".sdkman/candidates/") + v);
        program(".jenv/bin/jenv");
        link(home(".sdkman/candidates/java/11.0.24-tem"), home(".jenv/versions/11"));
        link(home(".sdkman/candidates/java/17.0.12-tem"), home(".jenv/versions/17"));
        QDir().mkpath(home("code/jsvc/.git"));
        text("code/jsvc/pom.xml", "<project/>\n");
        text("code/jsvc/.java-version", "11\n");
        // node: a folder with a README and an .nvmrc; a version file deeper
        // than the project walk goes, and one in a folder it skips, pin nothing.
        text(".nvm/nvm.sh", "nvm() { :; }\n");
        for (const char *v : {"v20.11.0", "v18.20.4", "v16.20.2", "v14.21.3"})
            version(QString(".nvm/versions/node/") + v);
        text("code/notes/README.md", "# Notes\n");
        text("code/notes/.nvmrc", "20\n");
        text("code/a/b/c/d/.nvmrc", "16\n");
        text("code/web/node_modules/dep/.nvmrc", "14\n");
    }

    // Why a version is in use, in short, environments included: "default",
    // a pin's project (its folder's path for a folder that is no project),
    // "?" after one that could not be resolved, "env " and the environment.
    static QString evidence(const ToolInventoryEntry &entry, const InstalledRuntime &runtime)
    {
        QStringList reasons = uses(entry, runtime).split(',', Qt::SkipEmptyParts);
        for (const RuntimeEnvironment &environment : entry.useOf(runtime).environments)
            reasons.append("env " + environment.text());
        std::sort(reasons.begin(), reasons.end());
        return reasons.join(",");
    }

    struct Row {
        M manager;
        const char *version;
        QString uses;
        bool walkOnly = false; // found only by the volume walk
    };

    // Every row holds exactly its evidence, and a version in use may not go
    // to the Trash either; `walked`: the volume walk ran over the home.
    void checkRows(bool walked)
    {
        const Row rows[] = {
            // Environments, wherever they lie, each with its project where known.
            {M::pyenv, "3.8.18", "env ~/code/etl/.venv (etl)"},
            {M::pyenv, "3.9.19", "env ~/code/api/venv (api)"},
            {M::mise, "3.12.1", "env ~/code/web/direnv-python (web)"},
            {M::conda, "ml", "env ~/code/mlproj/env (mlproj)"},
            {M::pyenv, "3.10.13", "env ~/.cache/pypoetry/virtualenvs/svc-Ab3dE5fG-py3.10 (svc)"},
            {M::pyenv, "3.12.4", "env ~/poetry-envs/billing-x1_y2-Zq-py3.12 (billing)"},
            {M::pyenv, "3.5.10", "env ~/pcache/envs/ledger-QWERTYui-py3.5 (ledger)"},
            {M::pyenv, "3.7.16", "env ~/.local/share/virtualenvs/pipapp-Xy12Ab34 (pipapp)"},
            {M::asdf, "3.9.7", "env ~/.local/share/virtualenvs/oldapp-Qw12Er34 (its project ~/code/oldapp is gone)"},
            {M::pyenv, "3.0.1", "env ~/.virtualenvs/scratch (scratchpad)"},
            {M::pyenv, "3.6.15", "env ~/envs/tools"},
            {M::mise, "3.11.5", "env ~/.local/share/pipx/venvs/black"},
            {M::asdf, "3.10.4", "env ~/pipx-home/venvs/httpie"},
            {M::pyenv, "3.4.10", "env ~/.local/share/hatch/env/virtual/reports/Hh12Jk34/default (reports)"},
            {M::pyenv, "3.2.6", "env ~/.local/share/pdm/venvs/" + pdmName(home("code/dash"), "3.2") + " (dash)"},
            {M::pyenv, "3.1.5", "env ~/.local/share/uv/tools/ruff"},
            {M::pyenv, "3.3.7", "env ~/experiments/old-env", true},
            // Controls: nothing made from them, inside them only, or thrown away.
            {M::pyenv, "3.13.0", ""},
            {M::pyenv, "3.12.1", ""},
            {M::pyenv, "2.7.18", ""},
            {M::mise, "3.10.2", ""},
            {M::asdf, "3.8.12", ""},
            {M::conda, "old", ""},
            // Version files in folders no marker makes a project, named by path.
            {M::jenv, "11", "~/code/jsvc"},
            {M::sdkman, "11.0.24-tem", "~/code/jsvc?"},
            {M::nvm, "v20.11.0", "~/code/notes"},
            // Controls: no pin, deeper than the walk, in a folder it skips.
            {M::jenv, "17", ""},
            {M::sdkman, "17.0.12-tem", ""},
            {M::nvm, "v18.20.4", ""},
            {M::nvm, "v16.20.2", ""},
            {M::nvm, "v14.21.3", ""},
        };
        const ToolInventoryReport &report = service->toolInventory();
        for (const Row &row : rows) {
            SCOPED_TRACE(rawValue(row.manager).toStdString() + " " + row.version);
            const QString expected = walked || !row.walkOnly ? row.uses : QString();
            const auto entry = std::find_if(report.entries.begin(), report.entries.end(),
                                            [&](const ToolInventoryEntry &e) { return e.manager == row.manager; });
            ASSERT_NE(entry, report.entries.end());
            const auto runtime = std::find_if(entry->runtimes.begin(), entry->runtimes.end(),
                                              [&](const InstalledRuntime &r) { return r.version == row.version; });
            ASSERT_NE(runtime, entry->runtimes.end());
            EXPECT_EQ(evidence(*entry, *runtime), expected);
            EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({runtime->path}, report.entries).isEmpty(), expected.isEmpty());
        }
    }

    QString blockReason(const QString &path) const
    {
        const QList<PinnedToolchainRemovalBlock> blocks =
            PinnedToolchainRemovalBlock::blocks({path}, service->toolInventory().entries);
        return blocks.isEmpty() ? QString() : blocks.first().reason;
    }

    void scanTheHome(bool walked)
    {
        layOutEnvironments();
        if (walked) {
            SystemPaths::setLocation(SystemPaths::VolumeRoot, env.root());
            services.mapVolume = ScanPipelineServices::defaults().mapVolume;
        }
        ASSERT_TRUE(scanToEnd());
        ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();
    }
};
} // namespace

TEST_F(EvidenceInUseScanTest, EveryEnvironmentTheWalkMeetsAndEveryVersionFileHoldsItsVersion)
{
    const ScopedVariable poetry("POETRY_VIRTUALENVS_PATH", home("poetry-envs"));
    const ScopedVariable workon("WORKON_HOME", home("envs"));
    const ScopedVariable pipx("PIPX_HOME", home("pipx-home"));
    ASSERT_NO_FATAL_FAILURE(scanTheHome(true));
    checkRows(true);

    // The row says which environment holds the version, for which project,
    // and what to do first.
    EXPECT_EQ(blockReason(home(".pyenv/versions/3.8.18")),
              QString::fromUtf8("Blocked \u2014 python 3.8.18 is used by the environment ~/code/etl/.venv (etl). "
                                "Remove that environment first."));
    EXPECT_EQ(blockReason(home(".asdf/installs/python/3.9.7")),
              QString::fromUtf8("Blocked \u2014 python 3.9.7 is used by the environment "
                                "~/.local/share/virtualenvs/oldapp-Qw12Er34 (its project ~/code/oldapp is gone). "
                                "Remove that environment first."));
    EXPECT_EQ(blockReason(home(".jenv/versions/11")),
              QString::fromUtf8("Blocked \u2014 java 11 is still pinned by ~/code/jsvc. Change or remove those project "
                                "pins first (Version managers)."));
    // The projects stay what their markers make them.
    QStringList projects;
    for (const Project &project : service->projects())
        projects.append(project.name);
    projects.sort();
    EXPECT_EQ(projects, QStringList({"api", "dash", "etl", "mlproj", "pipapp", "web"}));
}

TEST_F(EvidenceInUseScanTest, WithoutTheWalkTheUsualPlacesAndTheirSettingsStillHold)
{
    const ScopedVariable poetry("POETRY_VIRTUALENVS_PATH", home("poetry-envs"));
    const ScopedVariable workon("WORKON_HOME", home("envs"));
    const ScopedVariable pipx("PIPX_HOME", home("pipx-home"));
    ASSERT_NO_FATAL_FAILURE(scanTheHome(false));
    checkRows(false);
}
