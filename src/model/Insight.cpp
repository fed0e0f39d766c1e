/*
 * Turns Biggest-wins insights and their breakdown lines into JSON and back, shortens an insight's
 * path for display, and hashes insights and search hits. toJson and fromJson of a type share
 * nothing but the key texts, so a key renamed in one must be renamed in the other. An insight
 * nests its breakdown lines and its shell action, and each of those encodes and decodes itself.
 * Decoding fills a local value, so an exception leaves no half-read record behind.
 */
#include "model/Insight.h"

#include "model/Hashing.h"
#include "model/RecordJson.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"

// MARK: ReclaimInsightBreakdownLine

QJsonObject ReclaimInsightBreakdownLine::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("size"), QJsonValue(size)},
                       {QStringLiteral("note"), note}};
}

ReclaimInsightBreakdownLine ReclaimInsightBreakdownLine::fromJson(const QJsonObject &o)
{
    // The values are matched to the fields by position. Name and note are both strings, so
    // swapping them would still compile and store each under the other's meaning.
    return ReclaimInsightBreakdownLine{Json::requireString(o, QStringLiteral("name")),
                                       Json::requireInt(o, QStringLiteral("size")),
                                       Json::requireString(o, QStringLiteral("note"))};
}

size_t qHash(const ReclaimInsightBreakdownLine &line, size_t seed)
{
    // Covers the same fields as the defaulted operator==, so equal lines hash alike.
    return hashFields(seed, line.name, line.size, line.note);
}

// MARK: ReclaimInsight

QString ReclaimInsight::displayPath() const
{
    const QString standardized = standardizePath(path);
    // The slash keeps a sibling folder from matching: with home "/home/ann", "/home/ann/work/a"
    // becomes "work/a", while "/home/anna/b" stays whole. The home folder itself lacks the slash
    // and stays whole too.
    const QString homePrefix = homeFolderPath() + QLatin1Char('/');
    if (standardized.startsWith(homePrefix))
        return standardized.mid(homePrefix.size());
    return standardized;
}

QJsonObject ReclaimInsight::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("kind"), rawValue(kind)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("headline"), headline},
                  {QStringLiteral("whatItIs"), whatItIs},
                  {QStringLiteral("explanation"), explanation},
                  {QStringLiteral("safetyVerdict"), safetyVerdict},
                  {QStringLiteral("actionHint"), actionHint},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("size"), QJsonValue(size)},
                  {QStringLiteral("safety"), safetyRawValue(safety)},
                  {QStringLiteral("breakdown"), recordArray(breakdown)}};
    // The key is written only when there is an id; fromJson reads a missing key as none.
    if (findingId)
        o.insert(QStringLiteral("findingId"), Json::uuidText(*findingId));
    Json::putOptional(o, QStringLiteral("projectId"), projectId);
    Json::putOptional(o, QStringLiteral("spaceBucketId"), spaceBucketId);
    Json::putOptional(o, QStringLiteral("similarGroupId"), similarGroupId);
    Json::putOptional(o, QStringLiteral("installedItemId"), installedItemId);
    if (reclaimShell)
        o.insert(QStringLiteral("reclaimShell"), reclaimShell->toJson());
    return o;
}

ReclaimInsight ReclaimInsight::fromJson(const QJsonObject &o)
{
    ReclaimInsight i;
    i.id = Json::requireString(o, QStringLiteral("id"));
    // Kind and safety are stored as text, each read with the counterpart of the function that
    // wrote it: fromRaw for rawValue, safetyFromRaw for safetyRawValue.
    i.kind = Json::requireEnum<ReclaimInsightKind>(o, QStringLiteral("kind"), &fromRaw<ReclaimInsightKind>);
    i.title = Json::requireString(o, QStringLiteral("title"));
    i.headline = Json::requireString(o, QStringLiteral("headline"));
    i.whatItIs = Json::requireString(o, QStringLiteral("whatItIs"));
    i.explanation = Json::requireString(o, QStringLiteral("explanation"));
    i.safetyVerdict = Json::requireString(o, QStringLiteral("safetyVerdict"));
    i.actionHint = Json::requireString(o, QStringLiteral("actionHint"));
    i.path = Json::requireString(o, QStringLiteral("path"));
    i.size = Json::requireInt(o, QStringLiteral("size"));
    i.safety = Json::requireEnum<Safety>(o, QStringLiteral("safety"), &safetyFromRaw);
    const QString breakdownKey = QStringLiteral("breakdown");
    i.breakdown = recordsFromArray<ReclaimInsightBreakdownLine>(Json::requireArray(o, breakdownKey), breakdownKey);
    // Missing and null both mean no finding. Any other value has to pass requireUuid and is not
    // quietly taken as none.
    if (o.contains(QStringLiteral("findingId")) && !o.value(QStringLiteral("findingId")).isNull())
        i.findingId = Json::requireUuid(o, QStringLiteral("findingId"));
    i.projectId = Json::optionalString(o, QStringLiteral("projectId"));
    i.spaceBucketId = Json::optionalString(o, QStringLiteral("spaceBucketId"));
    i.similarGroupId = Json::optionalString(o, QStringLiteral("similarGroupId"));
    i.installedItemId = Json::optionalString(o, QStringLiteral("installedItemId"));
    if (auto shell = Json::optionalObject(o, QStringLiteral("reclaimShell")))
        i.reclaimShell = ReclaimShellAction::fromJson(*shell);
    return i;
}

size_t qHash(const ReclaimInsight &i, size_t seed)
{
    // Every field that operator== compares goes in, the optional ones included. A field added to
    // the struct belongs here as well.
    return RecordHasher(seed)
        .addAll(i.id, i.kind, i.title, i.headline, i.whatItIs, i.explanation, i.safetyVerdict, i.actionHint)
        .addAll(i.path, i.size, i.safety, i.breakdown, i.findingId, i.projectId, i.spaceBucketId)
        .addAll(i.similarGroupId, i.installedItemId, i.reclaimShell)
        .value();
}

// MARK: GlobalSearchHit

size_t qHash(const GlobalSearchHit &h, size_t seed)
{
    // Score and subtitle count too, so the same target found with two different scores makes two
    // distinct hits.
    return RecordHasher(seed)
        .addAll(h.id, h.kind, h.title, h.subtitle, h.path, h.size, h.score, h.findingId, h.insightId)
        .addAll(h.installedItemId, h.unusedFileId, h.toolEntryId, h.projectId, h.spaceBucketId)
        .value();
}
