/*
 * Converts rule packs between JSON and their structs, in both directions. The nesting is mirrored
 * in the calls: a pack decodes its rules, and each rule decodes its match and, if present, its
 * shell action. The reading and writing functions of a type must use the same keys, or a pack
 * would not survive a round trip. An exception thrown in a nested part is not caught here, so one
 * bad rule fails the whole pack.
 */
#include "rules/RulePack.h"

#include "platform/Json.h"

#include <QJsonArray>

namespace {

// `record` names the part being decoded; it is read as Latin-1, so pass plain ASCII literals.
QJsonObject objectOf(const QJsonValue &value, const char *record)
{
    return Json::asObject(value, QString::fromLatin1(record));
}

} // namespace

// Every condition is optional, and an absent key leaves its field unset, which is different from a
// value such as false or 0.
RuleMatch RuleMatch::fromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOf(value, "match");
    RuleMatch m;
    m.pathPrefix = Json::optionalString(o, QStringLiteral("pathPrefix"));
    m.relativePath = Json::optionalString(o, QStringLiteral("relativePath"));
    // An absent key leaves the field unset, while an empty array sets it to an empty list. toJson
    // keeps the two apart.
    if (const auto kinds = Json::optionalStringList(o, QStringLiteral("requiresProjectKinds"))) {
        QList<ProjectKind> decoded;
        for (const QString &raw : *kinds) {
            const auto kind = ProjectKinds::fromRaw(raw);
            // An unknown kind is an error and is not dropped: ["node", "xyz"] read as just "node"
            // would silently change which projects the rule applies to.
            if (!kind)
                throw JsonDecodeError(
                    QStringLiteral("Unknown value \"%1\" for key \"requiresProjectKinds\"").arg(raw));
            decoded.append(*kind);
        }
        m.requiresProjectKinds = decoded;
    }
    m.keepNewest = Json::optionalInt(o, QStringLiteral("keepNewest"));
    m.expandChildren = Json::optionalBool(o, QStringLiteral("expandChildren"));
    m.excludeNames = Json::optionalStringList(o, QStringLiteral("excludeNames"));
    m.listChildren = Json::optionalBool(o, QStringLiteral("listChildren"));
    m.childrenRelativePath = Json::optionalString(o, QStringLiteral("childrenRelativePath"));
    m.nameEquals = Json::optionalString(o, QStringLiteral("nameEquals"));
    m.nameSuffix = Json::optionalString(o, QStringLiteral("nameSuffix"));
    return m;
}

// Counterpart of fromJson: a new field has to be added to both, under the same key.
QJsonObject RuleMatch::toJson() const
{
    QJsonObject o;
    Json::putOptional(o, QStringLiteral("pathPrefix"), pathPrefix);
    Json::putOptional(o, QStringLiteral("relativePath"), relativePath);
    // A list that is set but empty is written as [], so it reads back as set.
    if (requiresProjectKinds) {
        QJsonArray kinds;
        for (ProjectKind kind : *requiresProjectKinds)
            kinds.append(ProjectKinds::rawValue(kind));
        o.insert(QStringLiteral("requiresProjectKinds"), kinds);
    }
    Json::putOptional(o, QStringLiteral("keepNewest"), keepNewest);
    Json::putOptional(o, QStringLiteral("expandChildren"), expandChildren);
    if (excludeNames)
        o.insert(QStringLiteral("excludeNames"), Json::stringArray(*excludeNames));
    Json::putOptional(o, QStringLiteral("listChildren"), listChildren);
    Json::putOptional(o, QStringLiteral("childrenRelativePath"), childrenRelativePath);
    Json::putOptional(o, QStringLiteral("nameEquals"), nameEquals);
    Json::putOptional(o, QStringLiteral("nameSuffix"), nameSuffix);
    return o;
}

// Identity, category, safety, reason and match are required; the hint and the shell action are
// not.
RuleDefinition RuleDefinition::fromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOf(value, "rules");
    RuleDefinition r;
    r.id = Json::requireString(o, QStringLiteral("id"));
    r.category = Json::requireString(o, QStringLiteral("category"));
    // The raw text goes through safetyFromRaw, so toJson must write what safetyRawValue gives for
    // the same value.
    r.safety = Json::requireEnum<Safety>(o, QStringLiteral("safety"), &safetyFromRaw);
    r.reason = Json::requireString(o, QStringLiteral("reason"));
    r.reclaimHint = Json::optionalString(o, QStringLiteral("reclaimHint"));
    if (const auto shell = Json::optionalObject(o, QStringLiteral("reclaimShell")))
        r.reclaimShell = ReclaimShellAction::fromJson(*shell);
    // The key must be present even for a rule without conditions; RuleMatch::fromJson then checks
    // that its value is an object.
    r.match = RuleMatch::fromJson(Json::require(o, QStringLiteral("match")));
    return r;
}

QJsonObject RuleDefinition::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("category"), category);
    o.insert(QStringLiteral("safety"), safetyRawValue(safety));
    o.insert(QStringLiteral("reason"), reason);
    Json::putOptional(o, QStringLiteral("reclaimHint"), reclaimHint);
    if (reclaimShell)
        o.insert(QStringLiteral("reclaimShell"), reclaimShell->toJson());
    // Written even when no condition is set, because fromJson requires the key.
    o.insert(QStringLiteral("match"), match.toJson());
    return o;
}

RulePackFile RulePackFile::fromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOf(value, "pack");
    RulePackFile pack;
    pack.id = Json::requireString(o, QStringLiteral("id"));
    pack.name = Json::requireString(o, QStringLiteral("name"));
    pack.version = Json::requireInt(o, QStringLiteral("version"));
    pack.description = Json::optionalString(o, QStringLiteral("description"));
    // Rules keep their order in the file, and identical ids are not looked for.
    for (const QJsonValue &rule : Json::requireArray(o, QStringLiteral("rules")))
        pack.rules.append(RuleDefinition::fromJson(rule));
    return pack;
}

QJsonObject RulePackFile::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("version"), QJsonValue(version));
    Json::putOptional(o, QStringLiteral("description"), description);
    QJsonArray array;
    for (const RuleDefinition &rule : rules)
        array.append(rule.toJson());
    // Also written for a pack without rules, as fromJson requires the array.
    o.insert(QStringLiteral("rules"), array);
    return o;
}

// Joins the rules in pack order, then in each pack's own order. Duplicates stay, and the result no
// longer tells which pack a rule came from.
QList<RuleDefinition> RulePackFile::allRules(const QList<RulePackFile> &packs)
{
    QList<RuleDefinition> all;
    for (const RulePackFile &pack : packs)
        all.append(pack.rules);
    return all;
}
