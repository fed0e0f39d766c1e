/*
 * Implements the records of the space map: their JSON form, their hashes and the walks over the
 * bucket tree. A report owns its root buckets and each bucket owns its children by value, so
 * comparing, hashing, writing and reading recurse through whole subtrees. Reading rebuilds a
 * record field by field and is strict about required keys. The tree walks work on lists of
 * buckets: one looks up an id, one flattens without repeating a path, and one raises folder sizes
 * bottom up.
 */
#include "model/SpaceMap.h"

#include "model/AgeLabel.h"
#include "model/Hashing.h"
#include "model/ProjectSearchRoots.h"
#include "model/RecordJson.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"

// MARK: ProtectedSystemVolume

QJsonObject ProtectedSystemVolume::toJson() const
{
    QJsonObject o{{QStringLiteral("title"), title},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("summary"), summary},
                  {QStringLiteral("detail"), detail},
                  {QStringLiteral("systemImage"), systemImage}};
    Json::putOptional(o, QStringLiteral("measuredBytes"), measuredBytes);
    return o;
}

ProtectedSystemVolume ProtectedSystemVolume::fromJson(const QJsonObject &o)
{
    ProtectedSystemVolume v;
    v.title = Json::requireString(o, QStringLiteral("title"));
    v.path = Json::requireString(o, QStringLiteral("path"));
    v.measuredBytes = Json::optionalInt(o, QStringLiteral("measuredBytes"));
    v.summary = Json::requireString(o, QStringLiteral("summary"));
    v.detail = Json::requireString(o, QStringLiteral("detail"));
    v.systemImage = Json::requireString(o, QStringLiteral("systemImage"));
    return v;
}

size_t qHash(const ProtectedSystemVolume &v, size_t seed)
{
    return hashFields(seed, v.title, v.path, v.measuredBytes, v.summary, v.detail, v.systemImage);
}

// MARK: SpaceBucket

bool SpaceBucket::operator==(const SpaceBucket &o) const
{
    // Comparing `children` applies this operator again at each level, so two buckets are equal
    // only when their whole subtrees are, in the same order. A new field has to be added here, in
    // toJson, in fromJson and, to spread the hash, in qHash.
    return id == o.id && title == o.title && path == o.path && size == o.size
        && reclaimableBytes == o.reclaimableBytes && guidance == o.guidance
        && reason == o.reason && actionHint == o.actionHint && systemImage == o.systemImage
        && lastModified == o.lastModified && children == o.children && diskUsedBytes == o.diskUsedBytes;
}

void SpaceBucket::setSizes(qint64 share, qint64 freed)
{
    size = share;
    // With a share of 100 and 100 freed nothing is stored and reclaimable() falls back to `size`;
    // with 100 and 60 the 60 is stored and holdsSharedFiles() becomes true.
    reclaimableBytes = freed == share ? std::nullopt : std::optional<qint64>(freed);
}

std::optional<QString> SpaceBucket::idleLabel() const
{
    if (!lastModified)
        return std::nullopt;
    const qint64 n = ageInDays(lastModified, Clock::current().now());
    // An age of 13 days gives no label and 14 gives "14 days idle".
    if (n < 14)
        return std::nullopt;
    if (n < LongAgeTexts::kFirstMonthDay)
        return QStringLiteral("%1 days idle").arg(n);
    // From the first month day on, the wording is left to the shared age rules, which need a
    // singular and a plural text for months and for years. The static is built once, on first use.
    static const LongAgeTexts texts{QStringLiteral("1 month idle"), QStringLiteral("%1 months idle"),
                                    QStringLiteral("1 year idle"), QStringLiteral("%1 years idle")};
    return texts.forDays(n);
}

bool SpaceBucket::isProjectsFolder() const { return isProjectsFolder(ProjectSearchRoots::effective()); }

bool SpaceBucket::isProjectsFolder(const QStringList &searchRoots) const
{
    // Both sides are standardized before they are compared for equality. A folder that merely lies
    // inside a search root does not match here.
    const QString standardized = standardizePath(path);
    for (const QString &root : searchRoots)
        if (standardizePath(root) == standardized)
            return true;
    // Without a matching root the name decides. A default folder name counts only under the home
    // folder and outside any "/Library/" folder, where such names may belong to applications.
    const QString name = lastPathComponent(path);
    if (ProjectSearchRoots::defaultFolderNames().contains(name) && path.startsWith(homeFolderPath())
        && !path.contains(QLatin1String("/Library/")))
        return true;
    // This last rule ignores location and letter case: "/Volumes/Work/Projects" is a projects
    // folder too.
    return name.toLower() == QLatin1String("projects");
}

std::optional<SpaceBucket> SpaceBucket::find(const QList<SpaceBucket> &buckets, const QString &id)
{
    // The result is a copy with its subtree, so changing it leaves the searched tree as it was. If
    // an id occurs twice, the first in this order wins.
    for (const SpaceBucket &bucket : buckets) {
        if (bucket.id == id)
            return bucket;
        if (auto inChildren = find(bucket.children, id))
            return inChildren;
    }
    return std::nullopt;
}

void SpaceBucket::flattenUnique(const QList<SpaceBucket> &buckets, QSet<QString> &seen, QList<SpaceBucket> &out)
{
    for (const SpaceBucket &bucket : buckets) {
        // Paths are compared as plain text, without standardizing. With a root "/a" holding "/a/b"
        // and a second root "/a/b", the output is "/a", "/a/b": the second root is dropped along
        // with its children.
        if (seen.contains(bucket.path))
            continue;
        seen.insert(bucket.path);
        // The appended copy still carries its `children`, so adding up sizes over the flat list
        // and over children would count them twice.
        out.append(bucket);
        flattenUnique(bucket.children, seen, out);
    }
}

QList<SpaceBucket> SpaceBucket::flattenUnique(const QList<SpaceBucket> &buckets)
{
    QSet<QString> seen;
    QList<SpaceBucket> out;
    flattenUnique(buckets, seen, out);
    return out;
}

QList<SpaceBucket> SpaceBucket::coveringChildren(QList<SpaceBucket> buckets)
{
    for (SpaceBucket &bucket : buckets) {
        // Children are settled before their parent, because the sum below needs their raised
        // sizes. A folder of 10 with a child of 5 that holds 12 ends with both at 12; working top
        // down would leave the folder at 10.
        bucket.children = coveringChildren(std::move(bucket.children));
        const QString path = standardizePath(bucket.path);
        qint64 inside = 0;
        for (const SpaceBucket &child : bucket.children) {
            const QString childPath = standardizePath(child.path);
            // A child with the folder's own path would count the folder within itself, and a child
            // lying elsewhere says nothing about this folder's size. Both stay in the list but out
            // of the sum.
            if (childPath != path && PathMatch::isSameOrInside(childPath, path))
                inside += child.size;
        }
        // Sizes only grow here: a folder may hold loose files beyond its listed children, so a
        // larger measured size is kept.
        bucket.size = std::max(bucket.size, inside);
    }
    return buckets;
}

QJsonObject SpaceBucket::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("size"), QJsonValue(size)},
                  {QStringLiteral("guidance"), rawValue(guidance)},
                  {QStringLiteral("reason"), reason},
                  {QStringLiteral("systemImage"), systemImage},
                  {QStringLiteral("children"), recordArray(children)}};
    Json::putOptional(o, QStringLiteral("reclaimableBytes"), reclaimableBytes);
    Json::putOptional(o, QStringLiteral("actionHint"), actionHint);
    Json::putOptional(o, QStringLiteral("lastModified"), lastModified);
    Json::putOptional(o, QStringLiteral("diskUsedBytes"), diskUsedBytes);
    return o;
}

SpaceBucket SpaceBucket::fromJson(const QJsonObject &o)
{
    SpaceBucket b;
    b.id = Json::requireString(o, QStringLiteral("id"));
    b.title = Json::requireString(o, QStringLiteral("title"));
    b.path = Json::requireString(o, QStringLiteral("path"));
    b.size = Json::requireInt(o, QStringLiteral("size"));
    b.reclaimableBytes = Json::optionalInt(o, QStringLiteral("reclaimableBytes"));
    b.guidance = Json::requireEnum<SpaceGuidance>(o, QStringLiteral("guidance"), &fromRaw<SpaceGuidance>);
    b.reason = Json::requireString(o, QStringLiteral("reason"));
    b.actionHint = Json::optionalString(o, QStringLiteral("actionHint"));
    b.systemImage = Json::requireString(o, QStringLiteral("systemImage"));
    b.lastModified = Json::optionalDate(o, QStringLiteral("lastModified"));
    b.diskUsedBytes = Json::optionalInt(o, QStringLiteral("diskUsedBytes"));
    const QString childrenKey = QStringLiteral("children");
    // The key is required even for a bucket without children, which toJson writes with an empty
    // array. Each element is read as a bucket in turn, down to the leaves.
    b.children = recordsFromArray<SpaceBucket>(Json::requireArray(o, childrenKey), childrenKey);
    return b;
}

size_t qHash(const SpaceBucket &b, size_t seed)
{
    return hashFields(seed, b.id, b.title, b.path, b.size, b.reclaimableBytes, b.guidance, b.reason, b.actionHint, b.systemImage,
                      b.lastModified, b.children, b.diskUsedBytes);
}

// MARK: SpaceMapReport

const SpaceMapReport &SpaceMapReport::empty()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const SpaceMapReport report;
    return report;
}

QJsonObject SpaceMapReport::toJson() const
{
    return QJsonObject{{QStringLiteral("roots"), recordArray(roots)},
                       {QStringLiteral("protectedVolumes"), recordArray(protectedVolumes)},
                       {QStringLiteral("volumeUsedBytes"), QJsonValue(volumeUsedBytes)},
                       {QStringLiteral("measuredBytes"), QJsonValue(measuredBytes)},
                       {QStringLiteral("unaccountedBytes"), QJsonValue(unaccountedBytes)}};
}

SpaceMapReport SpaceMapReport::fromJson(const QJsonObject &o)
{
    SpaceMapReport r;
    const QString rootsKey = QStringLiteral("roots"), volumesKey = QStringLiteral("protectedVolumes");
    r.roots = recordsFromArray<SpaceBucket>(Json::requireArray(o, rootsKey), rootsKey);
    // Older caches have no protected volumes: absent or null is an empty list.
    if (auto volumes = Json::optionalArray(o, volumesKey))
        r.protectedVolumes = recordsFromArray<ProtectedSystemVolume>(*volumes, volumesKey);
    r.volumeUsedBytes = Json::requireInt(o, QStringLiteral("volumeUsedBytes"));
    r.measuredBytes = Json::requireInt(o, QStringLiteral("measuredBytes"));
    r.unaccountedBytes = Json::requireInt(o, QStringLiteral("unaccountedBytes"));
    return r;
}

size_t qHash(const SpaceMapReport &r, size_t seed)
{
    // Hashing visits every bucket of the tree, so its cost grows with the size of the map.
    return hashFields(seed, r.roots, r.protectedVolumes, r.volumeUsedBytes, r.measuredBytes, r.unaccountedBytes);
}
