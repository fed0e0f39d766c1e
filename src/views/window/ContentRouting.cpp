#include "views/window/ContentRouting.h"

#include "platform/Graphemes.h"
#include "platform/PathUtils.h"

#include <algorithm>

namespace ContentRouting {

QString trimmedFindText(const QString &text) { return text.trimmed(); }

bool isFindActive(const QString &text) { return Graphemes::count(trimmedFindText(text)) >= 2; }

ContentMode contentMode(const QString &findText, const SidebarFilter &filter)
{
    if (isFindActive(findText))
        return ContentMode::find;
    using C = SidebarFilter::Case;
    switch (filter.filterCase()) {
    case C::category:
    case C::safety:
    case C::allLarge:
    case C::systemJunk:
    case C::safeJunk:
    case C::orphans:
        return ContentMode::findings;
    case C::project:
        return ContentMode::projectFindings;
    case C::tool:
    case C::tools:
        return ContentMode::versionManagers;
    case C::unusedKind:
    case C::unusedFiles:
    case C::unusedDownloads:
        return ContentMode::unusedFiles;
    case C::installedApps:
        return ContentMode::installed;
    case C::spaceMap:
        return ContentMode::spaceMap;
    case C::similarPhotos:
        return ContentMode::similarPhotos;
    case C::biggestWins:
        return ContentMode::biggestWins;
    case C::recentlyReclaimed:
        return ContentMode::recentlyReclaimed;
    }
    return ContentMode::biggestWins;
}

QString modeTitle(ContentMode mode)
{
    switch (mode) {
    case ContentMode::findings:
        return QStringLiteral("Findings");
    case ContentMode::versionManagers:
        return QStringLiteral("Version Managers");
    case ContentMode::installed:
        return QStringLiteral("Installed Apps");
    case ContentMode::unusedFiles:
        return QStringLiteral("Unused Files");
    case ContentMode::spaceMap:
        return QStringLiteral("Space Map");
    case ContentMode::similarPhotos:
        return QStringLiteral("Similar Photos");
    case ContentMode::projectFindings:
        return QStringLiteral("Project");
    case ContentMode::biggestWins:
        return QStringLiteral("Biggest Wins");
    case ContentMode::recentlyReclaimed:
        return QStringLiteral("Recently Reclaimed");
    case ContentMode::find:
        return QStringLiteral("Find");
    }
    return QString();
}

QString modeSymbol(ContentMode mode)
{
    static const char *const symbols[contentModeCount] = {
        "checklist",          "hammer",        "app.badge", "doc.badge.clock",
        "globe.americas.fill", "photo.on.rectangle.angled", "folder", "bolt.circle.fill",
        "arrow.uturn.backward.circle", "magnifyingglass",
    };
    return QString::fromLatin1(symbols[int(mode)]);
}

FindingsListPlan findingsListPlan(const SidebarFilter &filter, const QList<Finding> &findings)
{
    FindingsListPlan plan;
    qint64 largest = 0;
    for (const Finding &finding : findings)
        largest = std::max(largest, finding.size);
    plan.scale = largest < 2 ? 1 : largest;
    if (filter.filterCase() == SidebarFilter::Case::category) {
        if (filter.text() == QLatin1String("xcode"))
            plan.sections = FindingSections::xcode;
        else if (filter.text() == QLatin1String("android"))
            plan.sections = FindingSections::android;
    }
    return plan;
}

InsightDetailChoice insightDetail(const std::optional<QString> &insightSelection,
                                  const QList<ReclaimInsight> &insights, const FindingForInsight &findingFor)
{
    InsightDetailChoice choice;
    if (insightSelection) {
        const auto it = std::find_if(insights.begin(), insights.end(),
                                     [&](const ReclaimInsight &insight) { return insight.id == *insightSelection; });
        if (it != insights.end()) {
            if (auto finding = findingFor ? findingFor(*it) : std::nullopt) {
                choice.kind = InsightDetailChoice::Kind::finding;
                choice.finding = std::move(finding);
            } else {
                choice.kind = InsightDetailChoice::Kind::insight;
                choice.insight = *it;
            }
            return choice;
        }
    }
    choice.placeholderTitle = QStringLiteral("Select a win");
    choice.placeholderSymbol = QStringLiteral("bolt.circle.fill");
    choice.placeholderMessage =
        QStringLiteral("Pick a ranked opportunity to see exactly what\u2019s inside and whether it\u2019s safe to reclaim.");
    return choice;
}

SpaceBucket listingPlaceholderBucket(const QString &browsePath)
{
    SpaceBucket bucket;
    bucket.id = standardizePath(browsePath);
    bucket.path = bucket.id;
    // The last component as typed: a trailing separator names no component.
    QString trimmed = browsePath;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    bucket.title = trimmed == QLatin1String("/") ? trimmed : trimmed.section(QLatin1Char('/'), -1);
    bucket.size = 0;
    bucket.guidance = SpaceGuidance::lookIntoMove;
    bucket.reason = QStringLiteral("Listing folder contents\u2026");
    bucket.actionHint = QStringLiteral("Browse all contents measures every child above ~1 MB.");
    bucket.systemImage = QStringLiteral("folder");
    return bucket;
}

SpaceDetailChoice spaceDetail(const std::optional<QString> &spaceSelection,
                              const std::optional<SpaceBucket> &liveBrowseBucket, const SpaceMapReport &spaceMap,
                              const std::optional<QString> &browsePath)
{
    SpaceDetailChoice choice;
    static const QString protectedPrefix = QStringLiteral("protected:");
    if (spaceSelection && spaceSelection->startsWith(protectedPrefix)) {
        for (const ProtectedSystemVolume &volume : spaceMap.protectedVolumes) {
            if (protectedPrefix + volume.path == *spaceSelection) {
                choice.kind = SpaceDetailChoice::Kind::protectedVolume;
                choice.volume = volume;
                return choice;
            }
        }
    }
    std::optional<SpaceBucket> bucket = liveBrowseBucket;
    if (!bucket && spaceSelection)
        bucket = SpaceBucket::find(spaceMap.roots, *spaceSelection);
    if (bucket) {
        choice.kind = SpaceDetailChoice::Kind::folder;
        choice.bucket = std::move(bucket);
        choice.liveBrowse = liveBrowseBucket.has_value();
        return choice;
    }
    if (browsePath) {
        choice.kind = SpaceDetailChoice::Kind::folder;
        choice.bucket = listingPlaceholderBucket(*browsePath);
        choice.liveBrowse = true;
        return choice;
    }
    choice.placeholderTitle = QStringLiteral("Select a folder");
    choice.placeholderSymbol = QStringLiteral("globe.americas.fill");
    choice.placeholderMessage = QStringLiteral(
        "Pick Home (or any folder) to drill down. Use Browse all contents when the smart map stopped too shallow.");
    return choice;
}

} // namespace ContentRouting
