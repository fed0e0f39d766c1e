/*
 * Decides whether a virtual device is broken, from two sources in order of cost. First the image
 * path in the device's "config.ini" is looked up under the first SDK folder found; a missing or
 * empty image settles the matter. Otherwise the names that avdmanager reports as unloadable are
 * asked for, and the device's name is searched among them. The registered tool lookup is the one
 * piece of shared state, guarded by a mutex, and until it is set the second source answers none.
 */
#include "inventories/AndroidAVDInventory.h"

#include "inventories/AndroidSdkInventory.h"
#include "inventories/ToolInventoryFiles.h"
#include "platform/EntryValues.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <mutex>

namespace AndroidAVDInventory {
namespace {
const QString kSafeToDelete = QStringLiteral(". Safe to delete with avdmanager");

// Guards the function object below; take it for every read or write of registeredLookup().
std::mutex g_lookupMutex;
ToolLookup &registeredLookup()
{
    static ToolLookup lookup;
    return lookup;
}

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    // Stopping at `start` keeps a text of blanks alone from running past its beginning: it comes
    // out empty.
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

QString trimSlashes(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char('/'))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char('/'))
        --end;
    return text.mid(start, end - start);
}

QStringList lines(const QString &text)
{
    // "\r\n" stands first so that the pair counts as one break; matched singly it would give an
    // extra empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(lineBreak);
}

bool isFolder(const QString &path)
{
    const std::optional<struct stat> values = entryValues(path);
    return values && S_ISDIR(values->st_mode);
}

// An absolute SDK folder from the environment (never one relative to
// wherever we were started).
std::optional<QString> environmentSdk()
{
    // Being set is what decides, not having a value: an empty ANDROID_HOME still hides
    // ANDROID_SDK_ROOT, and then fails the absolute-path test.
    const char *variable = qEnvironmentVariableIsSet("ANDROID_HOME") ? "ANDROID_HOME" : "ANDROID_SDK_ROOT";
    if (!qEnvironmentVariableIsSet(variable))
        return std::nullopt;
    const QString value = qEnvironmentVariable(variable);
    if (!QDir::isAbsolutePath(value))
        return std::nullopt;
    const QString standardized = standardizePath(value);
    if (!existsNoFollow(standardized))
        return std::nullopt;
    return standardized;
}
} // namespace

DeviceStatus brokenStatus(const QString &avdFolder)
{
    return brokenStatus(avdFolder, [] { return unloadableAVDs(); });
}

DeviceStatus brokenStatus(const QString &avdFolder, const UnloadableSource &unloadable)
{
    // "/home/u/.android/avd/Pixel_7.avd" gives "Pixel_7", the form compared with the names in
    // avdmanager's listing.
    QString name = lastPathComponent(standardizePath(avdFolder));
    if (name.endsWith(QLatin1String(".avd")))
        name.chop(4);
    // Tested before the names are asked for, because the default source starts a process.
    if (const std::optional<QString> problem = systemImageProblem(avdFolder))
        return {name, true, *problem};
    // An empty function and an answer of none are treated alike: nothing is known against the
    // device, so it is not called broken.
    const UnloadableNames names = unloadable ? unloadable() : std::nullopt;
    if (names && names->contains(name))
        return {name, true, QStringLiteral("Missing system image (avdmanager could not load this AVD) — safe to delete")};
    return {name, false, QStringLiteral("Delete with avdmanager (same as Android Studio Device Manager)")};
}

std::optional<SystemImageRef> systemImageRef(const QString &avdFolder)
{
    const std::optional<QString> text = ToolInventoryFiles::readText(appendingPath(avdFolder, QStringLiteral("config.ini")));
    if (!text)
        return std::nullopt;
    for (const QString &rawLine : lines(*text)) {
        const QString line = trimBlanks(rawLine);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A prefix test, so numbered keys such as "image.sysdir.1" match too. A matching line
        // without "=" or with an empty value is passed over, and the first usable one wins.
        if (!line.startsWith(QLatin1String("image.sysdir")) || equals < 0)
            continue;
        const QString value = trimSlashes(trimBlanks(line.mid(equals + 1)));
        if (value.isEmpty())
            continue;
        SystemImageRef ref;
        ref.relativePath = value;
        const QStringList pieces = value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // The parts are taken by their place after "system-images":
        // "system-images/android-34/google_apis/x86_64" gives api "android-34", tag "google_apis"
        // and abi "x86_64". A shorter path leaves the later parts unset, and a path without that
        // folder leaves all three unset, keeping just relativePath.
        const qsizetype at = pieces.indexOf(QStringLiteral("system-images"));
        if (at >= 0) {
            const auto piece = [&](qsizetype index) -> std::optional<QString> {
                return index < pieces.size() ? std::optional<QString>(pieces.at(index)) : std::nullopt;
            };
            ref.api = piece(at + 1);
            ref.tag = piece(at + 2);
            ref.abi = piece(at + 3);
        }
        return ref;
    }
    return std::nullopt;
}

QString describe(const SystemImageRef &ref)
{
    if (!ref.api || !ref.tag)
        return ref.relativePath;
    QString text = *ref.api + QStringLiteral(" · ") + *ref.tag;
    if (ref.abi)
        text += QStringLiteral(" · ") + *ref.abi;
    return text;
}

std::optional<QString> systemImageProblem(const QString &avdFolder)
{
    const std::optional<SystemImageRef> ref = systemImageRef(avdFolder);
    // No image named means no verdict here, not a broken device; brokenStatus goes on to its
    // second source.
    if (!ref)
        return std::nullopt;
    const std::optional<QString> sdk = sdkRoot();
    const QString begin = QStringLiteral("Missing system image: ") + describe(*ref) + QStringLiteral(" — ");
    // Without an SDK folder the image's place is unknown: a relative path is
    // never looked up from the folder we happen to run in.
    if (sdk) {
        const QString imageFolder = standardizePath(appendingPath(*sdk, ref->relativePath));
        if (isFolder(imageFolder) || existsNoFollow(imageFolder)) {
            // Existing is not enough, since an uninstalled image can leave its folder behind. A
            // folder that cannot be opened does not count as a stub, so it raises no problem.
            if (!AndroidSdkInventory::isEmptyImageStub(imageFolder))
                return std::nullopt;
            return begin + QStringLiteral("folder exists but is empty (image uninstalled)") + kSafeToDelete;
        }
        // With a full path the parent is the tag folder: for ".../google_apis/x86_64" it is
        // ".../google_apis". If another ABI there still holds image files, the parent is no stub
        // and the general message below is used.
        const QString parent = deletingLastPathComponent(imageFolder);
        if (AndroidSdkInventory::isEmptyImageStub(parent))
            return begin + QStringLiteral("tag folder is empty — ABI ") + ref->abi.value_or(QStringLiteral("image"))
                 + QStringLiteral(" not installed") + kSafeToDelete;
        return begin + QStringLiteral("not installed under SDK (") + *sdk + QLatin1Char(')') + kSafeToDelete;
    }
    return begin + QStringLiteral("not installed under SDK") + kSafeToDelete;
}

QStringList sdkFolders()
{
    QStringList folders;
    // The environment's folder goes in first because sdkRoot() takes the head of the list; the
    // contains() test below keeps it from being listed twice when it is also a standard place.
    if (const std::optional<QString> fromEnvironment = environmentSdk())
        folders.append(*fromEnvironment);
    const QString home = homeFolderPath();
    for (const char *relative : {"Library/Android/sdk", "Android/Sdk"}) {
        const QString candidate = appendingPath(home, QLatin1String(relative));
        if (existsNoFollow(candidate) && !folders.contains(candidate))
            folders.append(candidate);
    }
    return folders;
}

std::optional<QString> sdkRoot()
{
    const QStringList folders = sdkFolders();
    return folders.isEmpty() ? std::nullopt : std::optional<QString>(folders.first());
}

UnloadableNames unloadableAVDs(const CancelToken &cancel)
{
    const std::optional<QString> tool = avdmanagerPath();
    // A bare or relative name is refused, so what runs does not depend on the search path or the
    // current folder.
    if (!tool || !QDir::isAbsolutePath(*tool))
        return std::nullopt;
    const ProcessResult result
        = runProcess(*tool, {QStringLiteral("list"), QStringLiteral("avd")}, kAvdmanagerTimeoutMs, cancel);
    if (!result.started || result.timedOut || result.cancelled)
        return std::nullopt;
    // Both channels are read; the status is not looked at.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The line feed between the channels keeps the last line of one from merging with the first of
    // the other, which would hide a "Name:" at a line's start.
    QString text = decoder.decode(result.standardOutput + '\n' + result.standardError);
    // Output that is not valid UTF-8 is dropped whole, and parses to an empty set rather than
    // none.
    if (decoder.hasError())
        text.clear();
    return parseUnloadable(text);
}

QSet<QString> parseUnloadable(const QString &listing)
{
    QSet<QString> names;
    // Set by the "could not be loaded" heading and not cleared again, so names after it count to
    // the end of the listing. "Name: A", the heading, then "Name: B" gives just B.
    bool inSection = false;
    std::optional<QString> lastName;
    for (const QString &rawLine : lines(listing)) {
        const QString line = trimBlanks(rawLine);
        if (line.contains(QLatin1String("could not be loaded"))) {
            inSection = true;
        } else if (line.startsWith(QLatin1String("Name:"))) {
            lastName = trimBlanks(QString(line).remove(QStringLiteral("Name:")));
            if (inSection)
                names.insert(*lastName);
        } else if (inSection && line.startsWith(QLatin1String("Error:")) && lastName) {
            names.insert(*lastName);
        }
    }
    return names;
}

void setAvdmanagerLookup(const ToolLookup &lookup)
{
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    registeredLookup() = lookup;
}

std::optional<QString> avdmanagerPath()
{
    // The lookup is copied under the lock and called after its release: a slow one holds up
    // nobody, and one that registers another lookup does not deadlock.
    ToolLookup lookup;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        lookup = registeredLookup();
    }
    return lookup ? lookup() : std::nullopt;
}

} // namespace AndroidAVDInventory
