#include "scan/ScanResultCache.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/MachineIdentity.h"
#include "scan/BackgroundWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ScanResultCache {

QString filePath() { return AppPaths::applicationDataFolder() + QStringLiteral("/last-scan-cache.json"); }

void clear() { QFile::remove(filePath()); }

namespace {

// Where and for whom a file is written or read, and when, taken when the
// work is asked for: a save or load finished later on a worker still deals
// with the file the caller meant.
struct Target {
    QString path;
    QString machineId;
    QString homePath;
    QDateTime at;

    static Target now()
    {
        return {filePath(), MachineIdentity::current(), MachineIdentity::homePath(), Clock::current().now()};
    }

    // The identity check of a stored file, against this target's machine and
    // home folder (empty values never match).
    bool isFor(const QString &storedMachineId, const QString &storedHomePath) const
    {
        return !storedMachineId.isEmpty() && !storedHomePath.isEmpty() && storedMachineId == machineId
            && storedHomePath == homePath;
    }
};

bool write(const Target &target, const SpaceMapReport &spaceMap, const QList<ReclaimInsight> &insights,
           const QList<Finding> &findings, const std::optional<QDateTime> &lastScanDate)
{
    // Every finding is kept: a restart that showed only some of them (those
    // with children or a biggest win) changed every total on screen.
    QJsonArray savedFindings;
    for (const Finding &finding : findings)
        savedFindings.append(finding.toJson());
    QJsonArray savedInsights;
    for (const ReclaimInsight &insight : insights)
        savedInsights.append(insight.toJson());

    QJsonObject payload;
    payload.insert(QStringLiteral("version"), kVersion);
    payload.insert(QStringLiteral("machineId"), target.machineId);
    payload.insert(QStringLiteral("homePath"), target.homePath);
    payload.insert(QStringLiteral("savedAt"), Json::dateValue(target.at));
    Json::putOptional(payload, QStringLiteral("lastScanDate"), lastScanDate);
    payload.insert(QStringLiteral("spaceMap"), spaceMap.toJson());
    payload.insert(QStringLiteral("insights"), savedInsights);
    payload.insert(QStringLiteral("findings"), savedFindings);

    QDir().mkpath(QFileInfo(target.path).absolutePath());
    return writeFileAtomically(target.path, Json::compact(payload));
}

} // namespace

bool save(const SpaceMapReport &spaceMap, const QList<ReclaimInsight> &insights, const QList<Finding> &findings,
          const std::optional<QDateTime> &lastScanDate)
{
    return write(Target::now(), spaceMap, insights, findings, lastScanDate);
}

void saveInBackground(const SpaceMapReport &spaceMap, const QList<ReclaimInsight> &insights,
                      const QList<Finding> &findings, const std::optional<QDateTime> &lastScanDate)
{
    BackgroundWrites::post([target = Target::now(), spaceMap, insights, findings, lastScanDate] {
        write(target, spaceMap, insights, findings, lastScanDate);
    });
}

void waitForBackgroundSaves() { BackgroundWrites::waitForDone(); }

namespace {

std::optional<Snapshot> loadFrom(const Target &target)
{
    // A pipe, a device or a huge file in its place is no cache: reading it
    // would block or fill memory.
    const std::optional<QByteArray> stored = BoundedFile::readStored(target.path, BoundedFile::kStoredCache);
    if (!stored)
        return std::nullopt;
    const QByteArray &bytes = *stored;

    Snapshot snapshot;
    qint64 version = 0;
    QString machineId, homePath;
    QDateTime savedAt;
    try {
        const QJsonObject payload = Json::parseObject(bytes);
        version = Json::requireInt(payload, QStringLiteral("version"));
        machineId = Json::requireString(payload, QStringLiteral("machineId"));
        homePath = Json::requireString(payload, QStringLiteral("homePath"));
        savedAt = Json::requireDate(payload, QStringLiteral("savedAt"));
        snapshot.lastScanDate = Json::optionalDate(payload, QStringLiteral("lastScanDate"));
        snapshot.spaceMap = SpaceMapReport::fromJson(Json::requireObject(payload, QStringLiteral("spaceMap")));
        for (const QJsonValue &v : Json::requireArray(payload, QStringLiteral("insights")))
            snapshot.insights.append(ReclaimInsight::fromJson(Json::asObject(v, QStringLiteral("insights"))));
        for (const QJsonValue &v : Json::requireArray(payload, QStringLiteral("findings")))
            snapshot.findings.append(Finding::fromJson(Json::asObject(v, QStringLiteral("findings"))));
    } catch (const JsonDecodeError &) {
        return std::nullopt;
    }
    if (version != kVersion)
        return std::nullopt;
    if (!target.isFor(machineId, homePath)) {
        QFile::remove(target.path);
        return std::nullopt;
    }
    if (savedAt.msecsTo(target.at) > kMaximumAgeSeconds * 1000)
        return std::nullopt;
    if (!snapshot.lastScanDate)
        snapshot.lastScanDate = savedAt;
    return snapshot;
}

} // namespace

std::optional<Snapshot> load() { return loadFrom(Target::now()); }

void loadInBackground(std::function<void(std::optional<Snapshot>)> done)
{
    BackgroundWrites::post([done = std::move(done), target = Target::now()] { done(loadFrom(target)); });
}

} // namespace ScanResultCache
