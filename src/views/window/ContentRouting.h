#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/SidebarFilter.h"
#include "model/SpaceMap.h"
#include "views/window/WindowState.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the content and detail columns show. Pure functions of the window
// state and the scan results they are given; both columns call them on every
// update and therefore always agree.
namespace ContentRouting {

// The ten panes, in their fixed order (the number is the stack page).
enum class ContentMode {
    findings = 0,
    versionManagers = 1,
    installed = 2,
    unusedFiles = 3,
    spaceMap = 4,
    similarPhotos = 5,
    projectFindings = 6,
    biggestWins = 7,
    recentlyReclaimed = 8,
    find = 9,
};
inline constexpr int contentModeCount = 10;

// The Find text trimmed of white space and line breaks.
QString trimmedFindText(const QString &text);
// Find is on while the trimmed text holds at least two user-perceived characters.
bool isFindActive(const QString &text);

ContentMode contentMode(const QString &findText, const SidebarFilter &filter);
inline ContentMode contentMode(const WindowState &state) { return contentMode(state.globalSearch, state.filter); }

// The pane's title and symbol, shown while a pane has nothing to show.
QString modeTitle(ContentMode mode);
QString modeSymbol(ContentMode mode);

// The findings list: its bar scale and which fixed sections group it.
enum class FindingSections { none, xcode, android };
struct FindingsListPlan {
    qint64 scale = 1;
    FindingSections sections = FindingSections::none;
};
// `findings` as the scan service lists them for `filter`.
FindingsListPlan findingsListPlan(const SidebarFilter &filter, const QList<Finding> &findings);

// The detail of the Biggest-wins mode.
struct InsightDetailChoice {
    enum class Kind { finding, insight, placeholder };
    Kind kind = Kind::placeholder;
    std::optional<Finding> finding;        // kind finding
    std::optional<ReclaimInsight> insight; // kind insight (tinted by its safety)
    QString placeholderTitle;
    QString placeholderSymbol;
    QString placeholderMessage;
};
using FindingForInsight = std::function<std::optional<Finding>(const ReclaimInsight &)>;
InsightDetailChoice insightDetail(const std::optional<QString> &insightSelection,
                                  const QList<ReclaimInsight> &insights, const FindingForInsight &findingFor);

// The detail of the space-map mode.
struct SpaceDetailChoice {
    enum class Kind { protectedVolume, folder, placeholder };
    Kind kind = Kind::placeholder;
    std::optional<ProtectedSystemVolume> volume; // kind protectedVolume
    std::optional<SpaceBucket> bucket;           // kind folder
    bool liveBrowse = false;                     // kind folder
    QString placeholderTitle;
    QString placeholderSymbol;
    QString placeholderMessage;
};
SpaceDetailChoice spaceDetail(const std::optional<QString> &spaceSelection,
                              const std::optional<SpaceBucket> &liveBrowseBucket, const SpaceMapReport &spaceMap,
                              const std::optional<QString> &browsePath);
// The bucket shown while a folder is being listed and nothing else is chosen.
SpaceBucket listingPlaceholderBucket(const QString &browsePath);

} // namespace ContentRouting
