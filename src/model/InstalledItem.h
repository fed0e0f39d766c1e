#pragma once
#include "model/EnumText.h"
#include "model/RuntimeFamily.h"
#include "model/Safety.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Where an installed item comes from.
enum class InstalledSource { application, homebrewFormula, homebrewCask, localTool };
template <>
struct EnumText<InstalledSource> {
    static constexpr std::array<std::u16string_view, 4> names{u"application", u"homebrewFormula", u"homebrewCask",
                                                              u"localTool"};
};

// The kind of an item's leftover.
enum class AssociatedKind { appSupport, caches, preferences, containers, groupContainers, logs, savedState, other };
template <>
struct EnumText<AssociatedKind> {
    static constexpr std::array<std::u16string_view, 8> names{u"appSupport", u"caches",          u"preferences",
                                                              u"containers", u"groupContainers", u"logs",
                                                              u"savedState", u"other"};
};

// The Flatpak kinds: an application of the user's or of the system's
// installation (the token is its id), and the runtimes no application uses
// (the token is "user" or "system").
enum class UninstallerKind {
    bundle,
    script,
    brewFormula,
    brewCask,
    brewCleanup,
    brewUpgrade,
    flatpakUser,
    flatpakSystem,
    flatpakUnused
};
template <>
struct EnumText<UninstallerKind> {
    static constexpr std::array<std::u16string_view, 9> names{
        u"bundle",      u"script",      u"brewFormula",   u"brewCask",     u"brewCleanup",
        u"brewUpgrade", u"flatpakUser", u"flatpakSystem", u"flatpakUnused"};
};

// The sort picker of the Installed list.
enum class InstalledListSort { size, name, reclaimable };
template <>
struct EnumText<InstalledListSort> {
    static constexpr std::array<std::u16string_view, 3> names{u"size", u"name", u"reclaimable"};
};

// The scope picker of the Installed list: every item, the items with a
// runtime family, the items with safe cleanup bytes.
enum class InstalledListScope { all, interpreters, reclaimable };
template <>
struct EnumText<InstalledListScope> {
    static constexpr std::array<std::u16string_view, 3> names{u"all", u"interpreters", u"reclaimable"};
};

// One leftover of an item.
struct AssociatedPath {
    QString id;
    QString path;
    qint64 size = 0;
    AssociatedKind kind = AssociatedKind::other;

    bool operator==(const AssociatedPath &) const = default;
};

// An optional data bucket of an item that can be reclaimed.
struct CleanupSuggestion {
    QString id;
    QString title;
    QString detail;
    Safety safety = Safety::review;
    qint64 size = 0;
    QStringList paths; // standardised
    bool defaultSelected = false;

    bool operator==(const CleanupSuggestion &) const = default;

    // Paths standardised in order; without `defaultSelected` the bucket
    // starts selected exactly when it is safe to regenerate.
    static CleanupSuggestion make(const QString &id, const QString &title, const QString &detail, Safety safety,
                                  qint64 size, const QStringList &paths,
                                  std::optional<bool> defaultSelected = std::nullopt);
    // The same bucket with new (standardised) paths and size.
    CleanupSuggestion replacing(const QStringList &newPaths, qint64 newSize) const;
    // Largest first; equal sizes keep their order.
    static void sortBySizeDescending(QList<CleanupSuggestion> &suggestions);
};

// One way to remove an item; `id` is "<kind>:<pathOrToken>".
struct Uninstaller {
    QString id;
    UninstallerKind kind = UninstallerKind::bundle;
    QString pathOrToken; // an uninstaller's path for bundle and script, else the Homebrew name
    QString label;

    bool operator==(const Uninstaller &) const = default;

    static Uninstaller make(UninstallerKind kind, const QString &pathOrToken, const QString &label);
    // "brew uninstall <t>", "brew uninstall --cask <t>", "brew cleanup <t>",
    // "brew upgrade <t>", "flatpak uninstall --user <t>", "flatpak uninstall
    // --system <t>", "flatpak uninstall --<t> --unused"; none for bundle and
    // script (and for an unused-runtimes token other than user or system).
    std::optional<QString> commandText() const;
    // The arguments that follow the program (brew or flatpak); none for
    // bundle and script.
    std::optional<QStringList> arguments() const;
    bool isFlatpak() const;
};

// A project that pins a Homebrew formula.
struct BrewProjectPinRef {
    QString id;
    QString projectName;
    QString projectPath;
    QString label;
    QString evidence;

    bool operator==(const BrewProjectPinRef &) const = default;
};

// One application, Homebrew formula or cask, or local tool. Build and update
// it only through the normalising copies, which keep its paths standardised,
// its cleanup suggestions largest first and its last-used date filled in.
struct InstalledItem {
    QString id; // the standardised primaryPath
    QString displayName;
    InstalledSource source = InstalledSource::application;
    QString primaryPath;
    qint64 primarySize = 0;
    std::optional<QString> bundleId;
    QList<AssociatedPath> associatedFiles;
    QList<CleanupSuggestion> cleanupSuggestions;
    QList<Uninstaller> uninstallers;
    QStringList relatedPaths;
    QString manualRemovalHint;
    QStringList brewDependents;
    std::optional<bool> brewInstalledAsDependency;
    std::optional<bool> brewInstalledOnRequest;
    std::optional<QString> brewDescription;
    std::optional<QString> brewLatestVersion;
    QList<BrewProjectPinRef> brewProjectPins;
    std::optional<QDateTime> lastUsed;

    bool operator==(const InstalledItem &) const = default;

    // The normalising copies.
    InstalledItem withAssociatedFiles(const QList<AssociatedPath> &files) const;
    InstalledItem withCleanupSuggestions(const QList<CleanupSuggestion> &suggestions) const;
    // Appends each uninstaller whose id is new to the item and to this call.
    InstalledItem addingUninstallers(const QList<Uninstaller> &added) const;
    InstalledItem withBrewDetails(const std::optional<QString> &latestVersion,
                                  const QList<BrewProjectPinRef> &pins) const;

    // "Used today", "Used yesterday", "Used 5d ago", "Used 20 days ago",
    // "Used ~1 month ago", …; none without a last-used date.
    std::optional<QString> lastUsedLabel() const;
    // The formula or cask name, else the first "·" piece of the display name.
    QString shortName() const;
    // Leftovers plus cleanup suggestions.
    qint64 reclaimableBytes() const;
    // Cleanup suggestions that are safe to regenerate.
    qint64 safeCleanupBytes() const;
    // A local tool's primary path and related paths, each once.
    QStringList localToolPaths() const;
    // Why a formula is installed ("Installed on request", "Needed by a, b, c +2", …).
    std::optional<QString> brewReasonText() const;
    std::optional<InstalledRuntimeFamily> runtimeFamily() const;
    // An application or the unused runtimes of a Flatpak installation: its
    // remover is flatpak's own, it never goes to the Trash.
    bool isFlatpak() const;
    // A single-file application (an AppImage): it goes to the Trash with its
    // desktop entries (its associated files).
    bool isAppImage() const;
    // What "Move install to Trash" moves: a local tool's paths, an AppImage
    // with its desktop entries; nothing for any other item.
    QStringList installTrashPaths() const;
};

size_t qHash(const AssociatedPath &value, size_t seed = 0);
size_t qHash(const CleanupSuggestion &value, size_t seed = 0);
size_t qHash(const Uninstaller &value, size_t seed = 0);
size_t qHash(const BrewProjectPinRef &value, size_t seed = 0);
size_t qHash(const InstalledItem &value, size_t seed = 0);
