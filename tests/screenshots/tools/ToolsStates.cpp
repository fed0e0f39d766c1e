// The version managers from the developer-home fixture: the list in its three
// sections, an orphan (rbenv's data, its program gone) with its folders to
// trash, a working manager nothing uses with its official uninstall only, a
// manager that a project needs but that is not installed, versions of which
// one is pinned and one is the global default, rustup with a toolchain set
// for a project by `rustup override`, the system's JDKs with the one
// /usr/bin/java leads to in use, and nvm's pins by alias, one of which could
// not be resolved.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/panes/tools/ToolEntryDetail.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTimer>

namespace {

// The folders and commands that make the fixture's versions removable.
void prepareHome()
{
    const QString home = homeFolderPath();
    for (const char *folder : {".nvm/versions/node/v18.19.0", ".nvm/versions/node/v20.11.0", ".rbenv/versions/3.2.2",
                               ".rbenv/versions/2.7.8", "miniconda3/envs/ml", ".cargo/bin"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
    for (const char *script : {".nvm/nvm.sh", ".cargo/bin/rustup"}) {
        QFile file(home + QLatin1Char('/') + QLatin1String(script));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
    }
}

QWidget *toolsWindow(const std::function<void(WindowState &)> &change)
{
    prepareHome();
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update(change);
    return window;
}

QWidget *sections()
{
    return toolsWindow([](WindowState &s) { s.filter = SidebarFilter::tools(); });
}

QWidget *orphan()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tool(QStringLiteral("rbenv"));
        s.toolSelection = QStringLiteral("rbenv");
    });
}

QWidget *installedUnused()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tool(QStringLiteral("rustup"));
        s.toolSelection = QStringLiteral("rustup");
    });
}

QWidget *pinned()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tool(QStringLiteral("pyenv"));
        s.toolSelection = QStringLiteral("pyenv");
    });
}

QWidget *versionsBlocked()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tools();
        s.toolSelection = QStringLiteral("nvm");
    });
}

// The developer home's window with `entry` in place of its manager's entry,
// chosen in the list; `change` then adds to the window state.
QWidget *entryWindow(const ToolInventoryEntry &entry, const std::function<void(WindowState &)> &change = {})
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    ToolInventoryReport report = scan->toolInventory();
    report.entries.removeIf([&](const ToolInventoryEntry &other) { return other.manager == entry.manager; });
    report.entries.prepend(entry);
    report.pins += entry.pins;
    scan->setToolInventory(report);
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::tool(entry.id);
        s.toolSelection = entry.id;
        if (change)
            change(s);
    });
    return window;
}

// JDKs the system's package manager installed (Debian's under /usr/lib/jvm):
// each shows its packages' removal command to copy, and no Trash.
QWidget *packageManagedJdks()
{
    const auto jdk = [](const QString &name, qint64 size, const QStringList &packages) {
        InstalledRuntime runtime{QStringLiteral("java|jdk|") + name, ToolManager::java, QStringLiteral("jdk"), name,
                                 QStringLiteral("/usr/lib/jvm/") + name, size, std::nullopt};
        runtime.systemPackages = PackageOwners{PackageOwners::Manager::dpkg, packages};
        return runtime;
    };
    ToolInventoryEntry java{QStringLiteral("java"), ToolManager::java, true, std::nullopt,
                            QStringLiteral("/usr/lib/jvm"), 0, {}, {}};
    java.runtimes = {jdk(QStringLiteral("java-17-openjdk-amd64"), 301'989'888,
                         {QStringLiteral("openjdk-17-jdk"), QStringLiteral("openjdk-17-jdk-headless"),
                          QStringLiteral("openjdk-17-jre"), QStringLiteral("openjdk-17-jre-headless")}),
                     jdk(QStringLiteral("java-11-openjdk-amd64"), 251'658'240, {QStringLiteral("openjdk-11-jre-headless")})};
    // The one /usr/bin/java leads to: the global default, its removal not offered.
    java.runtimes.first().isDefault = true;
    for (const InstalledRuntime &runtime : std::as_const(java.runtimes))
        java.dataSize += runtime.size;
    return entryWindow(java);
}

// rustup at work: stable its default, nightly set for the api project with
// `rustup override set nightly`, 1.75.0 pinned by a rust-toolchain.toml;
// only the toolchain nothing uses may be removed.
QWidget *rustupOverride()
{
    prepareHome();
    const QString home = homeFolderPath();
    const auto toolchain = [&](const QString &name, qint64 size) {
        QDir().mkpath(home + QStringLiteral("/.rustup/toolchains/") + name);
        return InstalledRuntime{QStringLiteral("rustup|rust|") + name, ToolManager::rustup, QStringLiteral("rust"), name,
                                home + QStringLiteral("/.rustup/toolchains/") + name, size, std::nullopt};
    };
    const auto pin = [&](const QString &project, const QString &version, const QString &evidence) {
        const QString path = home + QStringLiteral("/code/") + project;
        return ProjectToolPin{path + QStringLiteral("|rustup|") + evidence, ToolManager::rustup, QStringLiteral("rust"),
                              version, evidence, path, project, path};
    };
    ToolInventoryEntry rustup{QStringLiteral("rustup"), ToolManager::rustup, true,
                              home + QStringLiteral("/.cargo/bin/rustup"), home + QStringLiteral("/.rustup"), 0, {}, {}};
    rustup.runtimes = {toolchain(QStringLiteral("stable-x86_64-unknown-linux-gnu"), 1'288'490'188),
                       toolchain(QStringLiteral("nightly-x86_64-unknown-linux-gnu"), 1'395'864'371),
                       toolchain(QStringLiteral("1.75.0-x86_64-unknown-linux-gnu"), 1'181'116'006),
                       toolchain(QStringLiteral("beta-x86_64-unknown-linux-gnu"), 1'245'540'515)};
    rustup.runtimes.first().isDefault = true;
    for (const InstalledRuntime &runtime : std::as_const(rustup.runtimes))
        rustup.dataSize += runtime.size;
    rustup.pins = {pin(QStringLiteral("api"), QStringLiteral("nightly-x86_64-unknown-linux-gnu"),
                       QStringLiteral("rustup override")),
                   pin(QStringLiteral("firmware"), QStringLiteral("1.75.0"), QStringLiteral("rust-toolchain.toml"))};
    return entryWindow(rustup);
}

// Down to the versions, where the ones in use are blocked.
QWidget *rustupOverrideVersions()
{
    QWidget *w = rustupOverride();
    QTimer::singleShot(100, w, [w] {
        if (auto *detail = w->findChild<ToolEntryDetail *>())
            detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    });
    return w;
}

// nvm's pins as nvm resolves them: "lts/hydrogen" through its alias file,
// "lts/gallium" without one (any 16.x could be meant), the default through
// "lts/*"; only what nothing uses offers Remove.
QWidget *nvmResolvedPins()
{
    prepareHome();
    const QString home = homeFolderPath();
    const auto node = [&](const QString &version, qint64 size) {
        const QString path = home + QStringLiteral("/.nvm/versions/node/") + version;
        QDir().mkpath(path);
        return InstalledRuntime{QStringLiteral("nvm|node|") + version, ToolManager::nvm, QStringLiteral("node"), version,
                                path, size, std::nullopt};
    };
    const auto pin = [&](const QString &project, const QString &version, const QStringList &holds, bool unresolved) {
        const QString path = home + QStringLiteral("/code/") + project;
        ProjectToolPin pin{path + QStringLiteral("|nvm|.nvmrc|node|") + version, ToolManager::nvm, QStringLiteral("node"),
                           version, QStringLiteral(".nvmrc"), path, project, path};
        pin.heldRuntimeIds = holds;
        pin.unresolved = unresolved;
        return pin;
    };
    ToolInventoryEntry nvm{QStringLiteral("nvm"), ToolManager::nvm, true, std::nullopt, home + QStringLiteral("/.nvm"),
                           0, {}, {}};
    nvm.runtimes = {node(QStringLiteral("v22.11.0"), 201'326'592), node(QStringLiteral("v18.20.4"), 188'743'680),
                    node(QStringLiteral("v16.20.2"), 171'966'464), node(QStringLiteral("v16.14.0"), 167'772'160),
                    node(QStringLiteral("v14.21.3"), 155'189'248)};
    nvm.runtimes.first().isDefault = true;
    for (const InstalledRuntime &runtime : std::as_const(nvm.runtimes))
        nvm.dataSize += runtime.size;
    nvm.pins = {pin(QStringLiteral("legacy-admin"), QStringLiteral("lts/gallium"),
                    {QStringLiteral("nvm|node|v16.20.2"), QStringLiteral("nvm|node|v16.14.0")}, true),
                pin(QStringLiteral("web"), QStringLiteral("lts/hydrogen"), {QStringLiteral("nvm|node|v18.20.4")}, false)};
    QWidget *w = entryWindow(nvm);
    QTimer::singleShot(100, w, [w] {
        if (auto *detail = w->findChild<ToolEntryDetail *>())
            detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    });
    return w;
}

// pyenv's versions the environments made from them hold, wherever they lie:
// a project's own, Poetry's, pipenv's whose project is gone, a pipx tool's;
// only the version nothing was made from offers Remove.
QWidget *pythonEnvironments()
{
    const QString home = homeFolderPath();
    const auto python = [&](const QString &version, qint64 size, const QList<RuntimeEnvironment> &environments) {
        const QString path = home + QStringLiteral("/.pyenv/versions/") + version;
        QDir().mkpath(path);
        InstalledRuntime runtime{QStringLiteral("pyenv|python|") + version, ToolManager::pyenv, QStringLiteral("python"),
                                 version, path, size, std::nullopt};
        runtime.environments = environments;
        return runtime;
    };
    const auto made = [&](const QString &path, std::optional<QString> project, bool gone = false) {
        return RuntimeEnvironment{home + QLatin1Char('/') + path, project, gone};
    };
    ToolInventoryEntry pyenv{QStringLiteral("pyenv"), ToolManager::pyenv, true, std::nullopt,
                             home + QStringLiteral("/.pyenv"), 0, {}, {}};
    pyenv.runtimes = {
        python(QStringLiteral("3.12.4"), 251'658'240, {}),
        python(QStringLiteral("3.10.13"), 234'881'024,
               {made(QStringLiteral(".cache/pypoetry/virtualenvs/billing-service-x1Y2z3W4-py3.10"),
                     QStringLiteral("billing-service"))}),
        python(QStringLiteral("3.8.18"), 218'103'808,
               {made(QStringLiteral("code/etl/.venv"), QStringLiteral("etl")),
                made(QStringLiteral(".local/share/virtualenvs/reporting-dashboard-Xy12Ab34"),
                     QStringLiteral("~/code/reporting-dashboard"), true),
                made(QStringLiteral(".local/share/pipx/venvs/black"), std::nullopt)}),
    };
    for (const InstalledRuntime &runtime : std::as_const(pyenv.runtimes))
        pyenv.dataSize += runtime.size;
    QWidget *w = entryWindow(pyenv);
    QTimer::singleShot(100, w, [w] {
        if (auto *detail = w->findChild<ToolEntryDetail *>())
            detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    });
    return w;
}

// A JDK unpacked by hand into /usr/lib/jvm and owned by root: the guard's
// reason and what to do instead, where its Trash would be.
QWidget *refusedJdk()
{
    const QString path = QStringLiteral("/usr/lib/jvm/temurin-25-jdk-amd64");
    ToolInventoryEntry java{QStringLiteral("java"), ToolManager::java, true, std::nullopt,
                            QStringLiteral("/usr/lib/jvm"), 331'350'016, {}, {}};
    java.runtimes = {InstalledRuntime{QStringLiteral("java|jdk|temurin-25"), ToolManager::java, QStringLiteral("jdk"),
                                      QStringLiteral("temurin-25-jdk-amd64"), path, 331'350'016, std::nullopt}};
    return entryWindow(java, [&](WindowState &s) {
        s.trashRefusals.insert(path, TrashRefusal{QStringLiteral("Sweepstead will not move \u201c") + path
                                                      + QStringLiteral("\u201d to the Trash: it is owned by root, "
                                                                       "not by you."),
                                                  QStringLiteral("Owned by root: remove it as an administrator."),
                                                  QString()});
    });
}

const ScreenshotState list("tools-list-sections", ColorScheme::light, sections);
const ScreenshotState orphanState("tool-detail-orphan", ColorScheme::light, orphan);
const ScreenshotState unusedState("tool-detail-installed-unused", ColorScheme::light, installedUnused);
const ScreenshotState pinnedState("tool-detail-pinned", ColorScheme::light, pinned);
const ScreenshotState blocked("tool-detail-versions-blocked", ColorScheme::light, versionsBlocked);
const ScreenshotState packageJdks("tool-detail-package-managed-jdk", ColorScheme::light, packageManagedJdks);
const ScreenshotState overrideState("tool-detail-rustup-override", ColorScheme::light, rustupOverride);
const ScreenshotState overrideVersions("tool-detail-rustup-override-versions", ColorScheme::light,
                                       rustupOverrideVersions);
const ScreenshotState overrideDark("tool-detail-rustup-override-dark", ColorScheme::dark, rustupOverrideVersions);
// No version there has a way to remove it: neither does the note.
const ScreenshotState refusedJdkState("tool-detail-trash-refused", ColorScheme::light, refusedJdk, 1.0,
                                      {QStringLiteral("Remove moves"), QStringLiteral("Remove runs")});
const ScreenshotState blockedDark("tool-detail-versions-blocked-dark", ColorScheme::dark, versionsBlocked);
const ScreenshotState resolvedPins("tool-detail-nvm-resolved-pins", ColorScheme::light, nvmResolvedPins);
const ScreenshotState resolvedPinsDark("tool-detail-nvm-resolved-pins-dark", ColorScheme::dark, nvmResolvedPins);
const ScreenshotState environments("tool-detail-python-environments", ColorScheme::light, pythonEnvironments);
const ScreenshotState environmentsDark("tool-detail-python-environments-dark", ColorScheme::dark, pythonEnvironments);

} // namespace
