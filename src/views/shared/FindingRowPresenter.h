#pragma once
#include "model/Finding.h"
#include "model/SidebarFilter.h"
#include "model/TrashRefusal.h"
#include "views/shared/RowMenu.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

// How a finding looks wherever it is listed: the safety well and chips, the
// size bar, and the reclaim items of its context menu.
namespace FindingRowPresenter {

struct SafetyLook {
    QString symbol;
    QString chipTitle;
    QColor color;
};
SafetyLook safetyLook(Safety safety);

struct Chip {
    QString title;
    QColor color;
    bool operator==(const Chip &) const = default;
};

struct RowPlan {
    QUuid id;
    QString title;
    QString summary;
    QString symbol;
    QColor wellColor;
    QList<Chip> chips;
    double fraction = 0; // of the bar, before the bar clamps it
    QString sizeText;
};
RowPlan row(const Finding &finding, qint64 maxBytes, bool showSafety, bool showCategory);

// Chips of an ungrouped row under `filter`; grouped rows never show the category.
bool showsSafety(const SidebarFilter &filter);
bool showsCategory(const SidebarFilter &filter);

// The rule ids whose whole folder is never moved to the Trash: the
// autostart or agents folder and Homebrew's etc folder hold live entries too.
// Their children stay reclaimable.
bool isWholeFolderKept(const QString &ruleId);
// Whether the finding's own path may be offered for the Trash at all: not
// where the Trash guard refuses it.
bool offersWholeTrash(const Finding &finding, const TrashRefusalTable &refusals = {});

enum class MenuAction { reveal, ignore, officialRemover, trash };
using MenuItem = RowMenu::Item<MenuAction>;
QList<MenuItem> menu(const Finding &finding, bool reclaimShellRunning, const TrashRefusalTable &refusals = {});

} // namespace FindingRowPresenter

Q_DECLARE_METATYPE(FindingRowPresenter::RowPlan)
