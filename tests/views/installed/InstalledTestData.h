/*
 * Fixtures are built as plain values in memory, so nothing here reads or writes the paths it
 * names. Every fixture starts from item(), which fills the shared fields, and then adds what its
 * source needs. The with... and adding... calls hand back the item to use, so their result has to
 * be assigned or returned. Times of last use are taken from the clock when a fixture is built; the
 * other values are fixed.
 */
#pragma once
// Installed items for the Installed panes' tests: an application with cleanup
// buckets and leftovers, a formula that eleven others need, an outdated
// cask and a local tool with a shim.
#include "model/InstalledItem.h"

#include <QDateTime>

namespace InstalledTestData {

// Being inline, this is one object for all sources that include the header. The Homebrew fixtures
// do not use it, because their paths lie under /home/linuxbrew.
inline const QString home = QStringLiteral("/home/test");

// The path doubles as the id, so two items built with the same path also share their id.
inline InstalledItem item(InstalledSource source, const QString &name, const QString &path, qint64 size)
{
    InstalledItem item;
    item.id = item.primaryPath = path;
    item.displayName = name;
    item.source = source;
    item.primarySize = size;
    return item;
}

// The title is derived from the id: "cache" becomes "cache data". Leaving out defaultSelected
// passes on an unset value, which is not the same as passing false.
inline CleanupSuggestion suggestion(const QString &id, Safety safety, qint64 size, const QStringList &paths,
                                    std::optional<bool> defaultSelected = std::nullopt)
{
    return CleanupSuggestion::make(id, id + QStringLiteral(" data"), QStringLiteral("Rebuilt on next launch."), safety,
                                   size, paths, defaultSelected);
}

// Numbering starts at 1, so dependents(3) gives dep1, dep2 and dep3. A count of zero or less gives
// an empty list.
inline QStringList dependents(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("dep%1").arg(i);
    return names;
}

// "Chatter": a safe cache bucket with one path, a review bucket with three
// paths, a protected database that arrives pre-selected; two leftovers.
inline InstalledItem application()
{
    // No two parts have the same size, so a wrong total shows which part was counted: 300 MB for
    // the application, 3.5 GB for the three buckets together and 20,004,000 bytes for the
    // leftovers.
    InstalledItem app = item(InstalledSource::application, QStringLiteral("Chatter"),
                             home + QStringLiteral("/Applications/Chatter"), 300'000'000);
    app.bundleId = QStringLiteral("org.example.Chatter");
    app.manualRemovalHint = QStringLiteral("Quit Chatter, then remove its folder.");
    app = app.withCleanupSuggestions(
        {suggestion(QStringLiteral("cache"), Safety::safeRegenerable, 1'000'000'000,
                    {home + QStringLiteral("/.config/Chatter/Cache")}),
         suggestion(QStringLiteral("media"), Safety::review, 2'000'000'000,
                    {home + QStringLiteral("/.config/Chatter/media/a"), home + QStringLiteral("/.config/Chatter/media/b"),
                     home + QStringLiteral("/.config/Chatter/media/c")}),
         suggestion(QStringLiteral("database"), Safety::doNotTouch, 500'000'000,
                    {home + QStringLiteral("/.config/Chatter/db")}, true)});
    // The preferences file lies beside ~/.config/Chatter, not inside it, so no leftover path
    // overlaps a bucket path.
    app = app.withAssociatedFiles(
        {{QStringLiteral("leftover-logs"), home + QStringLiteral("/.local/state/Chatter/logs"), 20'000'000,
          AssociatedKind::logs},
         {QStringLiteral("leftover-prefs"), home + QStringLiteral("/.config/chatter.conf"), 4'000,
          AssociatedKind::preferences}});
    return app;
}

// python@3.12, pulled in as a dependency of eleven formulas.
inline InstalledItem formula(int dependentCount = 11)
{
    // With a dependentCount of 0 the item is still marked as installed as a dependency but has no
    // dependents, which gives tests the case of a formula nothing needs any more.
    InstalledItem python = item(InstalledSource::homebrewFormula, QStringLiteral("python@3.12"),
                                QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/python@3.12"), 80'000'000);
    python.brewDescription = QStringLiteral("Interpreted, interactive, object-oriented programming language");
    python.brewInstalledAsDependency = true;
    python.brewInstalledOnRequest = false;
    python.brewDependents = dependents(dependentCount);
    python.manualRemovalHint = QStringLiteral("brew uninstall python@3.12");
    // Both entries name the same formula and differ in kind and command, so code that looks only
    // at the name cannot tell them apart.
    return python.addingUninstallers(
        {Uninstaller::make(UninstallerKind::brewFormula, QStringLiteral("python@3.12"), QStringLiteral("brew uninstall")),
         Uninstaller::make(UninstallerKind::brewCleanup, QStringLiteral("python@3.12"), QStringLiteral("brew cleanup"))});
}

inline InstalledItem outdatedCask()
{
    // The display name is "Viewer", while the path and the uninstaller use the lower-case
    // "viewer".
    InstalledItem cask = item(InstalledSource::homebrewCask, QStringLiteral("Viewer"),
                              QStringLiteral("/home/linuxbrew/.linuxbrew/Caskroom/viewer"), 150'000'000);
    cask.brewLatestVersion = QStringLiteral("2.1.0");
    // Counted back from now, so the cask stays three days old whenever the tests run. Two calls at
    // different moments give different times, so keep one item when comparing.
    cask.lastUsed = QDateTime::currentDateTime().addDays(-3);
    return cask.addingUninstallers(
        {Uninstaller::make(UninstallerKind::brewCask, QStringLiteral("viewer"), QStringLiteral("brew uninstall --cask"))});
}

inline InstalledItem localTool()
{
    InstalledItem tool = item(InstalledSource::localTool, QStringLiteral("node"),
                              home + QStringLiteral("/.local/lib/node"), 40'000'000);
    // The shim lies outside the tool's own folder, so it has to be listed separately from the
    // primary path.
    tool.relatedPaths = {home + QStringLiteral("/.local/bin/nodetool")};
    tool.manualRemovalHint = QStringLiteral("Remove the folder and its shim.");
    return tool;
}

// A Flatpak application of the user's installation with its data under
// ~/.var/app: config and data as leftovers, the cache a safe bucket.
inline InstalledItem flatpakApp()
{
    // The data folder is not below the primary path, so its cache, data and config folders are
    // described separately from the installation.
    const QString data = home + QStringLiteral("/.var/app/org.example.Writer");
    InstalledItem app = item(InstalledSource::application, QStringLiteral("Writer · 2.1"),
                             home + QStringLiteral("/.local/share/flatpak/app/org.example.Writer"), 120'000'000);
    app.bundleId = QStringLiteral("org.example.Writer");
    // This assigns the whole list, which loses nothing because item() has set no uninstallers.
    app.uninstallers = {Uninstaller::make(UninstallerKind::flatpakUser, QStringLiteral("org.example.Writer"),
                                          QStringLiteral("flatpak uninstall --user org.example.Writer"))};
    app.manualRemovalHint = QStringLiteral("Remove with flatpak uninstall --user org.example.Writer.");
    // The id contains the full path of the cache folder, here
    // flatpak-cache:/home/test/.var/app/org.example.Writer/cache. No default selection is passed.
    app = app.withCleanupSuggestions({CleanupSuggestion::make(QStringLiteral("flatpak-cache:") + data + "/cache",
                                                              QStringLiteral("Cache"), QStringLiteral("Made again."),
                                                              Safety::safeRegenerable, 30'000'000, {data + "/cache"})});
    // Path and id are the same string for these leftovers, unlike the named ids in application().
    return app.withAssociatedFiles({{data + "/data", data + "/data", 8'000'000, AssociatedKind::appSupport},
                                    {data + "/config", data + "/config", 40'000, AssociatedKind::preferences}});
}

// An AppImage in ~/Applications with the desktop entry that starts it.
inline InstalledItem appImage()
{
    const QString entry = home + QStringLiteral("/.local/share/applications/krita.desktop");
    InstalledItem app = item(InstalledSource::application, QStringLiteral("Krita · 5.2.2"),
                             home + QStringLiteral("/Applications/Krita-5.2.2-x86_64.AppImage"), 310'000'000);
    app.manualRemovalHint = QStringLiteral("A single-file application.");
    // Forty days back from now, so the age does not change as the calendar moves on.
    app.lastUsed = QDateTime::currentDateTimeUtc().addDays(-40);
    return app.withAssociatedFiles({{entry, entry, 4096, AssociatedKind::other}});
}

} // namespace InstalledTestData
