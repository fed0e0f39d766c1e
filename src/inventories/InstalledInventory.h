#pragma once
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"
#include "platform/Cancel.h"
#include "inventories/InstalledSources.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The Installed list: applications, Homebrew formulas and casks and the
// tools under ~/.local, each with its leftovers under ~/Library, its
// uninstallers and its cleanup suggestions. Every call is synchronous, reads
// the disk afresh and keeps no state; nothing here throws except `scan`,
// which throws CancelledError at its checks.
namespace InstalledInventory {

// Called before each step with a title and a detail text.
using Progress = std::function<void(const QString &title, const QString &detail)>;

// The whole list, merged by id and sorted by footprint. Sends "Scanning
// Applications", "Scanning Homebrew", "Scanning ~/.local tools" and, for each
// Cursor item, "Analyzing <name> data"; looks at `cancel` after each of the
// first three. `cancel` also cuts bundle and leftover measurements short
// (a cut measurement counts 0 or leaves the leftover out).
QList<InstalledItem> scan(const IgnoreStore &ignore, const Progress &progress = {},
                          const CancelToken &cancel = CancelToken::never(),
                          const InstalledSources &sources = InstalledSources::standard());

// Where the scan looks on this system, as people read them ("~/opt"): the
// Flatpak installations, the AppImage folders, Homebrew's Linux prefixes
// and ~/.local.
QStringList searchedPlaces();

// Footprint (primary size plus reclaimable bytes), larger first; stable.
void sortItems(QList<InstalledItem> &items);
// One item from two with the same id; an application wins, else the earlier.
InstalledItem merge(const InstalledItem &earlier, const InstalledItem &later);
// All of `first`, then each of `second` whose id is new; largest first.
QList<AssociatedPath> mergeAssociatedPaths(const QList<AssociatedPath> &first, const QList<AssociatedPath> &second);

// ---- applications ----

// The bundles directly inside "/Applications" and ~/Applications, the
// Flatpak applications (and unused runtimes) and the AppImages, sorted by
// footprint.
QList<InstalledItem> scanApplications(const IgnoreStore &ignore, const CancelToken &cancel = CancelToken::never());

struct BundleInfo {
    std::optional<QString> name;
    std::optional<QString> bundleId;
    bool operator==(const BundleInfo &) const = default;
};
// The name and identifier of a bundle, from its Contents/Info.plist.
BundleInfo readBundleInfo(const QString &bundlePath);
// "CFBundleIdentifier" of Contents/Info.plist when it is a text.
std::optional<QString> readInfoPlist(const QString &bundlePath);
// Three lines, or four starting with the uninstaller advice.
QString manualRemovalHint(const QString &name, const QString &path, bool hasUninstaller);

// ---- leftovers and uninstallers ----

// The name, the name without any ".app" (ignoring case) and that without
// spaces; distinct, non-empty, in first-seen order.
QStringList nameVariants(const QString &name);
// The leftovers under ~/Library that by their names belong to an item,
// largest first. Name forms and an identifier that could leave their folder
// ("", ".", "..", a "/" or a control character) are not used.
QList<AssociatedPath> associatedLibraryFiles(const QString &name, const std::optional<QString> &bundleId,
                                             const QStringList &extraNames,
                                             const CancelToken &cancel = CancelToken::never());
// Uninstaller bundles beside the bundle that name the application (one of
// the name forms of `applicationNames`), then uninstallers inside its
// Contents/Resources; no two with the same id.
QList<Uninstaller> findUninstallers(const QString &bundlePath, const QStringList &applicationNames);
// Larger first; stable.
void sortAssociatedPathsBySize(QList<AssociatedPath> &paths);

} // namespace InstalledInventory
