#include "PipelineTestSupport.h"

#include "model/ToolRemoval.h"
#include "platform/SystemPaths.h"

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
