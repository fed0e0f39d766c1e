#pragma once
#include "design/QBDetailHero.h"
#include "design/ReclaimControlsPlan.h"
#include "model/Insight.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

// What the detail of one Biggest win shows, as plain values: the hero, the
// texts of its panels, the breakdown rows and the reclaim controls.
namespace BiggestWinDetailPresenter {

// The hero's symbol by the win's kind; the chip's label and symbol by safety.
QString kindSymbol(ReclaimInsightKind kind);
QString safetyLabel(Safety safety);
QString safetySymbol(Safety safety);
// The tint callers pass: the safety's colour.
QColor tint(Safety safety);

struct BreakdownRow {
    QString name;
    QString sizeText;
    QString note; // shown even when empty
    bool dividerBelow = false;
    bool operator==(const BreakdownRow &) const = default;
};

struct Plan {
    QBDetailHero::Content hero;
    QString whatItIs;
    QString explanation;
    QString safetyTitle; // "Safe to remove?"
    QString safetySymbol;
    QString verdict;
    QString actionHint;
    QList<BreakdownRow> breakdown; // empty: no "What’s inside" panel
    QString path;
};
Plan plan(const ReclaimInsight &insight, const QColor &tint);

inline const QString kInsideTitle = QStringLiteral("What\u2019s inside");

// The reclaim controls of the action bar. `offersTrash` is false for a win
// marked Do not touch and for a similar-photo win whose group is gone.
ReclaimControlsConfig reclaimControls(const ReclaimInsight &insight, bool offersTrash, bool reclaimShellRunning,
                                      std::function<void()> onReclaimShell, std::function<void()> onTrash);

} // namespace BiggestWinDetailPresenter
