#pragma once
#include "model/InstalledItem.h"
#include "views/shared/RowMenu.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

class QBIconCache;

// The Installed list: which items it shows and in what order and sections,
// how each row reads, its empty states and the row menu. Pure functions.
namespace InstalledPresenter {

QString scopeLabel(InstalledListScope scope);
QString sortLabel(InstalledListSort sort);
inline constexpr InstalledListScope scopes[] = {InstalledListScope::all, InstalledListScope::interpreters,
                                                InstalledListScope::reclaimable};
inline constexpr InstalledListSort sorts[] = {InstalledListSort::size, InstalledListSort::name,
                                              InstalledListSort::reclaimable};

// The visible items the scope keeps, in the sort's stable order.
QList<InstalledItem> shownItems(const QList<InstalledItem> &visible, InstalledListScope scope, InstalledListSort sort);
// The largest footprint among the shown items; 1 when that is below 2.
qint64 barMaximum(const QList<InstalledItem> &shown);
// "3 Python · 1 Node / JS" over every visible item; empty without families.
QString languageSummary(const QList<InstalledItem> &visible);
QString countText(qsizetype shown);

enum class Tone { safe, secondary, review, tertiary, accent };

struct Chip {
    QString title;
    Tone tone = Tone::accent;
    QString toolTip;
    bool operator==(const Chip &) const = default;
};
QList<Chip> chips(const InstalledItem &item);

struct Hint {
    QString text;
    Tone tone = Tone::secondary;
    std::optional<QString> lastUsed; // shown after "·"
    bool operator==(const Hint &) const = default;
};
Hint hint(const InstalledItem &item);

struct RowPlan {
    QString id;
    QString title;
    std::optional<QString> description;
    QString path;
    std::optional<QString> iconPath;
    QString symbol;
    bool hasRemover = false;
    QList<Chip> chips;
    Hint hint;
    QString sizeText;
    double fraction = 0;
    Tone barTone = Tone::accent;
};
RowPlan row(const InstalledItem &item, qint64 maxBytes, QBIconCache &icons);
inline const QString removerToolTip = QStringLiteral("Official remover available");

struct Row {
    enum class Kind { section, item, emptyState, noMatches };
    Kind kind = Kind::item;
    QString title;   // section title; empty-state title
    QString symbol;  // empty states
    QString message; // empty states
    InstalledItem item;
    // The empty state's Start Scan button: only before any scan, never once
    // a scan has said what it found.
    bool offersScan = false;
};
struct Inputs {
    QList<InstalledItem> visible;
    InstalledListScope scope = InstalledListScope::all;
    InstalledListSort sort = InstalledListSort::name;
    bool isScanning = false;
    bool notKept = false; // restored from the last scan, which does not keep this list
    bool scanned = false; // a scan has finished: an empty list means nothing was found
    QStringList searchedPlaces; // where the scan looked, as people read them
};
QList<Row> content(const Inputs &in);
// "No Flatpak applications, … were found in <places>."
QString nothingFoundMessage(const QStringList &places);
inline const QString startScanTitle = QStringLiteral("Start Scan");

enum class MenuAction { reveal, ignore, uninstaller, trashInstall };
using MenuItem = RowMenu::Item<MenuAction>;
// The first uninstaller only, enabled unless brew is busy (dependents do
// not disable it here); the Trash of the install for local tools.
QList<MenuItem> menu(const InstalledItem &item, bool brewRunning);

QColor color(Tone tone);

} // namespace InstalledPresenter

Q_DECLARE_METATYPE(InstalledPresenter::RowPlan)
