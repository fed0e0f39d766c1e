/*
 * Builds a make-believe machine out of folders, files and links, runs the inventory over it and
 * compares the managers, runtimes, sizes, pins and status texts it reports. One fixture lays out a
 * machine with many managers and three projects and holds the matching expectations by hand, so
 * the disk layout and the expected lists have to change together. The other tests start from the
 * bare base fixture and create just the files their case needs. Data runs from disk through
 * detectManagers or detectConda and projectPins into buildReport, whose entries join the two and
 * decide which runtimes are in use and which removals are blocked.
 */
#include "ToolInventoryFixture.h"

#include "model/ToolRemoval.h"
#include "platform/BoundedFile.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "support/HostileFiles.h"

namespace {
using M = ToolManager;

// Everything the report must say about a machine with most managers and a
// few projects that pin them.
class MachineFixture : public ToolInventoryFixture {
protected:
    // Each entry created here has a counterpart in expectedDetection() or expectedPins(), or is
    // there to prove that it gets none. Adding a file inside a manager's folder also changes the
    // sizes, which the expectations measure from the same tree.
    void SetUp() override
    {
        // Must come first: everything below writes through the base fixture's path and file
        // helpers.
        ToolInventoryFixture::SetUp();
        // mise: two levels of installs; hidden entries and stray files are no runtimes.
        executable(home(".local/bin/mise"));
        runtimeFolder(home(".local/share/mise/installs/node/20.11.0"));
        runtimeFolder(home(".local/share/mise/installs/node/18.19.0"), 8192);
        runtimeFolder(home(".local/share/mise/installs/python/3.12.1"));
        folder(home(".local/share/mise/installs/node/.tmp-install"));
        file(home(".local/share/mise/installs/stray"));
        // No runtime, yet part of the data folder, whose expected size is taken over the whole of
        // ~/.local/share/mise.
        file(home(".local/share/mise/config.toml"));
        // asdf: its command under the Linux Homebrew prefix wins over /opt/homebrew.
        executable(brew("Cellar/asdf/0.14.0/bin/asdf"));
        // The expected command path is this link, bin/asdf, and not the Cellar file it leads to.
        link("../Cellar/asdf/0.14.0/bin/asdf", brew("bin/asdf"));
        executable(sys("opt/homebrew/bin/asdf"));
        runtimeFolder(home(".asdf/installs/ruby/3.3.0"));
        // nvm: no command, folders named with a "v".
        runtimeFolder(home(".nvm/versions/node/v18.19.0"));
        runtimeFolder(home(".nvm/versions/node/v20.11.0"), 12288);
        // A plain file among the version folders, so it must not turn up as a node version.
        file(home(".nvm/versions/node/notes.txt"));
        // Stands in for a command: with nvm.sh present nvm does not count as missing its program,
        // although its binary path stays empty.
        text(home(".nvm/nvm.sh"), "nvm() { :; }\n");
        // fnm: only its second data folder.
        runtimeFolder(home("Library/Application Support/fnm/node-versions/v20.11.0"));
        // pyenv
        executable(home(".pyenv/bin/pyenv"));
        // Versions must be ordered by number, newest first: 3.12.1, 3.10.2, 3.9.18. Sorting the
        // names as text in descending order would put 3.9.18 on top.
        runtimeFolder(home(".pyenv/versions/3.9.18"));
        runtimeFolder(home(".pyenv/versions/3.12.1"));
        runtimeFolder(home(".pyenv/versions/3.10.2"));
        // rbenv
        executable(home(".rbenv/bin/rbenv"));
        runtimeFolder(home(".rbenv/versions/3.2.2"));
        runtimeFolder(home(".rbenv/versions/3.3.0"));
        // rustup with its command in ~/.cargo
        executable(home(".cargo/bin/rustup"));
        runtimeFolder(home(".rustup/toolchains/stable-x86_64-unknown-linux-gnu"));
        runtimeFolder(home(".rustup/toolchains/1.75.0-x86_64-unknown-linux-gnu"));
        // SDKMAN: "current" links to the default, a name of that version.
        text(home(".sdkman/bin/sdkman-init.sh"), "sdk() { :; }\n");
        runtimeFolder(home(".sdkman/candidates/java/17.0.9-tem"));
        runtimeFolder(home(".sdkman/candidates/java/21.0.1-tem"));
        // The link must not add a third java; it only marks 21.0.1-tem as the default.
        link(home(".sdkman/candidates/java/21.0.1-tem"), home(".sdkman/candidates/java/current"));
        runtimeFolder(home(".sdkman/candidates/gradle/8.5"));
        // JDKs: the macOS folder, the Debian folder (links are aliases) and
        // Cellars under two prefixes.
        runtimeFolder(sys("Library/Java/JavaVirtualMachines/zulu-17.jdk"));
        // A real bin/java is what makes this folder a JDK, in contrast to openjdk-17 below, which
        // holds nothing but a link named src.zip.
        file(sys("usr/lib/jvm/java-17-openjdk-amd64/bin/java"));
        link("java-17-openjdk-amd64", sys("usr/lib/jvm/java-1.17.0-openjdk-amd64"));
        link("java-17-openjdk-amd64", sys("usr/lib/jvm/default-java"));
        // A folder of the JDK packages without a java of its own: no JDK.
        link("../java-17-openjdk-amd64/bin/java", sys("usr/lib/jvm/openjdk-17/src.zip"));
        file(sys("usr/lib/jvm/.java-17-openjdk-amd64.jinfo"));
        runtimeFolder(brew("Cellar/openjdk/21.0.1"));
        runtimeFolder(sys("opt/homebrew/Cellar/openjdk/17.0.2"));
        runtimeFolder(sys("usr/local/Cellar/openjdk@11/11.0.21"));
        // Sits in a Cellar like the openjdk formulas around it but is not expected in the result,
        // so a JDK there is recognised by its formula name and not by its place.
        runtimeFolder(sys("usr/local/Cellar/temurin-21/21.0.1"));
        // conda: a root with a named environment, a per-user environment and
        // an environment registered in environments.txt.
        executable(home("miniconda3/bin/conda"));
        // The conda-meta folder is the mark of an environment; without it a folder is not listed,
        // as notconda/envs/fake shows.
        file(home("miniconda3/conda-meta/history"));
        file(home("miniconda3/lib/libpython.so"), 8192);
        // Hidden content of the root is left out of the size of "base", which is the sum of
        // conda-meta, lib and bin.
        file(home("miniconda3/.hidden/x"));
        file(home("miniconda3/envs/ml/conda-meta/history"));
        folder(home("miniconda3/envs/.trash"));
        file(home(".conda/envs/web/conda-meta/history"));
        file(home("elsewhere/envs/tools/conda-meta/history"));
        file(home("notconda/envs/fake/payload")); // no conda-meta: not an environment
        // The home folder and its parent hold "conda-meta" too: still refused.
        file(home("conda-meta/history"));
        file(env.root() + "/conda-meta/history");
        // Mixes the line forms the reader has to cope with: a comment, Windows line ends, blank
        // lines, a trailing slash followed by spaces, a repeated environment and one that is gone.
        // The root and "ml" are already known from the disk, and "/", the home folder and its
        // parent are refused. Of all these lines, only the last adds something new, "tools".
        text(home(".conda/environments.txt"),
             "# conda environments:\r\n" + home("miniconda3").toUtf8() + "\r\n" + home("miniconda3/envs/ml/").toUtf8()
                 + "  \r\n" + home("miniconda3/envs/ml").toUtf8() + "\r\n" + home(".conda/envs/deleted").toUtf8()
                 + "\r\n/\r\n" + home().toUtf8() + "\r\n" + env.root().toUtf8() + "\r\n"
                 + home("notconda/envs/fake").toUtf8() + "\r\n\r\n   \r\n"
                 + home("elsewhere/envs/tools").toUtf8() + "\r\n");

        // Projects
        const QString web = home("code/web");
        text(web + "/mise.toml", "[tools]\nnode = \"20\"\n");
        // Two versions on one line become two pins for each reading manager, and "python" alone
        // becomes a pin without a version.
        text(web + "/.tool-versions", "nodejs 20.11.0 18.19.0\npython\n");
        text(web + "/.nvmrc", "v20\n");
        text(web + "/.node-version", "20.11.0");
        // An empty file still gives a pin, with an empty version rather than none; expectedPins()
        // keeps the two apart.
        text(web + "/.ruby-version", "");
        // The text after "#" is dropped and the second line is a pin of its own, so the versions
        // are 3.12 and 3.9.18.
        text(web + "/.python-version", "3.12 # the newest\n3.9.18\n"); // `pyenv local 3.12 3.9.18`
        // The quotes are not part of the name. When both spellings of the file exist, this one
        // counts and environment.yaml below gives no pin.
        text(web + "/environment.yml", "name: \"ml\"\n");
        text(web + "/environment.yaml", "name: other\n");
        // Takes precedence over the plain rust-toolchain file: the "nightly" written there must
        // not appear among the pins.
        text(web + "/rust-toolchain.toml", "[toolchain]\nchannel = \"1.75.0\"\n");
        text(web + "/rust-toolchain", "nightly\n");
        text(web + "/.sdkmanrc", "java=21.0.1-tem\n");
        text(web + "/.java-version", "17\n");
        executable(home("code/flutter/bin/flutter"));
        // Declares settings but no tool, which is reported as a single "(declared)" pin with an
        // empty version.
        text(home("code/flutter/.mise.toml"), "[settings]\nexperimental = true\n");
        // No line end after the version, and a capital in the folder name that lets the report
        // test check sorting regardless of case.
        text(home("code/Api/.nvmrc"), "18");
    }

    // The path doubles as the id, which is why pin() can pass the same path for both.
    static Project project(const QString &path)
    {
        Project p;
        p.id = p.rootPath = path;
        p.name = lastPathComponent(path);
        return p;
    }
    QList<Project> projects() const
    {
        return {project(home("code/web")), project(home("code/flutter")), project(home("code/Api"))};
    }

    // Builds the pin as the inventory should, including its id of project path, manager, file,
    // tool and version joined by "|", for example ".../code/Api|nvm|.nvmrc|node|18". A pin without
    // a version and one with an empty version get the same id, so only the version field tells
    // them apart.
    ProjectToolPin pin(const QString &projectName, M manager, const QString &evidence, const QString &tool,
                       std::optional<QString> version) const
    {
        // The flutter project is expected under the display name "Flutter SDK" although project()
        // names it after its folder, so the folder has to be mapped back here to get the path.
        const QString folder = projectName == "Flutter SDK" ? "flutter" : projectName;
        const QString path = home("code/" + folder);
        return ProjectToolPin{path + "|" + rawValue(manager) + "|" + evidence + "|" + tool + "|"
                                  + version.value_or(QString()),
                              manager, tool, version, evidence, path, projectName, path};
    }

    // The order is part of the expectation, since the lists are compared whole: project by
    // project, then file by file, then version by version, and for each version the managers that
    // read the file. For .tool-versions that means mise and asdf for 20.11.0 before mise and asdf
    // for 18.19.0.
    QList<ProjectToolPin> expectedPins() const
    {
        // An optional without a value means the file names the tool but no version; QString("")
        // below is a value that is empty. The two do not compare equal.
        const std::optional<QString> none;
        return {
            pin("web", M::mise, "mise.toml", "node", "20"),
            pin("web", M::mise, ".tool-versions", "nodejs", "20.11.0"),
            pin("web", M::asdf, ".tool-versions", "nodejs", "20.11.0"),
            pin("web", M::mise, ".tool-versions", "nodejs", "18.19.0"),
            pin("web", M::asdf, ".tool-versions", "nodejs", "18.19.0"),
            pin("web", M::mise, ".tool-versions", "python", none),
            pin("web", M::asdf, ".tool-versions", "python", none),
            pin("web", M::mise, ".ruby-version", "ruby", QString("")),
            pin("web", M::rbenv, ".ruby-version", "ruby", QString("")),
            pin("web", M::mise, ".nvmrc", "node", "v20"),
            pin("web", M::nvm, ".nvmrc", "node", "v20"),
            pin("web", M::fnm, ".nvmrc", "node", "v20"),
            pin("web", M::mise, ".node-version", "node", "20.11.0"),
            pin("web", M::fnm, ".node-version", "node", "20.11.0"),
            pin("web", M::mise, ".python-version", "python", "3.12"),
            pin("web", M::pyenv, ".python-version", "python", "3.12"),
            pin("web", M::mise, ".python-version", "python", "3.9.18"),
            pin("web", M::pyenv, ".python-version", "python", "3.9.18"),
            pin("web", M::conda, "environment.yml", "conda-env", "ml"),
            pin("web", M::rustup, "rust-toolchain.toml", "rust", "1.75.0"),
            pin("web", M::sdkman, ".sdkmanrc", "java", "21.0.1-tem"),
            pin("web", M::java, ".java-version", "java", "17"),
            pin("web", M::sdkman, ".java-version", "java", "17"),
            pin("Flutter SDK", M::mise, ".mise.toml", "(declared)", QString("")),
            pin("Api", M::mise, ".nvmrc", "node", "18"),
            pin("Api", M::nvm, ".nvmrc", "node", "18"),
            pin("Api", M::fnm, ".nvmrc", "node", "18"),
        };
    }

    // What detectManagers() should return for the tree from SetUp(). Paths and versions are
    // written out by hand, while sizes are measured on disk, so they do not depend on how many
    // blocks a file takes.
    QHash<M, ToolInventory::InstallInfo> expectedDetection() const
    {
        using Info = ToolInventory::InstallInfo;
        QHash<M, Info> expected;
        // Every manager gets an entry, since detection also reports those it does not find. The
        // inserts below replace the default for the ten that are set up; the rest must equal a
        // default Info.
        for (M m : allCases<M>())
            expected.insert(m, Info());
        const QString mise = home(".local/share/mise");
        // The fields are given by position: installed, command, data folder, data size, runtimes
        // and, where set, the missing program. Runtimes are grouped by tool name and run from
        // newest to oldest within a tool, so node 20.11.0 and 18.19.0 come before python.
        expected.insert(M::mise, Info{true, home(".local/bin/mise"), mise, under(mise),
                                 {runtime(M::mise, "node", "20.11.0", mise + "/installs/node/20.11.0"),
                                  runtime(M::mise, "node", "18.19.0", mise + "/installs/node/18.19.0"),
                                  runtime(M::mise, "python", "3.12.1", mise + "/installs/python/3.12.1")}});
        expected.insert(M::asdf, Info{true, brew("bin/asdf"), home(".asdf"), under(home(".asdf")),
                                 {runtime(M::asdf, "ruby", "3.3.0", home(".asdf/installs/ruby/3.3.0"))}});
        const QString nodes = home(".nvm/versions/node");
        expected.insert(M::nvm, Info{true, std::nullopt, home(".nvm"), under(home(".nvm")),
                                {runtime(M::nvm, "node", "v20.11.0", nodes + "/v20.11.0"),
                                 runtime(M::nvm, "node", "v18.19.0", nodes + "/v18.19.0")}});
        const QString fnm = home("Library/Application Support/fnm");
        // fnm's data without its program: left behind.
        expected.insert(M::fnm, Info{true, std::nullopt, fnm, under(fnm),
                                {runtime(M::fnm, "node", "v20.11.0", fnm + "/node-versions/v20.11.0")}, true});
        const QString pythons = home(".pyenv/versions");
        expected.insert(M::pyenv, Info{true, home(".pyenv/bin/pyenv"), home(".pyenv"), under(home(".pyenv")),
                                  {runtime(M::pyenv, "python", "3.12.1", pythons + "/3.12.1"),
                                   runtime(M::pyenv, "python", "3.10.2", pythons + "/3.10.2"),
                                   runtime(M::pyenv, "python", "3.9.18", pythons + "/3.9.18")}});
        const QString rubies = home(".rbenv/versions");
        expected.insert(M::rbenv, Info{true, home(".rbenv/bin/rbenv"), home(".rbenv"), under(home(".rbenv")),
                                       {runtime(M::rbenv, "ruby", "3.3.0", rubies + "/3.3.0"),
                                        runtime(M::rbenv, "ruby", "3.2.2", rubies + "/3.2.2")}});
        const QString toolchains = home(".rustup/toolchains");
        // The command comes from ~/.cargo/bin while the data folder is ~/.rustup, so the two are
        // looked up independently of each other.
        expected.insert(M::rustup, Info{true, home(".cargo/bin/rustup"), home(".rustup"), under(home(".rustup")),
                   {runtime(M::rustup, "rust", "stable-x86_64-unknown-linux-gnu",
                            toolchains + "/stable-x86_64-unknown-linux-gnu"),
                    runtime(M::rustup, "rust", "1.75.0-x86_64-unknown-linux-gnu",
                            toolchains + "/1.75.0-x86_64-unknown-linux-gnu")}});
        const QString candidates = home(".sdkman/candidates");
        // What "current" links to is SDKMAN's default java.
        InstalledRuntime java21 = runtime(M::sdkman, "java", "21.0.1-tem", candidates + "/java/21.0.1-tem");
        // The runtime helper is given no default flag, so it is set on a copy before the list is
        // put together.
        java21.isDefault = true;
        expected.insert(M::sdkman, Info{true, std::nullopt, home(".sdkman"), under(home(".sdkman")),
                                   {runtime(M::sdkman, "gradle", "8.5", candidates + "/gradle/8.5"), java21,
                                    runtime(M::sdkman, "java", "17.0.9-tem", candidates + "/java/17.0.9-tem")}});
        // JDKs keep the order of the places searched and are not sorted by version: the macOS
        // folder, the Debian folder, then the Cellars prefix by prefix, which leaves 17.0.2
        // between 21.0.1 and 11.0.21. Those in a Cellar carry the formula as tool name, the others
        // "jdk". The alias links, openjdk-17 and temurin-21 are absent on purpose.
        const QList<InstalledRuntime> jdks = {
            runtime(M::java, "jdk", "zulu-17.jdk", sys("Library/Java/JavaVirtualMachines/zulu-17.jdk")),
            runtime(M::java, "jdk", "java-17-openjdk-amd64", sys("usr/lib/jvm/java-17-openjdk-amd64")),
            runtime(M::java, "openjdk", "21.0.1", brew("Cellar/openjdk/21.0.1")),
            runtime(M::java, "openjdk", "17.0.2", sys("opt/homebrew/Cellar/openjdk/17.0.2")),
            runtime(M::java, "openjdk@11", "11.0.21", sys("usr/local/Cellar/openjdk@11/11.0.21")),
        };
        // JDKs lie in several folders with no common data folder, so their data size is the sum of
        // the runtimes, whereas the path shown is just the first folder.
        qint64 jdkBytes = 0;
        for (const InstalledRuntime &jdk : jdks)
            jdkBytes += jdk.size;
        expected.insert(M::java, Info{true, std::nullopt, sys("Library/Java/JavaVirtualMachines"), jdkBytes, jdks});
        // The root's own weight leaves out envs, because "ml" is counted as an environment of its
        // own and would otherwise enter the total twice.
        const qint64 base = under(home("miniconda3/conda-meta")) + under(home("miniconda3/lib"))
            + under(home("miniconda3/bin"));
        const qint64 ml = under(home("miniconda3/envs/ml")), web = under(home(".conda/envs/web")),
                     tools = under(home("elsewhere/envs/tools"));
        // The total also covers environments outside the root: "web" under ~/.conda and "tools"
        // from the registry. "base" comes first and the named ones follow by name.
        expected.insert(M::conda, Info{true, home("miniconda3/bin/conda"), home("miniconda3"), base + ml + web + tools,
                                  {environment("base", home("miniconda3"), base),
                                   environment("ml", home("miniconda3/envs/ml"), ml),
                                   environment("tools", home("elsewhere/envs/tools"), tools),
                                   environment("web", home(".conda/envs/web"), web)}});
        return expected;
    }

    // The pins as read, before the report resolves what each holds.
    static QList<ProjectToolPin> asRead(QList<ProjectToolPin> pins)
    {
        // The list is a copy, so clearing the fields in place leaves the caller's report as it
        // was. projectPins() leaves both fields at their defaults and buildReport() fills them in,
        // so without this step report pins would not equal the handwritten ones.
        for (ProjectToolPin &pin : pins) {
            pin.heldRuntimeIds.reset();
            pin.unresolved = false;
        }
        return pins;
    }
    static ToolInventoryEntry asRead(ToolInventoryEntry entry)
    {
        entry.pins = asRead(entry.pins);
        return entry;
    }

    // Takes all but the pins from expectedDetection(), so when detection itself is wrong both this
    // expectation and the detection test fail; look at the detection test first.
    ToolInventoryEntry entry(M manager, const QList<ProjectToolPin> &pins) const
    {
        const ToolInventory::InstallInfo info = expectedDetection().value(manager);
        return ToolInventoryEntry{rawValue(manager), manager, info.isInstalled, info.binaryPath, info.dataPath,
                                  info.dataSize, pins, info.runtimes, info.programMissing};
    }
};
} // namespace

TEST_F(MachineFixture, DetectsEveryManagerWithItsRuntimesAndSizes)
{
    const QHash<M, ToolInventory::InstallInfo> detected = ToolInventory::detectManagers();
    const QHash<M, ToolInventory::InstallInfo> expected = expectedDetection();
    // The count matters because value() returns a default Info for a missing key, which would pass
    // for a manager that is not installed.
    EXPECT_EQ(detected.size(), 13);
    for (M m : allCases<M>())
        EXPECT_EQ(detected.value(m), expected.value(m)) << rawValue(m).toStdString();
}

// A scan hands the inventory the folder sizes its walk measured: a runtime or
// data folder found there is not walked again, the others still are.
TEST_F(MachineFixture, SizesComeFromTheScansWalkWhereItMeasuredThem)
{
    // Returns an empty entry when pyenv is not listed, which the checks on walked below turn into
    // a clear failure.
    const auto pyenvOf = [](const ToolInventoryReport &report) {
        for (const ToolInventoryEntry &entry : report.entries)
            if (entry.manager == M::pyenv)
                return entry;
        return ToolInventoryEntry{};
    };
    const ToolInventoryEntry walked = pyenvOf(ToolInventory::buildReport({}));
    // Guards first() and makes sure at least one runtime is left without a measured size, so that
    // the loop further down has something to check.
    ASSERT_GE(walked.runtimes.size(), 2);
    ASSERT_TRUE(walked.dataPath);
    const QString runtime = walked.runtimes.first().path;
    // Folder sizes are looked up by the native bytes of the standardized path. A key built in
    // another way would miss, and the folder would simply be walked again.
    const auto key = [](const QString &path) { return NativeName::bytes(standardizePath(path)).toStdString(); };
    // Sizes that no walk of these small folders would produce, so their presence proves that they
    // were taken over. The runtime lies inside the data folder, yet each is answered by its own
    // key and neither is derived from the other.
    const MeasuredFolders measured({{key(runtime), 7'777'777}, {key(*walked.dataPath), 99'999'999}});

    const ToolInventoryEntry taken = pyenvOf(ToolInventory::buildReport({}, CancelToken::never(), measured));
    ASSERT_EQ(taken.runtimes.size(), walked.runtimes.size());
    EXPECT_EQ(taken.runtimes.first().size, 7'777'777);
    EXPECT_EQ(taken.dataSize, 99'999'999);
    // The runtimes without a measurement must still show the size found by walking them.
    for (qsizetype i = 1; i < walked.runtimes.size(); ++i)
        EXPECT_EQ(taken.runtimes.at(i).size, walked.runtimes.at(i).size) << walked.runtimes.at(i).path.toStdString();
    // Outside the scan nothing is taken over: the next report walks again.
    EXPECT_EQ(pyenvOf(ToolInventory::buildReport({})), walked);
}

TEST_F(MachineFixture, ReadsEveryVersionFileIntoPins)
{
    // Where several managers read a file, only the installed ones get a pin. jenv is missing from
    // this set, so .java-version leads to pins for java and sdkman alone.
    const QSet<M> installed = {M::mise,  M::asdf,   M::nvm,    M::fnm, M::pyenv,
                                 M::rbenv, M::conda, M::rustup, M::sdkman, M::java};
    QList<ProjectToolPin> pins;
    for (const Project &p : projects())
        pins += ToolInventory::projectPins(p, installed);
    EXPECT_EQ(pins, expectedPins());
}

TEST_F(MachineFixture, ReportListsPinnedAndInstalledManagersInOrder)
{
    const ToolInventoryReport report = ToolInventory::buildReport(projects());
    // The report has filled in what each pin holds, so that is cleared before comparing; the order
    // must be the same as from projectPins().
    EXPECT_EQ(asRead(report.pins), expectedPins());

    // An entry lists its pins by project name, while expectedPins() follows the order of the
    // projects. The sort has to be stable because pins of one project compare equal and must keep
    // the order of their files.
    const auto pinsOf = [this](M manager) {
        QList<ProjectToolPin> pins;
        for (const ProjectToolPin &p : expectedPins())
            if (p.manager == manager)
                pins.append(p);
        // By project name ignoring case: Api, Flutter SDK, web.
        std::stable_sort(pins.begin(), pins.end(), [](const ProjectToolPin &a, const ProjectToolPin &b) {
            // Lower case on both sides puts "Api" and "Flutter SDK" before "web" whatever their
            // capitals.
            return a.projectName.toLower() < b.projectName.toLower();
        });
        return pins;
    };
    // Every listed manager is installed and pinned: one group, by display name.
    const QList<ToolInventoryEntry> expected
        = {entry(M::java, pinsOf(M::java)),   entry(M::sdkman, pinsOf(M::sdkman)), entry(M::asdf, pinsOf(M::asdf)),
           entry(M::conda, pinsOf(M::conda)), entry(M::fnm, pinsOf(M::fnm)),       entry(M::mise, pinsOf(M::mise)),
           entry(M::nvm, pinsOf(M::nvm)),     entry(M::pyenv, pinsOf(M::pyenv)),   entry(M::rbenv, pinsOf(M::rbenv)),
           entry(M::rustup, pinsOf(M::rustup))};
    // Stops the test here when the counts differ, since the loop and the fixed index 5 below rely
    // on the length.
    ASSERT_EQ(report.entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(asRead(report.entries.at(i)), expected.at(i)) << i << " " << expected.at(i).id.toStdString();
    // Index 5 is mise. It has eleven pins, nine of them from "web", but the status counts
    // projects, so it says three.
    EXPECT_EQ(report.entries.at(5).pins.first().projectName, "Api");
    EXPECT_EQ(report.entries.at(5).statusText(), "In use by 3 projects");

    // Without projects: installed managers without pins, then conda with its
    // named environments last.
    QStringList ids, statuses;
    // Looping over the member of the returned report keeps that temporary alive until the loop
    // ends.
    for (const ToolInventoryEntry &e : ToolInventory::buildReport({}).entries) {
        ids.append(e.id);
        statuses.append(e.statusText());
    }
    EXPECT_EQ(ids, QStringList({"java", "sdkman", "asdf", "fnm", "mise", "nvm", "pyenv", "rbenv", "rustup", "conda"}));
    // The three are ml, tools and web; "base" does not count as a named environment.
    EXPECT_EQ(statuses.last(), QString::fromUtf8("Installed \u2014 3 named envs (no project environment.yml)"));
}

// Runs on the bare fixture, so the first part sees an empty machine, and the later parts add one
// project file and then one folder.
TEST_F(ToolInventoryFixture, NothingInstalled)
{
    const auto detected = ToolInventory::detectManagers();
    ASSERT_EQ(detected.size(), 13);
    for (const ToolInventory::InstallInfo &info : detected)
        EXPECT_EQ(info, ToolInventory::InstallInfo());
    // A manager that is neither installed nor pinned gets no entry, so the report as a whole is
    // empty.
    EXPECT_EQ(ToolInventory::buildReport({}), ToolInventoryReport());

    // A project's .nvmrc on such a machine: three managers needed, none installed.
    text(home("w/site/.nvmrc"), "20\n");
    Project site;
    site.id = site.rootPath = home("w/site");
    site.name = "site";
    const ToolInventoryReport report = ToolInventory::buildReport({site});
    QStringList ids;
    // With no reader of .nvmrc installed, the pin is given to each manager that could satisfy it,
    // so a single file leads to three entries with one pin each.
    for (const ToolInventoryEntry &e : report.entries) {
        ids.append(e.id);
        EXPECT_EQ(e.statusText(), QString::fromUtf8("Needed \u2014 not installed"));
        EXPECT_EQ(e.pins.size(), 1);
    }
    EXPECT_EQ(ids, QStringList({"fnm", "mise", "nvm"}));

    // With nvm alone installed, the pin goes to nvm only.
    folder(home(".nvm"));
    // The empty folder is enough for nvm to count as installed, and then fnm and mise drop out. It
    // contains no version for "20", hence the missing runtime in the status.
    const ToolInventoryReport withNvm = ToolInventory::buildReport({site});
    ASSERT_EQ(withNvm.entries.size(), 1);
    EXPECT_EQ(withNvm.entries.at(0).id, "nvm");
    EXPECT_EQ(withNvm.entries.at(0).statusText(), QString::fromUtf8("Pinned by 1 project \u2014 runtime missing"));
}

TEST_F(ToolInventoryFixture, CondaRegistryLinesAreCheckedBeforeTheyCount)
{
    // Only micromamba: installed, nothing else.
    executable(home(".local/bin/micromamba"));
    // A command without any root leaves the data path unset and the size at 0.
    EXPECT_EQ(ToolInventory::detectConda(home()),
              (ToolInventory::InstallInfo{true, home(".local/bin/micromamba"), std::nullopt, 0, {}}));

    // A registry naming only "/", the home folder, an ancestor and a folder
    // without conda-meta adds nothing, whatever those folders hold.
    file(home("conda-meta/history"));
    file(env.root() + "/conda-meta/history");
    file(home("Documents/report.pdf"));
    folder(home("plain"));
    // The home folder is written with a trailing slash and its parent as "..", so paths have to be
    // normalized before they are compared with the refused ones. Relative paths and "~" are not
    // resolved to anything.
    text(home(".conda/environments.txt"), "/\n" + home().toUtf8() + "/\n" + home("..").toUtf8() + "\n"
                                              + home("plain").toUtf8() + "\nrelative/env\n~\n");
    EXPECT_EQ(ToolInventory::detectConda(home()).runtimes, QList<InstalledRuntime>());

    // A root from the registry that is also a candidate root is listed once;
    // a root whose only content is "envs" weighs nothing itself.
    file(sys("opt/miniconda3/envs/ml/conda-meta/history"));
    file(sys("opt/miniconda3/envs/ml/lib/x"), 8192);
    // An empty conda-meta folder suffices to make this a root, which keeps the weight of "base" at
    // exactly 0.
    folder(sys("opt/miniconda3/conda-meta"));
    text(home(".conda/environments.txt"),
         sys("opt/miniconda3").toUtf8() + "\n" + sys("opt/miniconda3/envs/ml").toUtf8() + "\n");
    // The root is found as a candidate and through the registry, and "ml" through both the root's
    // envs folder and the registry, yet each must appear once.
    const ToolInventory::InstallInfo info = ToolInventory::detectConda(home());
    const qint64 ml = under(sys("opt/miniconda3/envs/ml"));
    EXPECT_EQ(info.runtimes, (QList<InstalledRuntime>{environment("base", sys("opt/miniconda3"), 0),
                                                       environment("ml", sys("opt/miniconda3/envs/ml"), ml)}));
    EXPECT_EQ(info.dataPath, sys("opt/miniconda3"));
    // With "base" at 0 the total is that of "ml" alone; a second count of the environment would
    // double it.
    EXPECT_EQ(info.dataSize, ml);
    // This root has no bin/conda, so micromamba stays the command.
    EXPECT_EQ(info.binaryPath, home(".local/bin/micromamba"));
}

TEST_F(ToolInventoryFixture, UnreadableAndOddVersionFiles)
{
    const QString root = home("w/odd");
    Project odd;
    odd.id = odd.rootPath = root;
    odd.name = "odd";
    // Not UTF-8, a folder where a file belongs, and what must never block or
    // fill memory: a pipe, a link to an endless device, a huge file.
    text(root + "/mise.toml", "[tools]\nnode = \"\xff\xfe\"\n");
    // Gives no pin at all, unlike the pipe, the device link and the oversized file, each of which
    // is reported as a pin without a version.
    folder(root + "/.tool-versions");
    placeHostileFile(HostileFile::pipe, root + "/.nvmrc", 0);
    placeHostileFile(HostileFile::linkToEndlessDevice, root + "/.node-version", 0);
    // One byte above the limit for settings files, the smallest size that has to be refused.
    placeHostileFile(HostileFile::oversized, root + "/.python-version", BoundedFile::kToolSettings.bytes + 1);
    text(root + "/environment.yml", "channels: []\n");
    text(root + "/rust-toolchain", "  stable  \n");
    text(root + "/.ruby-version", "3.3.0\n3.2.0\n");
    // A version file linked to a shared one is read through the link.
    text(home("w/shared-java-version"), "21\n");
    link(home("w/shared-java-version"), root + "/.java-version");

    QStringList seen;
    // Only mise counts as installed, so .ruby-version is not given to rbenv. That choice is made
    // file by file: none of the readers of .java-version is installed, so jenv, java and sdkman
    // each get a pin, and conda and rustup get theirs as well.
    for (const ProjectToolPin &p : ToolInventory::projectPins(odd, {M::mise}))
        seen.append(rawValue(p.manager) + " " + p.evidence + " " + p.toolName + " "
                    + p.version.value_or("(none)"));
    EXPECT_EQ(seen, QStringList({"mise mise.toml (declared) (none)", "mise .ruby-version ruby 3.3.0",
                                 "mise .ruby-version ruby 3.2.0",
                                 "mise .nvmrc node (none)", "mise .node-version node (none)",
                                 "mise .python-version python (none)", "conda environment.yml conda-env (none)",
                                 "rustup rust-toolchain rust stable", "jenv .java-version java 21",
                                 "java .java-version java 21", "sdkman .java-version java 21"}));
}

TEST_F(ToolInventoryFixture, ALinkedToolOrVersionFolderIsListedAtMostAsTheLinkItself)
{
    // What lies outside every tool's folder, reached only through links.
    runtimeFolder(home("outside/go/1.22.0"), 8192);
    runtimeFolder(home("outside/python/3.11.4"), 8192);
    runtimeFolder(home("outside/jdk/17.0.9"), 8192);
    // mise: a tool folder that is a link (two levels: its versions would be runtimes).
    executable(home(".local/bin/mise"));
    // A real folder beside the linked one, showing that the link is skipped without losing its
    // neighbours.
    runtimeFolder(home(".local/share/mise/installs/node/20.11.0"));
    link(home("outside/go"), home(".local/share/mise/installs/go"));
    // pyenv: a version that is a link stays one runtime, not measured through.
    runtimeFolder(home(".pyenv/versions/3.12.1"));
    // Here the link is itself the version, so it is listed under its own name but with size 0. The
    // links for mise, rbenv and the Cellar lie one level higher and must not be opened to find
    // versions.
    link(home("outside/python/3.11.4"), home(".pyenv/versions/3.11.4"));
    // rbenv: the versions folder itself a link.
    folder(home(".rbenv/bin"));
    link(home("outside/python"), home(".rbenv/versions"));
    // A JDK formula folder in a Cellar that is a link.
    link(home("outside/jdk"), brew("Cellar/openjdk@17"));

    const QHash<M, ToolInventory::InstallInfo> detected = ToolInventory::detectManagers();
    for (const ToolInventory::InstallInfo &info : detected) {
        for (const InstalledRuntime &runtime : info.runtimes) {
            SCOPED_TRACE(runtime.path.toStdString());
            // isSymLink() looks at the entry itself, whereas canonicalFilePath() resolves links in
            // the parent folders too. That way a runtime reached through a linked parent is caught
            // even though it looks like an ordinary folder.
            const QFileInfo entry(runtime.path);
            if (entry.isSymLink())
                EXPECT_EQ(runtime.size, 0);
            else
                EXPECT_FALSE(entry.canonicalFilePath().startsWith(home("outside/")));
        }
    }
    EXPECT_EQ(detected.value(M::mise).runtimes,
              QList<InstalledRuntime>{runtime(M::mise, "node", "20.11.0", home(".local/share/mise/installs/node/20.11.0"))});
    EXPECT_TRUE(detected.value(M::rbenv).runtimes.isEmpty());
    EXPECT_TRUE(detected.value(M::java).runtimes.isEmpty());
    QStringList pyenv;
    for (const InstalledRuntime &r : detected.value(M::pyenv).runtimes)
        pyenv.append(r.version);
    // Sorted because only the set of versions matters here, not where the link falls among them.
    pyenv.sort();
    EXPECT_EQ(pyenv, QStringList({"3.11.4", "3.12.1"}));
}

TEST_F(ToolInventoryFixture, EachManagerReadsItsOwnGlobalDefault)
{
    // The versions each manager uses where no project says otherwise, as its
    // own files name them; the programs are deliberately not on PATH.
    executable(home(".pyenv/bin/pyenv"));
    runtimeFolder(home(".pyenv/versions/3.11.7"));
    runtimeFolder(home(".pyenv/versions/3.12.1"));
    // Names the older of the two installed versions, so choosing the newest would fail the test.
    text(home(".pyenv/version"), "3.11.7\n");
    executable(home(".cargo/bin/rustup"));
    runtimeFolder(home(".rustup/toolchains/stable-x86_64-unknown-linux-gnu"));
    runtimeFolder(home(".rustup/toolchains/nightly-x86_64-unknown-linux-gnu"));
    text(home(".rustup/settings.toml"), "version = \"12\"\nprofile = \"default\"\n"
                                        "default_toolchain = \"stable-x86_64-unknown-linux-gnu\"\n\n[overrides]\n");
    // nvm: "lts/*" leads through two aliases to "iron", a major version.
    text(home(".nvm/nvm.sh"), "nvm() { :; }\n");
    // Both 20.9.0 and 20.11.0 fit "v20". The higher number has to win, giving v20.11.0; compared
    // as text, 20.9.0 would come out ahead.
    runtimeFolder(home(".nvm/versions/node/v20.9.0"));
    runtimeFolder(home(".nvm/versions/node/v20.11.0"));
    runtimeFolder(home(".nvm/versions/node/v18.19.0"));
    text(home(".nvm/alias/default"), "lts/*\n");
    // The file name really contains an asterisk, so the alias has to be opened as a literal path
    // and not treated as a pattern.
    text(home(".nvm/alias/lts/*"), "lts/iron\n");
    text(home(".nvm/alias/lts/iron"), "v20\n");
    // SDKMAN: "current" links to the default of each candidate.
    text(home(".sdkman/bin/sdkman-init.sh"), "sdk() { :; }\n");
    runtimeFolder(home(".sdkman/candidates/java/17.0.9-tem"));
    runtimeFolder(home(".sdkman/candidates/java/21.0.1-tem"));
    // Points to 17.0.9-tem although 21.0.1-tem is newer. gradle has no "current" link, so none of
    // its versions is a default.
    link(home(".sdkman/candidates/java/17.0.9-tem"), home(".sdkman/candidates/java/current"));
    runtimeFolder(home(".sdkman/candidates/gradle/8.5"));
    // asdf: the home's .tool-versions; a version it names but lacks marks nothing.
    text(home(".asdf/asdf.sh"), "asdf() { :; }\n");
    runtimeFolder(home(".asdf/installs/nodejs/20.11.0"));
    runtimeFolder(home(".asdf/installs/ruby/3.3.0"));
    // ruby 3.2.2 is not installed, and the 3.3.0 that is must not be marked in its place.
    text(home(".tool-versions"), "# global\nnodejs 20.11.0\nruby 3.2.2\n");
    // rbenv: "system" is no runtime of its own.
    executable(home(".rbenv/bin/rbenv"));
    runtimeFolder(home(".rbenv/versions/3.3.0"));
    text(home(".rbenv/version"), "system\n");

    QStringList defaults;
    for (const ToolInventory::InstallInfo &info : ToolInventory::detectManagers()) {
        // Holds for each manager set up here because all have a command or an init script, and for
        // the undetected ones because the flag is false by default.
        EXPECT_FALSE(info.programMissing);
        for (const InstalledRuntime &r : info.runtimes)
            if (r.isDefault)
                defaults.append(rawValue(r.manager) + " " + r.toolName + " " + r.version);
    }
    // The managers come out of a hash in no fixed order.
    defaults.sort();
    EXPECT_EQ(defaults, QStringList({"asdf nodejs 20.11.0", "nvm node v20.11.0", "pyenv python 3.11.7",
                                     "rustup rust stable-x86_64-unknown-linux-gnu", "sdkman java 17.0.9-tem"}));
}

// A data folder alone still makes a manager count as installed; the missing program is recorded
// separately and turns its entry into a leftover.
TEST_F(ToolInventoryFixture, AManagerFoundByItsDataFolderAloneHasNoProgram)
{
    // nvm without nvm.sh, pyenv without its command, rustup's toolchains
    // without ~/.cargo/bin/rustup: data left behind.
    runtimeFolder(home(".nvm/versions/node/v20.11.0"));
    runtimeFolder(home(".pyenv/versions/3.12.1"));
    runtimeFolder(home(".rustup/toolchains/stable-x86_64-unknown-linux-gnu"));
    // rbenv installed by the distribution, its data in the home folder.
    executable(sys("usr/bin/rbenv"));
    runtimeFolder(home(".rbenv/versions/3.3.0"));
    const auto detected = ToolInventory::detectManagers();
    for (M m : {M::nvm, M::pyenv, M::rustup}) {
        EXPECT_TRUE(detected.value(m).isInstalled) << rawValue(m).toStdString();
        EXPECT_TRUE(detected.value(m).programMissing) << rawValue(m).toStdString();
    }
    // rbenv differs from the others only by the command in /usr/bin, so commands outside the home
    // folder have to be found as well.
    EXPECT_FALSE(detected.value(M::rbenv).programMissing);

    const ToolInventoryReport report = ToolInventory::buildReport({});
    for (const ToolInventoryEntry &entry : report.entries) {
        // No project is passed in, so nothing pins these managers, and the missing program alone
        // separates the leftovers from rbenv.
        EXPECT_EQ(entry.isLeftover(), entry.manager != M::rbenv) << entry.id.toStdString();
        if (entry.manager == M::pyenv) {
            EXPECT_EQ(entry.statusText(), QString::fromUtf8("Leftover \u2014 program not found, no project needs it"));
        }
    }
}

// Every version a version file names is in use: each line of a
// ".python-version" (`pyenv local 3.10.13 3.9.18`), each version after a
// tool's name in ".tool-versions", each word of the others.
TEST_F(ToolInventoryFixture, EveryVersionAFileNamesIsAPinOfItsOwn)
{
    executable(home(".pyenv/bin/pyenv"));
    // 3.11.7 is installed but named nowhere, the control that must end up not in use.
    for (const char *version : {"3.9.18", "3.10.13", "3.11.7"})
        runtimeFolder(home(QString(".pyenv/versions/") + version));
    text(home("code/web/.python-version"), "3.10.13\n3.9.18\n");
    text(home("code/web/.tool-versions"), "nodejs 20.11.0 18.19.0 # fallbacks\n\n# comment\npython 3.12.1\n");
    text(home("code/web/.nvmrc"), "  v20.11.0  \r\n");
    Project web;
    web.id = web.rootPath = home("code/web");
    web.name = "web";

    QStringList seen;
    // mise reads these files too, but it is not among the installed managers, so it gets no pins.
    for (const ProjectToolPin &p : ToolInventory::projectPins(web, {M::pyenv, M::asdf, M::nvm}))
        seen.append(rawValue(p.manager) + " " + p.evidence + " " + p.displayLabel());
    EXPECT_EQ(seen, QStringList({"asdf .tool-versions nodejs 20.11.0", "asdf .tool-versions nodejs 18.19.0",
                                 "asdf .tool-versions python 3.12.1", "nvm .nvmrc node v20.11.0",
                                 "pyenv .python-version python 3.10.13", "pyenv .python-version python 3.9.18"}));

    const ToolInventoryReport report = ToolInventory::buildReport({web});
    for (const ToolInventoryEntry &entry : report.entries) {
        if (entry.manager != M::pyenv)
            continue;
        QStringList inUse;
        for (const InstalledRuntime &runtime : entry.runtimes)
            if (entry.isRuntimeInUse(runtime))
                inUse.append(runtime.version);
        // The order is that of the runtimes, newest first, and not that of the file.
        EXPECT_EQ(inUse, QStringList({"3.10.13", "3.9.18"}));
        // Asks for the version on the file's second line, which would go unprotected if only the
        // first line counted.
        EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({home(".pyenv/versions/3.9.18")}, report.entries).size(), 1);
    }
}

// `rustup override set nightly` in a folder pins nightly there, like a
// rust-toolchain file: the folder rustup's settings name is the pin's project.
TEST_F(ToolInventoryFixture, ARustupOverrideIsAPinOfTheFolderItNames)
{
    executable(home(".cargo/bin/rustup"));
    for (const char *toolchain : {"stable-x86_64-unknown-linux-gnu", "nightly-x86_64-unknown-linux-gnu",
                                  "1.75.0-x86_64-unknown-linux-gnu", "beta-x86_64-unknown-linux-gnu"})
        runtimeFolder(home(QString(".rustup/toolchains/") + toolchain));
    folder(home("code/api"));
    folder(home("code/odd \"name\""));
    folder(home("scratch"));
    // The keys cover an ordinary path, a quoted one with escaped quotes and a single-quoted one.
    // "gone" names a folder that does not exist and gives no pin. The entry under [other] repeats
    // a known path to show that reading stops at the end of the [overrides] table.
    text(home(".rustup/settings.toml"),
         "version = \"12\"\ndefault_toolchain = \"stable-x86_64-unknown-linux-gnu\"\nprofile = \"default\"\n\n"
         "[overrides]\n\"" + home("code/api").toUtf8() + "\" = \"nightly-x86_64-unknown-linux-gnu\"\n"
         "\"" + home("code/odd \\\"name\\\"").toUtf8() + "\" = \"1.75.0\"\n"
         "'" + home("scratch").toUtf8() + "' = 'nightly'\n"
         "\"" + home("gone").toUtf8() + "\" = \"beta-x86_64-unknown-linux-gnu\"\n\n"
         "[other]\n\"" + home("code/api").toUtf8() + "\" = \"beta\"\n");
    Project api;
    api.id = api.rootPath = home("code/api");
    api.name = "api-service"; // a project's own name wins over its folder's

    EXPECT_EQ(RustupSettings::overrides("[overrides]\n\"/a \\u00e9\" = \"x\"\nbare-key = \"y\"\n"),
              (QList<std::pair<QString, QString>>{{QString::fromUtf8("/a \u00e9"), "x"}, {"bare-key", "y"}}));

    // Only api is passed as a project. The other two pins are added for the folders the settings
    // name and carry the folder names as project names.
    const ToolInventoryReport report = ToolInventory::buildReport({api});
    QStringList pins;
    for (const ProjectToolPin &pin : report.pins)
        pins.append(pin.projectName + ": " + pin.displayLabel() + " (" + pin.evidence + ") " + pin.projectPath);
    EXPECT_EQ(pins, QStringList({"api-service: rust nightly-x86_64-unknown-linux-gnu (rustup override) "
                                     + home("code/api"),
                                 "odd \"name\": rust 1.75.0 (rustup override) " + home("code/odd \"name\""),
                                 "scratch: rust nightly (rustup override) " + home("scratch")}));
    ASSERT_EQ(report.entries.size(), 1);
    const ToolInventoryEntry &rustup = report.entries.first();
    QStringList inUse;
    for (const InstalledRuntime &runtime : rustup.runtimes)
        if (rustup.isRuntimeInUse(runtime))
            inUse.append(runtime.version);
    inUse.sort();
    // 1.75.0 and nightly are matched from the short names in the overrides to the full toolchain
    // names. stable has no pin but is the default toolchain, which also counts as in use. beta is
    // left out, as it is named only for the missing folder and in the other table.
    EXPECT_EQ(inUse, QStringList({"1.75.0-x86_64-unknown-linux-gnu", "nightly-x86_64-unknown-linux-gnu",
                                  "stable-x86_64-unknown-linux-gnu"}));
    const QList<PinnedToolchainRemovalBlock> blocks
        = PinnedToolchainRemovalBlock::blocks({home(".rustup/toolchains/nightly-x86_64-unknown-linux-gnu")},
                                              report.entries);
    // Two projects hold the same toolchain, one by its full name and one as "nightly", but one
    // path gives one block that names both.
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.first().reason,
              QString::fromUtf8("Blocked \u2014 rust nightly-x86_64-unknown-linux-gnu is still pinned by api-service, "
                                "scratch. Change or remove those project pins first (Version managers)."));
}

// The system's "java" leads through the alternatives' links to one JDK: that
// one is the global default. The links are absolute, as on the real system,
// and are followed inside the re-rooted one.
TEST_F(ToolInventoryFixture, TheJdkBehindTheSystemsJavaIsTheGlobalDefault)
{
    runtimeFolder(sys("usr/lib/jvm/java-17-openjdk-amd64"));
    file(sys("usr/lib/jvm/java-17-openjdk-amd64/bin/java"));
    // Has just a bin/java, which is enough for it to be listed as a JDK.
    file(sys("usr/lib/jvm/java-21-openjdk-amd64/bin/java"));
    // Detects again on each call, so every check sees the links as they are at that moment.
    const auto defaults = [] {
        QStringList found;
        // value() returns a copy, so the runtimes stay valid through the loop although the hash is
        // a temporary.
        for (const InstalledRuntime &r : ToolInventory::detectManagers().value(M::java).runtimes)
            if (r.isDefault)
                found.append(r.version);
        return found;
    };
    EXPECT_TRUE(defaults().isEmpty()); // no /usr/bin/java

    // The chain runs from usr/bin/java to etc/alternatives/java and on to bin/java in the java-21
    // folder, whose name becomes the default.
    link("/etc/alternatives/java", sys("usr/bin/java"));
    link("/usr/lib/jvm/java-21-openjdk-amd64/bin/java", sys("etc/alternatives/java"));
    EXPECT_EQ(defaults(), QStringList({"java-21-openjdk-amd64"}));

    // Through a relative link and an alias folder of the JDK's.
    QFile::remove(sys("etc/alternatives/java"));
    link("java-17-openjdk-amd64", sys("usr/lib/jvm/java-1.17.0-openjdk-amd64"));
    // Read from etc/alternatives, "../.." leads to the root, "." drops out, and java-1.17.0 is
    // itself a link to java-17, so the real folder is reported and not the alias. The target need
    // not be bin/java: lying inside the JDK's folder is enough.
    link("../../usr/lib/jvm/./java-1.17.0-openjdk-amd64/payload", sys("etc/alternatives/java"));
    EXPECT_EQ(defaults(), QStringList({"java-17-openjdk-amd64"}));

    // A loop, or a link out of the JDKs, names no default.
    QFile::remove(sys("etc/alternatives/java"));
    // Now usr/bin/java and etc/alternatives/java point at each other, so following them has to end
    // by itself and yield nothing.
    link("/usr/bin/java", sys("etc/alternatives/java"));
    EXPECT_TRUE(defaults().isEmpty());
}

// A version file that could not be read, or that names a tool without a
// version, could mean any version of it; one read that names none holds none.
TEST_F(ToolInventoryFixture, AFileThatNamesNoVersionHoldsWhatItCouldMean)
{
    // Several managers are installed with one to three runtimes each, so a case shows both what
    // its file holds and what it leaves free.
    executable(home("miniconda3/bin/conda"));
    file(home("miniconda3/conda-meta/history"));
    for (const char *e : {"ml", "old"})
        file(home(QString("miniconda3/envs/") + e + "/conda-meta/history"));
    text(home(".sdkman/bin/sdkman-init.sh"), "sdk() { :; }\n");
    runtimeFolder(home(".sdkman/candidates/java/21.0.5-tem"));
    runtimeFolder(home(".sdkman/candidates/gradle/8.10"));
    executable(home(".local/bin/mise"));
    runtimeFolder(home(".local/share/mise/installs/go/1.23.2"));
    text(home(".asdf/asdf.sh"), "asdf() { :; }\n");
    runtimeFolder(home(".asdf/installs/python/3.12.7"));
    runtimeFolder(home(".asdf/installs/ruby/3.3.5"));

    struct Case {
        const char *file;
        // A byte array and not a string, so that the invalid byte \xff reaches the disk unchanged.
        QByteArray content;
        const char *holds; // "manager tool version" of each held runtime, "?" when not resolved
    };
    // "name: ml" holds that one environment, while a file without a name holds all three. An
    // unreadable .sdkmanrc could name any candidate, so gradle is held as well as java; "python"
    // without a version at least names the tool, so asdf's ruby stays free. A list of versions in
    // mise.toml is not resolved and holds whatever go is installed. Files that were read and name
    // nothing hold nothing.
    const Case cases[] = {
        {"environment.yml", "channels: [conda-forge]\n", "? conda env base, conda env ml, conda env old"},
        {"environment.yml", "name: ml\n", "conda env ml"},
        {".sdkmanrc", "java=\xff\n", "? sdkman gradle 8.10, sdkman java 21.0.5-tem"},
        {".sdkmanrc", "# sdk env init\n\n", ""},
        {".sdkmanrc", "java = 21.0.5-tem\n", "sdkman java 21.0.5-tem"},
        {"mise.toml", "[tools]\ngo = \"\xff\"\n", "? mise go 1.23.2"},
        {"mise.toml", "[settings]\nexperimental = true\n", ""},
        {"mise.toml", "[tools]\ngo = [\"1.23\", \"1.22\"]\n", "? mise go 1.23.2"},
        {".tool-versions", "python\n", "? asdf python 3.12.7"},
        {".tool-versions", "ruby 3.3.5 # pinned\n", "asdf ruby 3.3.5"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a folder of its own, w/p1, w/p2 and so on, so no file from an earlier
        // case is picked up.
        const QString root = home("w/p" + QString::number(++n));
        text(root + "/" + c.file, c.content);
        Project project;
        project.id = project.rootPath = root;
        project.name = lastPathComponent(root);
        const ToolInventoryReport report = ToolInventory::buildReport({project});
        SCOPED_TRACE(std::string(c.file) + ": " + c.content.toStdString());
        QStringList held;
        bool unresolved = false;
        for (const ToolInventoryEntry &entry : report.entries) {
            for (const InstalledRuntime &runtime : entry.runtimes) {
                // Adds the runtime once for each pin that holds it, so two pins on the same
                // runtime would show up as a repeated name. The unresolved flag is read from these
                // pins as well, so "?" appears only when something is held.
                for (const ProjectToolPin &pin : entry.pinsMatching(runtime)) {
                    unresolved = unresolved || pin.unresolved;
                    held.append(rawValue(entry.manager) + " " + runtime.toolName + " " + runtime.version);
                }
            }
        }
        // Sorted as text to match the order in the table, which is why gradle stands before java
        // there.
        held.sort();
        EXPECT_EQ((unresolved ? QStringLiteral("? ") : QString()) + held.join(", "), QString::fromUtf8(c.holds));
        QFile::remove(root + "/" + c.file);
    }
}
