/*
 * Holds the table of tools that own hidden home folders and answers lookups by folder name.
 * makeOwners builds the rows through small lambdas, which fill the shared fields and compose the
 * hint texts. homeOwner turns those rows into a hash on its first call and hands out copies from
 * it. The hash is not changed after that, so later calls are plain reads. Nothing here looks at
 * the disk: the command names and program paths are only data for the probes.
 */
#include "inventories/KnownToolHomeInventory.h"

#include <QHash>

namespace KnownToolHomeInventory {

namespace {

// The hint of a version manager's home while the manager works.
QString managerHint(const QString &name)
{
    // The name goes in twice, so it has to read well before a possessive and as the subject of "is
    // installed". With "pyenv" the text starts "Remove the versions you no longer need with
    // pyenv’s own uninstall" and ends "The folder stays while pyenv is installed."
    return QStringLiteral("Remove the versions you no longer need with ") + name
         + QStringLiteral("\u2019s own uninstall: Version managers lists them with the command. The folder stays "
                          "while ")
         + name + QStringLiteral(" is installed.");
}

// The hint of a cache a working tool keeps for itself.
QString cacheHint(const QString &name, const QString &command)
{
    // The command is only shown to the user as text; it is not run from here. For npm the start
    // reads "Let npm clean it (npm cache clean --force), or review the findings inside it."
    return QStringLiteral("Let ") + name + QStringLiteral(" clean it (") + command
         + QStringLiteral("), or review the findings inside it. The folder stays while ") + name
         + QStringLiteral(" is installed.");
}

// Builds the whole table anew on each call, so homeOwner calls it just once. Each home name may
// appear in one row only, because the hash keeps a single row per name. The lambdas fill HomeOwner
// by position, so a field added or moved in that struct must be matched in both initialisers
// below.
QList<HomeOwner> makeOwners()
{
    // A row for a version manager. The summary is put together from its parts: ".nvm", "nvm" and
    // "Node versions" give "Node versions installed by nvm under .nvm." The final true sets
    // keepsWhole for these rows, since the folder holds the installed versions themselves.
    const auto manager = [](const char *home, const char *name, const char *what, QStringList cli,
                            QStringList programs) {
        const QString display = QString::fromUtf8(name);
        return HomeOwner{QString::fromUtf8(home), display,
                         QString::fromUtf8(what) + QStringLiteral(" installed by ") + display
                             + QStringLiteral(" under ") + QString::fromUtf8(home) + QLatin1Char('.'),
                         std::move(cli), std::move(programs), managerHint(display), true};
    };
    // A row for other tools, with its summary and hint written out by the caller. keepsWhole
    // defaults to false, which suits plain caches such as .npm; rows whose folder also holds
    // programs, environments or virtual machines, such as .cargo, .conda and .lima, pass true.
    const auto tool = [](const char *home, const char *name, const char *summary, QStringList cli,
                         QStringList programs, const QString &hint, bool keepsWhole = false) {
        return HomeOwner{QString::fromUtf8(home), QString::fromUtf8(name), QString::fromUtf8(summary),
                         std::move(cli), std::move(programs), hint, keepsWhole};
    };
    // The name opens the sentence here, so it is passed separately from the display name: the
    // Android row displays "the Android SDK tools" but passes "The Android SDK" to this hint.
    const auto reviewHint = [](const char *name) {
        return QString::fromUtf8(name)
             + QStringLiteral(" is installed and uses this folder: review the findings inside it rather than the "
                              "whole folder.");
    };
    // Program paths start at the user's home folder, not at the tool's own folder, so they can
    // point elsewhere: the proof that .rustup still works is .cargo/bin/rustup. nvm and SDKMAN are
    // shell functions with no executable to find on PATH, so their command lists are empty and the
    // loader script is their only evidence. Rows with no program paths rely on their commands
    // alone. A row with both lists empty could not be recognised as installed from this table.
    return {
        manager(".nvm", "nvm", "Node versions", {}, {".nvm/nvm.sh"}),
        manager(".pyenv", "pyenv", "Python versions", {"pyenv"}, {".pyenv/bin/pyenv", ".pyenv/libexec/pyenv"}),
        manager(".rustup", "rustup", "Rust toolchains", {"rustup"}, {".cargo/bin/rustup"}),
        manager(".sdkman", "SDKMAN", "JVM SDKs", {}, {".sdkman/bin/sdkman-init.sh"}),
        manager(".asdf", "asdf", "Tool versions", {"asdf"}, {".asdf/asdf.sh", ".asdf/bin/asdf"}),
        manager(".mise", "mise", "Tool versions", {"mise"}, {".local/bin/mise"}),
        manager(".rbenv", "rbenv", "Ruby versions", {"rbenv"}, {".rbenv/bin/rbenv", ".rbenv/libexec/rbenv"}),
        manager(".rvm", "RVM", "Ruby versions", {"rvm"}, {".rvm/bin/rvm", ".rvm/scripts/rvm"}),
        manager(".rubies", "chruby", "Ruby versions", {"chruby-exec", "ruby-install"}, {}),
        manager(".jenv", "jenv", "Java versions", {"jenv"}, {".jenv/bin/jenv", ".jenv/libexec/jenv"}),
        manager(".fnm", "fnm", "Node versions", {"fnm"}, {".fnm/fnm", ".local/bin/fnm"}),
        tool(".cargo", "Cargo", "Cargo\u2019s registry, downloaded sources and installed programs under .cargo.",
             {"cargo"}, {".cargo/bin/cargo"},
             QStringLiteral("Cargo and the programs it installed live here: review the registry findings inside "
                            "it rather than the whole folder."),
             true),
        tool(".bun", "Bun", "Bun\u2019s runtime and package cache under .bun.", {"bun"}, {".bun/bin/bun"},
             cacheHint(QStringLiteral("Bun"), QStringLiteral("bun pm cache rm")), true),
        tool(".npm", "npm", "npm\u2019s package cache and logs under .npm.", {"npm"}, {},
             cacheHint(QStringLiteral("npm"), QStringLiteral("npm cache clean --force"))),
        tool(".yarn", "Yarn", "Yarn\u2019s cache and settings under .yarn.", {"yarn"}, {".yarn/bin/yarn"},
             cacheHint(QStringLiteral("Yarn"), QStringLiteral("yarn cache clean"))),
        tool(".pnpm", "pnpm", "pnpm\u2019s data under .pnpm.", {"pnpm"}, {}, reviewHint("pnpm")),
        tool(".m2", "Maven", "Maven\u2019s local repository under .m2.", {"mvn"}, {}, reviewHint("Maven")),
        tool(".gradle", "Gradle", "Gradle\u2019s caches, wrapper distributions and daemons under .gradle.",
             {"gradle"}, {}, reviewHint("Gradle")),
        tool(".android", "the Android SDK tools",
             "The Android SDK tools\u2019 settings, debug keys and virtual devices under .android.",
             {"adb", "emulator", "sdkmanager"}, {"Android/Sdk/platform-tools/adb"},
             reviewHint("The Android SDK"), true),
        tool(".pub-cache", "Dart / Flutter", "Packages that Dart and Flutter downloaded under .pub-cache.",
             {"dart", "flutter"}, {}, cacheHint(QStringLiteral("Dart"), QStringLiteral("dart pub cache clean"))),
        tool(".dartServer", "Dart", "The Dart analysis server\u2019s cache under .dartServer.", {"dart", "flutter"},
             {}, reviewHint("Dart")),
        tool(".cocoapods", "CocoaPods", "CocoaPods\u2019 spec repositories under .cocoapods.", {"pod"}, {},
             cacheHint(QStringLiteral("CocoaPods"), QStringLiteral("pod cache clean --all"))),
        tool(".ollama", "Ollama", "Ollama\u2019s models under .ollama.", {"ollama"}, {},
             QStringLiteral("Remove models you no longer use with ollama rm. The folder stays while Ollama is "
                            "installed.")),
        tool(".lmstudio", "LM Studio", "LM Studio\u2019s models and settings under .lmstudio.", {"lms"},
             {".lmstudio/bin/lms"}, reviewHint("LM Studio")),
        tool(".conda", "conda", "conda\u2019s package cache and environments under .conda.",
             {"conda", "mamba", "micromamba"},
             {"miniconda3/bin/conda", "anaconda3/bin/conda", "miniforge3/bin/conda", ".local/bin/micromamba"},
             cacheHint(QStringLiteral("conda"), QStringLiteral("conda clean --all")), true),
        tool(".cursor", "Cursor", "Cursor\u2019s extensions and settings under .cursor.", {"cursor"}, {},
             reviewHint("Cursor")),
        tool(".vscode", "VS Code", "VS Code\u2019s extensions under .vscode.", {"code", "codium"}, {},
             reviewHint("VS Code")),
        tool(".serverless", "Serverless Framework", "The Serverless Framework\u2019s data under .serverless.",
             {"serverless", "sls"}, {}, reviewHint("The Serverless Framework")),
        tool(".colima", "Colima", "Colima\u2019s virtual machines under .colima.", {"colima"}, {},
             reviewHint("Colima"), true),
        tool(".lima", "Lima", "Lima\u2019s virtual machines under .lima.", {"limactl"}, {}, reviewHint("Lima"), true),
        tool(".gem", "RubyGems", "Gems installed for your user under .gem.", {"gem"}, {}, reviewHint("RubyGems"), true),
        tool(".debug", "perf",
             "perf\u2019s build-id cache under .debug: copies of the programs and debug symbols that perf record "
             "saw, kept so that perf report can read old recordings.",
             {"perf"}, {},
             QStringLiteral("Let perf prune it (perf buildid-cache --purge-all empties it); old recordings then "
                            "lose their symbols. The folder stays while perf is installed.")),
    };
}

} // namespace

std::optional<HomeOwner> homeOwner(const QString &dottedName)
{
    // A local static is initialised once even when several threads arrive together, and it is
    // const afterwards, so callers need no lock.
    static const QHash<QString, HomeOwner> owners = [] {
        QHash<QString, HomeOwner> byName;
        // insert replaces an earlier entry with the same key, so of two rows with one home name
        // the later would win silently.
        for (const HomeOwner &owner : makeOwners())
            byName.insert(owner.homeName, owner);
        return byName;
    }();
    // The match is exact, with the leading dot and the letter case: ".nvm" is found, "nvm" and
    // ".NVM" are not.
    const auto it = owners.constFind(dottedName);
    if (it == owners.constEnd())
        return std::nullopt;
    // The caller gets its own copy and may change it without touching the table. Qt strings and
    // lists share their data until written to, so the copy is cheap.
    return *it;
}

} // namespace KnownToolHomeInventory
