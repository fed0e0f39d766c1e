#pragma once
#include "model/ProjectKind.h"
#include "model/ReclaimShellAction.h"
#include "model/Safety.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Where a rule applies and how its location is treated. Every key is
// optional. The JSON keys are the field names.
struct RuleMatch {
    // Absolute location, "~" or "~/" for the home folder: an absolute rule.
    std::optional<QString> pathPrefix;
    // Location below the root of every discovered project: a project-relative rule.
    std::optional<QString> relativePath;
    // A project-relative rule applies only to projects with one of these
    // kinds (when present and not empty).
    std::optional<QList<ProjectKind>> requiresProjectKinds;
    // Children are listed; all but the newest this many become purge candidates.
    std::optional<qint64> keepNewest;
    // Every large child becomes a finding of its own.
    std::optional<bool> expandChildren;
    // Child names never listed.
    std::optional<QStringList> excludeNames;
    // Children are listed as children of the finding.
    std::optional<bool> listChildren;
    // The children are listed from this path below the location.
    std::optional<QString> childrenRelativePath;
    // Carried for the scan pipeline.
    std::optional<QString> nameEquals;
    std::optional<QString> nameSuffix;

    bool operator==(const RuleMatch &) const = default;

    // Throws JsonDecodeError.
    static RuleMatch fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

// One rule of a pack, identified by `id`.
struct RuleDefinition {
    QString id;        // dotted lower-case words with underscores ("xcode.derived_data")
    QString category;  // category key ("xcode", "android", "node", "ml", "other" …)
    Safety safety = Safety::review;
    QString reason;    // what the location holds, shown to the user
    std::optional<QString> reclaimHint;
    std::optional<ReclaimShellAction> reclaimShell;
    RuleMatch match;

    bool operator==(const RuleDefinition &) const = default;

    static RuleDefinition fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

// One pack file.
struct RulePackFile {
    QString id;
    QString name;
    qint64 version = 0;
    std::optional<QString> description;
    QList<RuleDefinition> rules; // in file order

    bool operator==(const RulePackFile &) const = default;

    static RulePackFile fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    // The rules of all packs, in pack order and, within a pack, in file order.
    static QList<RuleDefinition> allRules(const QList<RulePackFile> &packs);
};
