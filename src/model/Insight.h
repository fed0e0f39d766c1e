#pragma once
#include "model/EnumText.h"
#include "model/ReclaimShellAction.h"
#include "model/Safety.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// Which pass of the Biggest-wins ranking produced an insight.
enum class ReclaimInsightKind {
    regenerableBuild,
    safeFinding,
    reviewFinding,
    idleProject,
    similarPhotos,
    installedCleanup,
};
template <>
struct EnumText<ReclaimInsightKind> {
    static constexpr std::array<std::u16string_view, 6> names{u"regenerableBuild", u"safeFinding",
                                                              u"reviewFinding",    u"idleProject",
                                                              u"similarPhotos",    u"installedCleanup"};
};

// One line of an insight's breakdown.
struct ReclaimInsightBreakdownLine {
    QString name;
    qint64 size = 0;
    QString note;

    bool operator==(const ReclaimInsightBreakdownLine &) const = default;
    QJsonObject toJson() const;
    static ReclaimInsightBreakdownLine fromJson(const QJsonObject &object); // throws JsonDecodeError
};

// One ranked Biggest-wins card.
struct ReclaimInsight {
    QString id;
    ReclaimInsightKind kind = ReclaimInsightKind::safeFinding;
    QString title;
    QString headline;
    QString whatItIs;
    QString explanation;
    QString safetyVerdict;
    QString actionHint;
    QString path;
    qint64 size = 0; // reclaimable bytes; the ranking key
    Safety safety = Safety::review;
    QList<ReclaimInsightBreakdownLine> breakdown;
    std::optional<QUuid> findingId;
    std::optional<QString> projectId;
    std::optional<QString> spaceBucketId;
    std::optional<QString> similarGroupId;
    std::optional<QString> installedItemId;
    std::optional<ReclaimShellAction> reclaimShell;

    bool operator==(const ReclaimInsight &) const = default;

    // The path as the card shows it: relative to the home folder for what
    // lies inside it, else the standardised path (the home folder itself too).
    QString displayPath() const;

    QJsonObject toJson() const;
    static ReclaimInsight fromJson(const QJsonObject &object); // throws JsonDecodeError
};

// One hit of the global search. Not stored.
struct GlobalSearchHit {
    enum class Kind { finding, insight, space, installed, unused, tool, project };

    QString id;
    Kind kind = Kind::finding;
    QString title;
    QString subtitle;
    QString path;
    qint64 size = 0;
    int score = 0;
    std::optional<QUuid> findingId;
    std::optional<QString> insightId;
    std::optional<QString> installedItemId;
    std::optional<QString> unusedFileId;
    std::optional<QString> toolEntryId;
    std::optional<QString> projectId;
    std::optional<QString> spaceBucketId;

    bool operator==(const GlobalSearchHit &) const = default;
};

template <>
struct EnumText<GlobalSearchHit::Kind> {
    static constexpr std::array<std::u16string_view, 7> names{u"finding", u"insight", u"space",  u"installed",
                                                              u"unused",  u"tool",    u"project"};
};

// The list chosen in the sidebar. Five cases carry a payload: a text for
// `category`, `project`, `tool` and `unusedKind`, a verdict for `safety`.
class SidebarFilter {
public:
    enum class Case {
        allLarge,
        category,
        project,
        safety,
        installedApps,
        tools,
        tool,
        unusedFiles,
        unusedKind,
        unusedDownloads,
        systemJunk,
        safeJunk,
        spaceMap,
        similarPhotos,
        biggestWins,
        orphans,
        recentlyReclaimed,
    };

    SidebarFilter() = default;

    static SidebarFilter allLarge() { return SidebarFilter(Case::allLarge); }
    static SidebarFilter category(const QString &categoryKey) { return SidebarFilter(Case::category, categoryKey); }
    static SidebarFilter project(const QString &projectId) { return SidebarFilter(Case::project, projectId); }
    static SidebarFilter safety(Safety verdict);
    static SidebarFilter installedApps() { return SidebarFilter(Case::installedApps); }
    static SidebarFilter tools() { return SidebarFilter(Case::tools); }
    static SidebarFilter tool(const QString &toolEntryId) { return SidebarFilter(Case::tool, toolEntryId); }
    static SidebarFilter unusedFiles() { return SidebarFilter(Case::unusedFiles); }
    static SidebarFilter unusedKind(const QString &kindRaw) { return SidebarFilter(Case::unusedKind, kindRaw); }
    static SidebarFilter unusedDownloads() { return SidebarFilter(Case::unusedDownloads); }
    static SidebarFilter systemJunk() { return SidebarFilter(Case::systemJunk); }
    static SidebarFilter safeJunk() { return SidebarFilter(Case::safeJunk); }
    static SidebarFilter spaceMap() { return SidebarFilter(Case::spaceMap); }
    static SidebarFilter similarPhotos() { return SidebarFilter(Case::similarPhotos); }
    static SidebarFilter biggestWins() { return SidebarFilter(Case::biggestWins); }
    static SidebarFilter orphans() { return SidebarFilter(Case::orphans); }
    static SidebarFilter recentlyReclaimed() { return SidebarFilter(Case::recentlyReclaimed); }

    Case filterCase() const { return m_case; }
    // The text payload of `category`, `project`, `tool` and `unusedKind`;
    // empty for the other cases.
    const QString &text() const { return m_text; }
    // The verdict of a `safety` filter; none for the other cases.
    std::optional<Safety> safetyValue() const { return m_safety; }

    bool operator==(const SidebarFilter &) const = default;

private:
    explicit SidebarFilter(Case c, const QString &text = QString()) : m_case(c), m_text(text) {}

    Case m_case = Case::allLarge;
    QString m_text;
    std::optional<Safety> m_safety;
};

size_t qHash(const SidebarFilter &filter, size_t seed = 0);

// The progress published during a scan. Compared field by field where needed;
// deliberately no equality of its own.
struct ScanProgress {
    int filesVisited = 0;
    qint64 bytesSeen = 0;
    QString currentPath;
    QString phase = QStringLiteral("Idle");
};

// A large item of the home folder that no rule explains. Not stored.
struct PathSize {
    QString path;
    qint64 size = 0;
    bool isDirectory = false;

    bool operator==(const PathSize &) const = default;
};

size_t qHash(const ReclaimInsightBreakdownLine &line, size_t seed = 0);
size_t qHash(const ReclaimInsight &insight, size_t seed = 0);
size_t qHash(const GlobalSearchHit &hit, size_t seed = 0);
size_t qHash(const PathSize &item, size_t seed = 0);
