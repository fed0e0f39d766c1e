#pragma once
#include "design/QBDetailHero.h"
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/SpaceMap.h"
#include "views/panes/find/FindPresenter.h"

#include <QList>
#include <functional>
#include <optional>

// The detail column of Find: which detail the selected hit gets, the text
// of the Find context strip and the generic detail of a hit.
namespace FindDetailPresenter {

struct Inputs {
    QList<GlobalSearchHit> hits;
    std::optional<QString> searchSelection;
    QList<Finding> findings; // published
    QList<ReclaimInsight> insights;
    // Asked only when a case needs them.
    std::function<QList<InstalledItem>()> visibleInstalledItems;
    std::function<std::optional<Finding>(const ReclaimInsight &)> findingForInsight;
};

struct Choice {
    enum class Kind { placeholder, finding, installed, insight, generic };
    Kind kind = Kind::placeholder;
    std::optional<GlobalSearchHit> hit; // every kind but placeholder
    std::optional<Finding> finding;     // finding
    std::optional<InstalledItem> item;  // installed
    std::optional<ReclaimInsight> insight; // insight
    bool operator==(const Choice &) const = default;
};
// The first case that applies: nothing selected (or the hits changed), a
// finding the hit names, an install, a Biggest win (its finding when one
// backs it), else the generic detail.
Choice choose(const Inputs &inputs);

FindPresenter::Placeholder placeholder();
// "Find · " + the kind's label.
QString stripText(GlobalSearchHit::Kind kind);

struct GenericPlan {
    QBDetailHero::Content hero;
    QString path;
    std::optional<QString> why; // space hits whose folder is in the map
    std::optional<QString> how; // ... when that folder has a hint
};
GenericPlan generic(const GlobalSearchHit &hit, const QList<SpaceBucket> &spaceRoots);

// The generic detail's column is at most this wide.
inline constexpr int kMaximumWidth = 680;

} // namespace FindDetailPresenter
