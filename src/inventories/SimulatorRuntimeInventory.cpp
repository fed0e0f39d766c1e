/*
 * Builds rows for simulator runtimes by joining the simulator tool's JSON listings with the
 * entries of one folder. entries() drives it: it counts devices per runtime identifier, reads the
 * runtimes and the disk images, and asks for a mount scan and a second image listing when the
 * folder holds a directory no listed image is mounted on. Rows for images come first and claim
 * their paths in a set; folder entries left unclaimed then get rows of their own. A failed tool
 * run gives empty output, which the parsers turn into empty results, so the folder pass still
 * works without the tool.
 */
#include "inventories/SimulatorRuntimeInventory.h"

#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/Json.h"
#include "platform/MediumDate.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"
#include "rules/FileSizer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace SimulatorRuntimeInventory {
namespace {
// Looked for anywhere in a mount path, not just at its start. Both the mount check and the choice
// of an image's location ignore a mount path without it.
const QString kVolumesInPath = QStringLiteral("/CoreSimulator/Volumes/");

bool exists(const QString &path)
{
    return entryValues(path).has_value();
}

bool isFolder(const QString &path)
{
    const auto values = entryValues(path);
    return values && S_ISDIR(values->st_mode);
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    const auto values = entryValues(path);
    if (!values)
        return std::nullopt;
    // Nanoseconds are cut down to whole milliseconds: 5 s and 1,999,999 ns become 5001 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(values->st_mtim.tv_sec) * 1000 + values->st_mtim.tv_nsec / 1'000'000,
                                          Qt::UTC);
}

// 0 when the measurement fails or is cancelled.
qint64 measured(const QString &path)
{
    try {
        // Cancellation is absorbed here, so callers must treat 0 as "no size known"; entries()
        // drops such a row.
        return FileSizer::directorySize(path).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

std::optional<QString> stringMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A whole number in the signed 64-bit range, a fraction truncated toward
// zero; none outside that range.
std::optional<qint64> sizeMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The upper bound is exclusive because 2^63 is one more than the largest qint64, while -2^63
    // is itself a valid qint64. The test must come before the cast, since converting a double
    // outside the range is undefined behaviour.
    if (!std::isfinite(number) || number >= 9223372036854775808.0 || number < -9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(number));
}

DiskImage diskImage(const QString &key, const QJsonObject &object)
{
    DiskImage image;
    // The key the object is stored under stands in when it carries no identifier of its own.
    image.uuid = stringMember(object, QStringLiteral("identifier")).value_or(key);
    image.build = stringMember(object, QStringLiteral("build"));
    image.runtimeIdentifier = stringMember(object, QStringLiteral("runtimeIdentifier"));
    image.mountPath = stringMember(object, QStringLiteral("mountPath"));
    image.imagePath = stringMember(object, QStringLiteral("path"));
    image.bundlePath = stringMember(object, QStringLiteral("runtimeBundlePath"));
    image.sizeBytes = sizeMember(object, QStringLiteral("sizeBytes"));
    if (const auto lastUsed = stringMember(object, QStringLiteral("lastUsedAt")))
        image.lastUsed = parseDate(*lastUsed);
    const QJsonValue deletable = object.value(QStringLiteral("deletable"));
    // A missing or non-boolean value counts as deletable; only an explicit false withholds the
    // reclaim token in entries().
    image.deletable = deletable.isBool() ? deletable.toBool() : true;
    const auto version = stringMember(object, QStringLiteral("version"));
    // Without a version the title stays empty, which imageName() takes as the sign to use its
    // generic name. A platform identifier containing "iphone" with version "17.0" gives "iOS
    // 17.0".
    if (version && !version->isEmpty())
        image.title = platformName(stringMember(object, QStringLiteral("platformIdentifier")).value_or(QString()))
                    + QLatin1Char(' ') + *version;
    return image;
}

// Tells entries() whether a mount scan is worth running. Both sides are standardized before they
// are compared, so two spellings of one path do not look like an unlisted volume. An empty folder
// gives false.
bool hasUnlistedVolume(const QList<FileSizer::ChildRecord> &folderEntries, const QList<DiskImage> &images)
{
    QSet<QString> mounted;
    for (const DiskImage &image : images)
        if (image.mountPath && image.mountPath->contains(kVolumesInPath))
            mounted.insert(standardizePath(*image.mountPath));
    // Only a folder can be a runtime volume: a stray file never asks for a
    // mount.
    for (const FileSizer::ChildRecord &entry : folderEntries)
        if (!mounted.contains(standardizePath(entry.path)) && isFolder(entry.path))
            return true;
    return false;
}

// Picks the path that stands for an image: an existing mount under the volumes folder first, then
// the image's own path. None means neither exists, and entries() then makes no row for the image.
std::optional<QString> imageLocation(const DiskImage &image)
{
    if (image.mountPath && image.mountPath->contains(kVolumesInPath) && exists(*image.mountPath))
        return image.mountPath;
    if (image.imagePath && exists(*image.imagePath)) {
        // An image path ending in "AssetData" is widened to its enclosing ".asset" folder, so the
        // row covers the whole asset: "/a/X.asset/AssetData" becomes "/a/X.asset". Under any other
        // parent the path is kept as it is.
        if (lastPathComponent(*image.imagePath) != QLatin1String("AssetData"))
            return image.imagePath;
        const QString parent = deletingLastPathComponent(*image.imagePath);
        if (lastPathComponent(parent).endsWith(QLatin1String(".asset")) && exists(parent))
            return parent;
        return image.imagePath;
    }
    return std::nullopt;
}

QString imageName(const DiskImage &image)
{
    // The bundle's file name wins over the title, and an empty last component falls through to the
    // next choice.
    if (image.bundlePath) {
        const QString last = lastPathComponent(*image.bundlePath);
        if (!last.isEmpty())
            return last;
    }
    if (!image.title.isEmpty())
        return image.title + QStringLiteral(".simruntime");
    return QStringLiteral("Simulator runtime");
}

QByteArray runListing(const QStringList &arguments, bool *failed, int timeoutMs)
{
    bool thisFailed = false;
    const QByteArray output = runXcrun(arguments, &thisFailed, timeoutMs);
    // The flag is only ever raised, never cleared, so one variable can collect the failures of
    // several runs and a later success does not hide an earlier failure.
    if (thisFailed && failed)
        *failed = true;
    return output;
}
} // namespace

QByteArray runXcrun(const QStringList &arguments, bool *failed, int timeoutMs)
{
    const ProcessResult result = runProcess(SystemPaths::tool(SystemPaths::Xcrun), arguments, timeoutMs);
    // A cancelled run counts as a failure too. Output gathered before a time-out or cancellation
    // is thrown away, so the parsers never see a half-written listing from such a run.
    if (!result.started || result.timedOut || result.cancelled) {
        if (failed)
            *failed = true;
        return {};
    }
    return result.standardOutput;
}

std::optional<QJsonDocument> jsonDocument(const QByteArray &output)
{
    if (output.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// Maps each runtime identifier under "devices" to the length of its device list. A document of
// another shape gives an empty map, and lookups in entries() then default to 0.
QHash<QString, int> deviceCounts(const std::optional<QJsonDocument> &document)
{
    QHash<QString, int> counts;
    if (!document || !document->isObject())
        return counts;
    const QJsonValue devices = document->object().value(QStringLiteral("devices"));
    if (!devices.isObject())
        return counts;
    const QJsonObject byRuntime = devices.toObject();
    for (auto it = byRuntime.begin(); it != byRuntime.end(); ++it) {
        int count = 0;
        if (it->isArray()) {
            const QJsonArray array = it->toArray();
            // One element that is not an object makes the whole list count as 0 rather than being
            // left out of the count. An empty array passes the test and also gives 0.
            const bool allObjects
                = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); });
            count = allObjects ? int(array.size()) : 0;
        }
        counts.insert(it.key(), count);
    }
    return counts;
}

QList<ListedRuntime> listedRuntimes(const std::optional<QJsonDocument> &document)
{
    QList<ListedRuntime> runtimes;
    if (!document || !document->isObject())
        return runtimes;
    const QJsonValue array = document->object().value(QStringLiteral("runtimes"));
    if (!array.isArray())
        return runtimes;
    for (const QJsonValue &value : array.toArray()) {
        // A value that is not an object becomes an empty object here, so it lacks the three
        // required members and is dropped below.
        const QJsonObject object = value.toObject();
        const auto name = stringMember(object, QStringLiteral("name"));
        const auto identifier = stringMember(object, QStringLiteral("identifier"));
        const auto build = stringMember(object, QStringLiteral("buildversion"));
        if (name && identifier && build)
            runtimes.append({*name, *identifier, *build});
    }
    return runtimes;
}

QList<DiskImage> parseRuntimeImages(const std::optional<QJsonDocument> &document, const QByteArray &source)
{
    QList<DiskImage> images;
    if (!document || !document->isObject())
        return images;
    const QJsonObject top = document->object();
    // QJsonObject keeps its keys sorted, so the written order has to be recovered from the source
    // text. `source` must be the bytes `document` was parsed from.
    QStringList order = topLevelKeyOrder(source);
    // Keys the text scan did not yield are added at the end, so the scan can affect the order of
    // the images but not lose one.
    for (const QString &key : top.keys())
        if (!order.contains(key))
            order.append(key);
    for (const QString &key : order) {
        // A key that is not in the object gives an undefined value, which the object test below
        // skips.
        const QJsonValue value = top.value(key);
        if (value.isObject())
            images.append(diskImage(key, value.toObject()));
    }
    return images;
}

// A small scanner that follows only strings and nesting depth; it does not validate the JSON. For
// {"a":{"b":1},"c":2} it takes "a" at depth 1, ignores "b" at depth 2, and takes "c" after the
// comma back at depth 1.
QStringList topLevelKeyOrder(const QByteArray &json)
{
    QStringList keys;
    const qsizetype start = json.indexOf('{');
    // Only whitespace may stand before the first brace; this turns away a top-level array such as
    // [{"a":1}].
    if (start < 0 || !json.left(start).trimmed().isEmpty())
        return keys;
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = start; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            qsizetype end = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. In unterminated text `end` can pass the last byte; mid() clamps the range
            // and the outer loop then stops.
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            if (depth == 1 && expectKey) {
                const QJsonArray wrapped
                    = QJsonDocument::fromJson('[' + json.mid(i, end - i + 1) + ']').array();
                const QString key = wrapped.isEmpty() ? QString() : wrapped.first().toString();
                if (!keys.contains(key))
                    keys.append(key);
                // Cleared until the next comma at depth 1, so a string value beside the key is not
                // taken for another key.
                expectKey = false;
            }
            // Jumps to the closing quote, so braces, brackets and commas inside a string do not
            // change the state.
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            if (depth == 1)
                expectKey = true;
        } else if (c == '}' || c == ']') {
            // Depth 0 means the top-level object has closed; whatever follows it is not scanned.
            if (--depth == 0)
                break;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return keys;
}

// Accepts two shapes, ISO 8601 with "T" and a zone, or a space-separated form with a numeric
// offset, and returns UTC for both. Other text, or an impossible date such as month 13, gives
// none.
std::optional<QDateTime> parseDate(const QString &text)
{
    static const QRegularExpression internet(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    if (internet.match(text).hasMatch()) {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (date.isValid())
            return date.toUTC();
    }
    static const QRegularExpression spaced(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}) ([+-])(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch match = spaced.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int sign = match.captured(2) == QLatin1String("-") ? -1 : 1;
    // The offset is in seconds east of UTC. "2024-03-01 12:00:00 +0530" gives 5 * 3600 + 30 * 60 =
    // 19800, so the result is 06:30:00 UTC.
    const int offset = sign * (match.captured(3).toInt() * 3600 + match.captured(4).toInt() * 60);
    const QDateTime local = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!local.isValid())
        return std::nullopt;
    // The parsed value served only to read the digits; its date and time are combined again with
    // the offset, because the first parse took them as local time.
    return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, offset).toUTC();
}

// Looks for a case-sensitive fragment and takes the first that matches. An empty or unknown
// identifier gives "Simulator", so a title always has a word before the version.
QString platformName(const QString &platformIdentifier)
{
    if (platformIdentifier.contains(QLatin1String("iphone")))
        return QStringLiteral("iOS");
    if (platformIdentifier.contains(QLatin1String("appletv")))
        return QStringLiteral("tvOS");
    if (platformIdentifier.contains(QLatin1String("watch")))
        return QStringLiteral("watchOS");
    if (platformIdentifier.contains(QLatin1String("xr")))
        return QStringLiteral("xrOS");
    return QStringLiteral("Simulator");
}

QString detailText(int deviceCount, const std::optional<QDateTime> &lastUsed)
{
    // A last-use date replaces the remark about simulators; without one the remark follows the
    // count, so 0 devices gives "0 devices · no simulators use this runtime".
    QString text = deviceCount == 1 ? QStringLiteral("1 device") : QString::number(deviceCount) + QStringLiteral(" devices");
    // Converted to local time before the date is taken, since the UTC day can differ from the
    // user's day around midnight.
    if (lastUsed)
        text += QStringLiteral(" · last used ") + mediumDateText(lastUsed->toLocalTime().date());
    else if (deviceCount != 0)
        text += deviceCount == 1 ? QStringLiteral(" · a simulator still targets this runtime")
                                 : QStringLiteral(" · simulators still target this runtime");
    else
        text += QStringLiteral(" · no simulators use this runtime");
    return text;
}

// Takes what follows the last underscore: "iOS_21A328" gives "21A328", while "iOS" and "iOS_" give
// none. entries() compares the result with the build of each listed runtime.
std::optional<QString> buildSuffix(const QString &folderName)
{
    const qsizetype at = folderName.lastIndexOf(QLatin1Char('_'));
    if (at < 0 || at + 1 >= folderName.size())
        return std::nullopt;
    return folderName.mid(at + 1);
}

std::optional<QString> profileRuntimeName(const QString &volumePath)
{
    DirectoryReader reader
        = DirectoryReader::open(appendingPath(volumePath, QStringLiteral("Library/Developer/CoreSimulator/Profiles/Runtimes")));
    if (!reader)
        return std::nullopt;
    DirectoryReader::Entry entry;
    // The first matching name in directory order is returned; the names are not sorted.
    while (reader.next(entry)) {
        const QString name = NativeName::text(entry.name);
        if (name.endsWith(QLatin1String(".simruntime")))
            return name;
    }
    return std::nullopt;
}

// The tool runs one command after another, three times at least and five when a mount scan is
// needed, so the longest wait on it is about five times `timeoutMs`.
QList<RuntimeEntry> entries(const QString &folder, bool *toolFailed, int timeoutMs)
{
    bool failed = false;
    const QHash<QString, int> counts
        = deviceCounts(jsonDocument(runListing({"simctl", "list", "devices", "-j"}, &failed, timeoutMs)));
    const QList<ListedRuntime> runtimes
        = listedRuntimes(jsonDocument(runListing({"simctl", "list", "runtimes", "-j"}, &failed, timeoutMs)));
    const QList<FileSizer::ChildRecord> folderEntries = FileSizer::listFolder(folder);
    const QStringList imageListing{"simctl", "runtime", "list", "-j"};
    QByteArray imageOutput = runListing(imageListing, &failed, timeoutMs);
    QList<DiskImage> images = parseRuntimeImages(jsonDocument(imageOutput), imageOutput);
    // A scan can change what is mounted, so the image listing must be fetched and parsed again
    // afterwards; the rows are built from the second result alone.
    if (hasUnlistedVolume(folderEntries, images)) {
        runListing({"simctl", "runtime", "scan-and-mount"}, &failed, timeoutMs);
        imageOutput = runListing(imageListing, &failed, timeoutMs);
        images = parseRuntimeImages(jsonDocument(imageOutput), imageOutput);
    }
    // Written after the last run and in both cases, so a caller's earlier value is overwritten
    // with false when every run succeeded.
    if (toolFailed)
        *toolFailed = failed;

    // Holds standardized paths and is shared by both passes; this is what keeps a mounted image
    // from appearing again as a plain folder entry.
    QSet<QString> seen;
    QList<RuntimeEntry> result;
    for (const DiskImage &image : images) {
        const std::optional<QString> location = imageLocation(image);
        if (!location)
            continue;
        const QString path = standardizePath(*location);
        if (seen.contains(path))
            continue;
        // Claimed before the size is known, so an image dropped below for having no size also
        // keeps its path out of the folder pass.
        seen.insert(path);
        if (!exists(path))
            continue;
        // A disk image file the tool gives no size for counts at its own
        // size; only a folder is measured.
        const qint64 size = image.sizeBytes && *image.sizeBytes > 0 ? *image.sizeBytes
                          : isFolder(path)                         ? measured(path)
                                                                   : FileSizer::removalSize(path);
        if (size <= 0)
            continue;
        // The row may stand for the image file while its volume is mounted elsewhere. Claiming the
        // mount path as well stops the folder pass from counting the same runtime twice.
        if (image.mountPath)
            seen.insert(standardizePath(*image.mountPath));
        const int deviceCount = image.runtimeIdentifier ? counts.value(*image.runtimeIdentifier, 0) : 0;
        RuntimeEntry entry;
        entry.path = path;
        entry.name = imageName(image);
        entry.detail = detailText(deviceCount, image.lastUsed);
        entry.size = size;
        // The tool's last-use date is preferred, then the path's own modification time; the
        // distant past is the final fallback, so the field always holds a date.
        entry.mtime = image.lastUsed ? *image.lastUsed : modificationDate(path).value_or(Json::distantPast());
        // The token carries the image's identifier, not its path. Without an identifier or with
        // `deletable` false it is left unset.
        if (image.deletable && !image.uuid.isEmpty())
            entry.reclaimToken = QStringLiteral("simctl-runtime:") + image.uuid;
        entry.deviceCount = deviceCount;
        result.append(entry);
    }

    // Handles what no image claimed. These rows get no reclaim token, and their detail text points
    // to Xcode instead.
    for (const FileSizer::ChildRecord &child : folderEntries) {
        const QString path = standardizePath(child.path);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        qint64 size = child.size;
        // A listed size below 1 is treated as unknown and measured; an entry that still has no
        // size is dropped.
        if (size < 1) {
            if (!exists(path))
                continue;
            size = measured(path);
            if (size <= 0)
                continue;
        }
        std::optional<ListedRuntime> match;
        // Links a folder to a listed runtime by build: "iOS_21A328" matches the first runtime
        // whose build is "21A328". Only a match supplies an identifier for looking up the device
        // count, which is otherwise 0.
        if (const auto build = buildSuffix(child.name)) {
            for (const ListedRuntime &runtime : runtimes) {
                if (runtime.build == *build) {
                    match = runtime;
                    break;
                }
            }
        }
        const int deviceCount = match ? counts.value(match->identifier, 0) : 0;
        const QString fallbackName = match ? match->name + QStringLiteral(".simruntime") : child.name;
        RuntimeEntry entry;
        entry.path = path;
        // The bundle found inside the volume names the row first, then the matched runtime, then
        // the folder's own name.
        entry.name = profileRuntimeName(path).value_or(fallbackName);
        entry.detail = (detailText(deviceCount, std::nullopt) + QStringLiteral(" · remove via Xcode → Settings → Platforms"))
                           .trimmed();
        entry.size = size;
        entry.mtime = child.modified;
        entry.deviceCount = deviceCount;
        result.append(entry);
    }

    // Stable, so rows of equal size keep the order they were added in, image rows before folder
    // rows.
    std::stable_sort(result.begin(), result.end(),
                     [](const RuntimeEntry &a, const RuntimeEntry &b) { return a.size > b.size; });
    return result;
}

} // namespace SimulatorRuntimeInventory
