#pragma once
#include "design/QBDetailHero.h"
#include "model/InstalledItem.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class QBIconCache;

// How one installed item looks wherever it is shown in full: its icon and
// source, the detail's panels in order and their texts, the removers and
// what the two Trash selections hold. Pure functions of the item.
namespace InstalledItemPresenter {

struct SourceLook {
    QString symbol;
    QString title;
};
SourceLook sourceLook(InstalledSource source);

// Application and cask icons come from the desktop's application lookup;
// formulas and local tools show their file's icon (or their own path's).
std::optional<QString> iconPath(const InstalledItem &item, QBIconCache &cache);

// The install plus its leftovers and cleanup suggestions, formatted.
QString footprintText(const InstalledItem &item);
// Abbreviated date and short time in the user's locale.
QString dateTimeText(const QDateTime &date);

QBDetailHero::Content hero(const InstalledItem &item, QBIconCache &cache);

enum class Panel {
    path,
    sizes,
    cleanup,
    homebrewRole,
    requiredBy,
    projectPins,
    relatedShims,
    remove,
    manualRemoval,
    leftovers,
};
// The panels between the header and the action bar, in order.
QList<Panel> panels(const InstalledItem &item);
QString panelTitle(Panel panel);
// The title of a panel for this item: a Flatpak item's related paths are
// its unused runtimes.
QString panelTitle(Panel panel, const InstalledItem &item);

struct Fact {
    QString label;
    QString value;
    bool operator==(const Fact &) const = default;
};
QList<Fact> sizes(const InstalledItem &item);

// The note of the "Homebrew vs version managers" panel; none without a family.
std::optional<QString> homebrewRoleNote(const InstalledItem &item);
inline const QString requiredByNote = QStringLiteral(
    "Other installed Homebrew formulas still depend on this one. Brew will refuse uninstall until they are removed. "
    "Old-keg cleanup and upgrade stay available.");
inline const QString projectPinsNote = QStringLiteral(
    "Projects that appear to want this Homebrew formula directly (not via mise / nvm / rbenv / …). Pins owned by "
    "those version managers are listed under Version managers instead — this keg is not treated as that toolchain.");

struct RemoveNote {
    QString text;
    bool review = false; // else secondary
    bool operator==(const RemoveNote &) const = default;
};
RemoveNote removeNote(const InstalledItem &item);

struct Remover {
    Uninstaller uninstaller;
    QString title;
    bool enabled = true;
    bool operator==(const Remover &) const = default;
};
// Brew's own uninstall is refused while other formulas depend on the item;
// cleanup, upgrade and the item's own uninstallers are not.
QList<Remover> removers(const InstalledItem &item, bool uninstallersDisabled);

// The Trash of the install: a button for a local tool without uninstallers
// and for an AppImage (its desktop entries go with it), a "More" menu for a
// local tool with uninstallers, nothing for other items.
enum class InstallTrash { none, button, moreMenu };
InstallTrash installTrash(const InstalledItem &item);
inline const QString trashInstallTitle = QStringLiteral("Move install to Trash…");
inline const QString moreHelp = QStringLiteral("Last resort — moves the install folder without an official uninstaller");

// Reclaimable data (each bucket's safety looks as a finding's does).
QString cleanupExplanation(const InstalledItem &item);
QSet<QString> selectSafe(const InstalledItem &item);
QSet<QString> selectAll(const InstalledItem &item);
// Protected suggestions never count, even when their id is selected.
qint64 selectedCleanupBytes(const InstalledItem &item, const QSet<QString> &selection);
QString cleanupTrashTitle(const InstalledItem &item, const QSet<QString> &selection);

// Leftovers.
QString associatedKindLabel(AssociatedKind kind);
inline const QString leftoversNote =
    QStringLiteral("Heuristic matches under ~/Library. Confirm before Trash — may belong to another app.");
// The note above an item's leftovers: what they are for a Flatpak
// application and an AppImage, else `leftoversNote`.
QString leftoversNoteFor(const InstalledItem &item);
inline const QString leftoversTrashTitle = QStringLiteral("Move selected leftovers to Trash…");

// The detail column without a shown item.
inline const QString placeholderTitle = QStringLiteral("Select an install");
inline const QString placeholderSymbol = QStringLiteral("app.badge.checkmark");
inline const QString placeholderMessage = QStringLiteral(
    "Prefer uninstallers when available. Local tools under ~/.local can be moved to Trash directly.");

// The visible item with exactly that id, if any.
std::optional<InstalledItem> selectedItem(const std::optional<QString> &selection, const QList<InstalledItem> &items);

} // namespace InstalledItemPresenter
