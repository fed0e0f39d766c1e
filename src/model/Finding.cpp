/*
 * Builds, sorts, hashes and converts to and from JSON the finding records and the children nested
 * in them. The make() functions are where paths are brought into standard form and the reclaimable
 * amount is bounded; fromJson() assigns the stored values directly, without those steps. A
 * finding's JSON and hash include those of its children, so a new field in either record has to be
 * carried through make(), both JSON directions and the hash.
 */
#include "model/Finding.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"

#include <QHashFunctions>
#include <algorithm>

namespace {

// An optional value hashes as its presence followed by the value.
template <typename T>
size_t combineOptional(QtPrivate::QHashCombine &combine, size_t seed, const std::optional<T> &value)
{
    // Without the flag an absent value would add nothing, and a child with detail "x" and no token
    // would feed the hash the same values as one with no detail and token "x".
    seed = combine(seed, value.has_value());
    if (value)
        seed = combine(seed, *value);
    return seed;
}

// An absent path stays absent and does not become a standardised empty text.
std::optional<QString> standardizedOptional(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    return standardizePath(*path);
}

// Both records write and read these two keys through the same constants, so the two directions
// cannot drift apart.
const QString kPath = QStringLiteral("path");
const QString kSize = QStringLiteral("size");

} // namespace

// MARK: FindingChild

FindingChild FindingChild::make(const QString &path, qint64 size, const QString &name, const QDateTime &mtime,
                                const std::optional<QString> &detail, const std::optional<QString> &reclaimToken,
                                const std::optional<QString> &iconPath)
{
    // The values are matched to the fields by position, so their order must follow the declaration
    // order in the struct. Detail and reclaim token are both optional texts, and exchanging them
    // would still compile.
    return FindingChild{standardizePath(path), size,         name, mtime, detail,
                        reclaimToken,          standardizedOptional(iconPath)};
}

// Children of equal size keep their given order. The comparison has to stay strict: with ">=" two
// equal sizes would each come before the other, which std::stable_sort does not allow.
void FindingChild::sortBySizeDescending(QList<FindingChild> &children)
{
    std::stable_sort(children.begin(), children.end(),
                     [](const FindingChild &a, const FindingChild &b) { return a.size > b.size; });
}

QJsonObject FindingChild::toJson() const
{
    QJsonObject o;
    o.insert(kPath, path);
    o.insert(kSize, QJsonValue(size));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("mtime"), Json::dateValue(mtime));
    Json::putOptional(o, QStringLiteral("detail"), detail);
    Json::putOptional(o, QStringLiteral("reclaimToken"), reclaimToken);
    Json::putOptional(o, QStringLiteral("iconPath"), iconPath);
    return o;
}

// The required fields go through the require functions and the last three through the optional
// ones, matching how toJson() writes them.
FindingChild FindingChild::fromJson(const QJsonObject &o)
{
    FindingChild child;
    child.path = Json::requireString(o, kPath);
    child.size = Json::requireInt(o, kSize);
    child.name = Json::requireString(o, QStringLiteral("name"));
    child.mtime = Json::requireDate(o, QStringLiteral("mtime"));
    child.detail = Json::optionalString(o, QStringLiteral("detail"));
    child.reclaimToken = Json::optionalString(o, QStringLiteral("reclaimToken"));
    child.iconPath = Json::optionalString(o, QStringLiteral("iconPath"));
    return child;
}

// Each step takes the seed of the one before, so the order of the fields is part of the result.
// Equal children must give equal hashes, so a field that equality ignores must not be added here.
size_t qHash(const FindingChild &child, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, child.path);
    seed = combine(seed, child.size);
    seed = combine(seed, child.name);
    seed = combine(seed, child.mtime);
    seed = combineOptional(combine, seed, child.detail);
    seed = combineOptional(combine, seed, child.reclaimToken);
    seed = combineOptional(combine, seed, child.iconPath);
    return seed;
}

// MARK: Finding

Finding Finding::make(const QUuid &id, const QString &path, qint64 size, const QString &ruleId,
                      const QString &category, Safety safety, const QString &reason,
                      const std::optional<QString> &reclaimHint,
                      const std::optional<ReclaimShellAction> &reclaimShell, std::optional<qint64> reclaimableBytes,
                      const std::optional<QString> &projectId, const std::optional<QString> &projectName,
                      std::optional<qint64> keepNewest, const QStringList &purgeCandidates,
                      const QList<FindingChild> &children)
{
    Finding f;
    f.id = id;
    f.path = standardizePath(path);
    f.size = size;
    f.ruleId = ruleId;
    f.category = category;
    f.safety = safety;
    f.reason = reason;
    f.reclaimHint = reclaimHint;
    f.reclaimShell = reclaimShell;
    // A negative amount is stored as 0, so -5 becomes 0 and 700 stays 700. An absent amount leaves
    // the field untouched, which keeps "not known" apart from "nothing to reclaim".
    if (reclaimableBytes)
        f.reclaimableBytes = std::max<qint64>(*reclaimableBytes, 0);
    f.projectId = projectId;
    f.projectName = projectName;
    f.keepNewest = keepNewest;
    f.purgeCandidates.reserve(purgeCandidates.size());
    // Candidates get the same standard form as the finding's own path, so the two can be compared
    // as text.
    for (const QString &candidate : purgeCandidates)
        f.purgeCandidates.append(standardizePath(candidate));
    // Taken as given: FindingChild::make() has already standardised the paths of children built
    // through it.
    f.children = children;
    return f;
}

void Finding::sortBySizeDescending(QList<Finding> &findings)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.size > b.size; });
}

QJsonObject Finding::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), Json::uuidText(id));
    o.insert(kPath, path);
    o.insert(kSize, QJsonValue(size));
    o.insert(QStringLiteral("ruleId"), ruleId);
    o.insert(QStringLiteral("category"), category);
    o.insert(QStringLiteral("safety"), safetyRawValue(safety));
    o.insert(QStringLiteral("reason"), reason);
    Json::putOptional(o, QStringLiteral("reclaimHint"), reclaimHint);
    // The action is an object of its own and is written only when there is one; fromJson() reads
    // the key as optional to match.
    if (reclaimShell)
        o.insert(QStringLiteral("reclaimShell"), reclaimShell->toJson());
    Json::putOptional(o, QStringLiteral("reclaimableBytes"), reclaimableBytes);
    Json::putOptional(o, QStringLiteral("projectId"), projectId);
    Json::putOptional(o, QStringLiteral("projectName"), projectName);
    Json::putOptional(o, QStringLiteral("keepNewest"), keepNewest);
    o.insert(QStringLiteral("purgeCandidates"), Json::stringArray(purgeCandidates));
    // The array is written even when it is empty, because fromJson() asks for it as a required
    // key. The same holds for the purge candidates.
    QJsonArray childArray;
    for (const FindingChild &child : children)
        childArray.append(child.toJson());
    o.insert(QStringLiteral("children"), childArray);
    return o;
}

Finding Finding::fromJson(const QJsonObject &o)
{
    Finding f;
    f.id = Json::requireUuid(o, QStringLiteral("id"));
    f.path = Json::requireString(o, kPath);
    f.size = Json::requireInt(o, kSize);
    f.ruleId = Json::requireString(o, QStringLiteral("ruleId"));
    f.category = Json::requireString(o, QStringLiteral("category"));
    // The safety level is stored as its raw value, so changing those raw values would affect
    // findings that were saved before.
    f.safety = Json::requireEnum(o, QStringLiteral("safety"), &safetyFromRaw);
    f.reason = Json::requireString(o, QStringLiteral("reason"));
    f.reclaimHint = Json::optionalString(o, QStringLiteral("reclaimHint"));
    if (const auto shell = Json::optionalObject(o, QStringLiteral("reclaimShell")))
        f.reclaimShell = ReclaimShellAction::fromJson(*shell);
    f.reclaimableBytes = Json::optionalInt(o, QStringLiteral("reclaimableBytes"));
    f.projectId = Json::optionalString(o, QStringLiteral("projectId"));
    f.projectName = Json::optionalString(o, QStringLiteral("projectName"));
    f.keepNewest = Json::optionalInt(o, QStringLiteral("keepNewest"));
    f.purgeCandidates = Json::requireStringList(o, QStringLiteral("purgeCandidates"));
    const QString childrenKey = QStringLiteral("children");
    // Each element has to be an object; the key is passed along with it, and
    // FindingChild::fromJson() then reads the fields.
    for (const QJsonValue &value : Json::requireArray(o, childrenKey))
        f.children.append(FindingChild::fromJson(Json::asObject(value, childrenKey)));
    return f;
}

size_t qHash(const Finding &f, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, f.id);
    seed = combine(seed, f.path);
    seed = combine(seed, f.size);
    seed = combine(seed, f.ruleId);
    seed = combine(seed, f.category);
    seed = combine(seed, f.safety);
    seed = combine(seed, f.reason);
    seed = combineOptional(combine, seed, f.reclaimHint);
    seed = combineOptional(combine, seed, f.reclaimShell);
    seed = combineOptional(combine, seed, f.reclaimableBytes);
    seed = combineOptional(combine, seed, f.projectId);
    seed = combineOptional(combine, seed, f.projectName);
    seed = combineOptional(combine, seed, f.keepNewest);
    // The length goes in before the items, which marks where one list ends and the next begins.
    // Two candidates with no children therefore feed 2, the two paths and then 0, and an empty
    // list still contributes its 0.
    seed = combine(seed, f.purgeCandidates.size());
    for (const QString &candidate : f.purgeCandidates)
        seed = combine(seed, candidate);
    seed = combine(seed, f.children.size());
    for (const FindingChild &child : f.children)
        seed = combine(seed, child);
    return seed;
}
