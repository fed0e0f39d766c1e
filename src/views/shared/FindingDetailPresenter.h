#pragma once
#include "design/ReclaimControlsPlan.h"
#include "model/Finding.h"
#include "model/TrashRefusal.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The detail of one finding: facts, boxes and actions, as plain texts and
// flags; and which finding the detail column shows.
namespace FindingDetailPresenter {

struct Fact {
    QString label;
    QString value;
    bool operator==(const Fact &) const = default;
};

struct Plan {
    QString title;
    QString safetyText;
    QString safetySymbol;
    QList<Fact> facts;
    QString why;
    std::optional<QString> howToReclaim;
    QString howToTitle; // "How to reclaim / restore", or "Why it stays" where the Trash guard refuses it
    QString path;
    bool showsChildren = false;
    bool offersOpenLoginItems = false; // the rule asks for it; the platform may not have the pane
};
// Where the Trash guard refuses the finding's path (`trashRefusal`), the
// "how to reclaim" text is the refusal's: why it stays and what to do
// instead, never the finding's own advice, which may suggest the Trash.
Plan plan(const Finding &finding, const std::optional<TrashRefusal> &trashRefusal = std::nullopt);

QString reclaimShellCaption(const ReclaimShellAction &action);

// The reclaim buttons; the actions are the caller's.
// No Trash where the Trash guard refuses the finding's path (`trashRefusal`).
ReclaimControlsConfig reclaimControls(const Finding &finding, bool reclaimShellRunning,
                                      std::function<void()> onReclaimShell, std::function<void()> onTrash,
                                      const std::optional<TrashRefusal> &trashRefusal = std::nullopt);

// The detail column of the findings list: the selected finding, or none
// (with the placeholder) when nothing is selected or it is gone.
std::optional<Finding> selectedFinding(const std::optional<QUuid> &selection, const QList<Finding> &findings);
QString placeholderTitle();
QString placeholderSymbol();
QString placeholderMessage();

} // namespace FindingDetailPresenter
