/*
 * Keeps the counters, the event list and the identity of this installation, and assembles them
 * into one JSON object. The record methods write to the preferences at once, and those for scans
 * and reclaims then ask the uploader for a delayed upload. When that upload runs, it calls back
 * into makePayload, which reads the counters afresh, so changes made during the delay are
 * included. The install id, the first-seen time and the event list are held in memory from
 * construction on; changing their preference keys later does not reach a live instance.
 */
#include "views/shell/InstallStatsStore.h"

#include "platform/AppInfo.h"
#include "platform/BoundedFile.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SystemPaths.h"
#include "views/shell/InstallStatsUploader.h"
#include "views/shell/SharedInstance.h"

#include <QJsonArray>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>

namespace {
// These strings are the stored format: renaming the id or first-seen key would make an existing
// installation look new. The scan's completion, count, duration, reclaimable bytes and category
// totals are only read here.
const QString kInstallId = QStringLiteral("Analytics.installId");
const QString kFirstSeen = QStringLiteral("Analytics.firstSeenAtMs");
const QString kFunnel = QStringLiteral("Analytics.funnelEvents");
const QString kScanStarted = QStringLiteral("Analytics.scanStarted");
const QString kScanCompleted = QStringLiteral("Analytics.scanCompleted");
const QString kScanCount = QStringLiteral("Analytics.scanCount");
const QString kLastDuration = QStringLiteral("Analytics.lastScanDurationMs");
const QString kLastReclaimable = QStringLiteral("Analytics.lastReclaimableBytes");
const QString kCategoryBytes = QStringLiteral("Analytics.categoryBytes");
const QString kCategoryCounts = QStringLiteral("Analytics.categoryCounts");
const QString kReclaimDone = QStringLiteral("Analytics.reclaimDone");
const QString kReclaimCount = QStringLiteral("Analytics.reclaimCount");
const QString kBytesFreed = QStringLiteral("Analytics.totalBytesFreed");
const QString kTermsAccepted = QStringLiteral("Analytics.termsAccepted");
const QString kTermsVersion = QStringLiteral("Analytics.termsVersion");
const QString kTermsAcceptedAt = QStringLiteral("Analytics.termsAcceptedAtMs");
const QString kTermsAppVersion = QStringLiteral("Analytics.termsAcceptedAppVersion");
// Counted in Unicode code points, not in UTF-16 units or bytes.
constexpr int kMaxNameLength = 48;

qint64 nowMs() { return Clock::current().now().toMSecsSinceEpoch(); }


// A flag that was never stored counts as false.
bool flag(const QString &key) { return Preferences::boolean(key).value_or(false); }

// A missing key gives an empty object, which makePayload leaves out of the payload.
QJsonObject storedDictionary(const QString &key)
{
    QJsonObject object;
    const QVariantMap map = Preferences::value(key).toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value().toLongLong());
    return object;
}
} // namespace

InstallStatsStore &InstallStatsStore::shared()
{
    return sharedInstance<InstallStatsStore>([] { return new InstallStatsStore; });
}

void InstallStatsStore::resetSharedForTesting() { sharedInstanceSlot<InstallStatsStore>().reset(); }

InstallStatsStore::InstallStatsStore()
{
    m_installId = Preferences::string(kInstallId).value_or(QString());
    // The random id is stored as soon as it is made, so later runs report the same installation.
    if (m_installId.isEmpty()) {
        m_installId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        Preferences::setString(kInstallId, m_installId);
    }
    // Must be loaded before the "install" event below is appended, because appending writes the
    // whole list back and would otherwise replace the stored events.
    m_funnelEvents = Preferences::stringList(kFunnel).value_or(QStringList());
    const qint64 stored = readInt64(kFirstSeen);
    // A missing, zero or negative time means a first run. Only then is the time set and the
    // "install" event added, so later runs return here.
    if (stored > 0) {
        m_firstSeenAtMs = stored;
        return;
    }
    m_firstSeenAtMs = nowMs();
    Preferences::setInteger(kFirstSeen, m_firstSeenAtMs);
    appendFunnelEvent(QStringLiteral("install"));
}

// Lowercases the name and keeps letters, digits, marks, "_" and "-" of any script; each other
// character becomes one "_". "Tool Leftovers!" gives "tool_leftovers_". An "@" is replaced as
// well, which keeps it free as the separator before the time in a stored event.
QString InstallStatsStore::sanitizeEventName(const QString &name)
{
    QString out;
    const QString lower = name.toLower();
    // Walks whole code points, so a letter outside the basic plane is judged once and not as two
    // surrogates.
    for (const char32_t c : lower.toUcs4()) {
        const bool keep = QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_' || c == U'-';
        if (keep)
            out += QString::fromUcs4(&c, 1);
        else
            out += QLatin1Char('_');
    }
    // 48 characters, never cutting a character in half.
    const QList<uint> scalars = out.toUcs4();
    if (scalars.size() > kMaxNameLength) {
        const QList<uint> kept = scalars.mid(0, kMaxNameLength);
        out = QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
    }
    return out;
}

void InstallStatsStore::appendFunnelEvent(const QString &name)
{
    const QString clean = sanitizeEventName(name);
    if (clean.isEmpty())
        return;
    // Stored as name@milliseconds, for example "install@1000".
    m_funnelEvents.append(clean + QLatin1Char('@') + QString::number(nowMs()));
    // Drops from the front, so the newest 80 stay: with 81 entries, mid(1) removes the oldest.
    if (m_funnelEvents.size() > maxFunnelEvents)
        m_funnelEvents = m_funnelEvents.mid(m_funnelEvents.size() - maxFunnelEvents);
    Preferences::setStringList(kFunnel, m_funnelEvents);
}

void InstallStatsStore::recordScanStarted()
{
    // The stored flag makes "scan_started" a once-per-installation event, while the upload request
    // below is made at each start.
    if (!flag(kScanStarted)) {
        Preferences::setBoolean(kScanStarted, true);
        appendFunnelEvent(QStringLiteral("scan_started"));
    }
    InstallStatsUploader::shared().scheduleUpload(false);
}

void InstallStatsStore::recordReclaim(qint64 bytes, const QString &kind)
{
    // Nothing is recorded only when there are neither bytes nor a kind. A reclaim of 0 bytes with
    // a kind still counts as one.
    if (bytes <= 0 && kind.isEmpty())
        return;
    Preferences::setBoolean(kReclaimDone, true);
    Preferences::setInteger(kReclaimCount, Preferences::integer(kReclaimCount).value_or(0) + 1);
    // A negative size adds 0, so the running total is never lowered by a call.
    Preferences::setInteger(kBytesFreed, readInt64(kBytesFreed) + std::max<qint64>(bytes, 0));
    // The prefix takes 8 of the 48 characters when the joined name is cut again, leaving at most
    // 40 for the kind.
    appendFunnelEvent(QStringLiteral("reclaim_") + sanitizeEventName(kind));
    // Forced, so the minimum interval between uploads does not hold it back.
    InstallStatsUploader::shared().scheduleUpload(true);
}

// Keeps its own copy of the acceptance for the payload. It asks for no upload; accept() in the
// terms store does that after this call.
void InstallStatsStore::recordTermsAccepted(const QString &version, qint64 acceptedAtMs, const QString &appVersion)
{
    Preferences::setBoolean(kTermsAccepted, true);
    Preferences::setString(kTermsVersion, version);
    Preferences::setInteger(kTermsAcceptedAt, acceptedAtMs);
    Preferences::setString(kTermsAppVersion, appVersion);
    appendFunnelEvent(QStringLiteral("terms_accepted"));
}

void InstallStatsStore::recordScanCompleted()
{
    // Added for each completed scan, unlike the start event, so frequent scans gradually push
    // older events out of the capped list.
    appendFunnelEvent(QStringLiteral("scan_completed"));
    InstallStatsUploader::shared().scheduleUpload(true);
}

ScanStatistics::CategoryTotals InstallStatsStore::categoryTotals(const QList<Finding> &findings, qint64 unusedBytes,
                                                                 qint64 unusedCount, qint64 photoBytes,
                                                                 qint64 photoCount)
{
    return ScanStatistics::categoryTotals(findings, unusedBytes, unusedCount, photoBytes, photoCount);
}

void InstallStatsStore::saveCategoryBytes(const QHash<QString, qint64> &values, const QString &key)
{
    ScanStatistics::saveDictionary(key, values, false);
}

void InstallStatsStore::saveCategoryCounts(const QHash<QString, qint64> &values, const QString &key)
{
    ScanStatistics::saveDictionary(key, values, true);
}

// A missing value reads as 0, which makePayload takes as "not recorded" for the duration and the
// acceptance time.
qint64 InstallStatsStore::readInt64(const QString &key) { return Preferences::integer(key).value_or(0); }

QString InstallStatsStore::deviceModel()
{
    const BoundedFile::Result file = BoundedFile::read(SystemPaths::location(SystemPaths::ProductNameFile),
                                                       BoundedFile::kSystemTable, BoundedFile::Links::follow);
    if (!file.ok())
        return QStringLiteral("Unknown");
    // Looks at 4096 bytes at most and stops at the first NUL, since QString would carry a NUL
    // along as an ordinary character. Trimming then removes a closing newline, and text that is
    // blank after it counts as unknown.
    QByteArray bytes = file.bytes.left(4096);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    const QString text = QString::fromUtf8(bytes).trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

// Builds a snapshot without changing any stored state. Basic fields are always present; terms,
// duration and category fields appear only when they hold something, so a receiver has to accept
// their absence.
QJsonObject InstallStatsStore::makePayload(int folderDenialCount) const
{
    const QDateTime now = Clock::current().now();
    const qint64 ms = now.toMSecsSinceEpoch();
    QJsonObject payload;
    payload.insert(QStringLiteral("installId"), m_installId);
    payload.insert(QStringLiteral("appVersion"), AppInfo::versionOrZero());
    payload.insert(QStringLiteral("platform"), QStringLiteral("linux"));
    // Filled with the running system's product name as Qt reports it, whatever the key suggests.
    payload.insert(QStringLiteral("macOSVersion"), QSysInfo::prettyProductName());
    payload.insert(QStringLiteral("deviceModel"), deviceModel());
    payload.insert(QStringLiteral("language"), QLocale().name());
    // Uses the offset in force now, daylight saving included: 7200 seconds east of UTC gives 120,
    // and zones west of it are negative.
    payload.insert(QStringLiteral("timezoneOffsetMinutes"), QTimeZone::systemTimeZone().offsetFromUtc(now) / 60);
    payload.insert(QStringLiteral("firstSeenAtMs"), m_firstSeenAtMs);
    payload.insert(QStringLiteral("lastSeenAtMs"), ms);
    // Whole elapsed days, rounded down: 36 hours give 1. A clock set back before the first run
    // gives 0 instead of a negative count.
    payload.insert(QStringLiteral("daysSinceInstall"),
                   ms < m_firstSeenAtMs ? qint64(0) : (ms - m_firstSeenAtMs) / 86'400'000);
    payload.insert(QStringLiteral("scanStarted"), flag(kScanStarted));
    payload.insert(QStringLiteral("scanCompleted"), flag(kScanCompleted));
    payload.insert(QStringLiteral("scanCount"), Preferences::integer(kScanCount).value_or(0));
    payload.insert(QStringLiteral("reclaimDone"), flag(kReclaimDone));
    payload.insert(QStringLiteral("reclaimCount"), Preferences::integer(kReclaimCount).value_or(0));
    payload.insert(QStringLiteral("totalBytesFreed"), readInt64(kBytesFreed));
    payload.insert(QStringLiteral("lastReclaimableBytes"), readInt64(kLastReclaimable));
    payload.insert(QStringLiteral("folderDenialCount"), folderDenialCount);
    payload.insert(QStringLiteral("funnelEvents"), QJsonArray::fromStringList(m_funnelEvents));
    // Without a recorded acceptance the whole group is absent; termsAccepted is never sent as
    // false.
    if (flag(kTermsAccepted)) {
        payload.insert(QStringLiteral("termsAccepted"), true);
        if (const QString v = Preferences::string(kTermsVersion).value_or(QString()); !v.isEmpty())
            payload.insert(QStringLiteral("termsVersion"), v);
        if (const qint64 at = readInt64(kTermsAcceptedAt); at > 0)
            payload.insert(QStringLiteral("termsAcceptedAtMs"), at);
        if (const QString v = Preferences::string(kTermsAppVersion).value_or(QString()); !v.isEmpty())
            payload.insert(QStringLiteral("termsAcceptedAppVersion"), v);
        payload.insert(QStringLiteral("termsUrl"), AppInfo::siteLink(QStringLiteral("terms")).toString());
    }
    if (const qint64 duration = readInt64(kLastDuration); duration > 0)
        payload.insert(QStringLiteral("lastScanDurationMs"), duration);
    if (const QJsonObject bytes = storedDictionary(kCategoryBytes); !bytes.isEmpty())
        payload.insert(QStringLiteral("categoryBytes"), bytes);
    if (const QJsonObject counts = storedDictionary(kCategoryCounts); !counts.isEmpty())
        payload.insert(QStringLiteral("categoryCounts"), counts);
    return payload;
}
