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

size_t qHash(const ReclaimInsightBreakdownLine &line, size_t seed = 0);
size_t qHash(const ReclaimInsight &insight, size_t seed = 0);
size_t qHash(const GlobalSearchHit &hit, size_t seed = 0);
