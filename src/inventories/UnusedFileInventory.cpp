/*
 * Searches folder trees for regular files that are big enough and, when an age limit is set, have
 * not been used lately, and lists them largest first. scan() turns the age into one cut-off date
 * and calls scanRoot() for each root that is not ignored; that hands walk() a visitor which
 * filters by size, ignore list, kind and date and appends to the shared result list. Kinds come
 * from a fixed extension table first and from the MIME database only when the table has no answer.
 * Cancellation is thrown through all of these, so a cancelled scan() returns no partial list.
 */
#include "inventories/UnusedFileInventory.h"

#include "model/PackageNames.h"
#include "platform/Clock.h"
#include "platform/DirectoryReader.h"
#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"

#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <algorithm>
#include <sys/stat.h>

namespace UnusedFileInventory {

namespace {

const QString &phaseText()
{
    static const QString text = QStringLiteral("Scanning personal files");
    return text;
}

// Nanoseconds are cut, not rounded, to milliseconds: 5 s and 1,999,999 ns becomes 5001 ms. Times
// before 1970 work too, because tv_nsec counts forward from a negative tv_sec: -1 s and
// 500,000,000 ns is -500 ms.
QDateTime dateOf(const struct timespec &time)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000, Qt::UTC);
}

// Compares whole names byte for byte, so case matters here, unlike in the suffix test below.
bool isSkippedName(std::string_view name)
{
    return std::find(skippedFolderNames.begin(), skippedFolderNames.end(), name) != skippedFolderNames.end();
}

// Lower-cases ASCII letters only, which leaves the bytes of other characters intact and does not
// depend on the locale. A suffix in the list must itself be lower-case to match.
bool hasPackageSuffix(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return std::any_of(packageSuffixes.begin(), packageSuffixes.end(),
                       [&lower](std::string_view suffix) { return std::string_view(lower).ends_with(suffix); });
}

// Holds references to the caller's visitor, callback and token, so it must not outlive the walk()
// call that creates it. The entry count is shared by all levels of the recursion, which keeps
// progress evenly spaced whatever the depth.
struct Walk {
    const FileVisitor &visit;
    const std::function<void(const QString &)> &everyInterval;
    const CancelToken &cancel;
    qint64 entries = 0;

    // One open folder per level of depth, each opened by name from its parent.
    void folder(DirectoryReader reader, const QByteArray &folderPath)
    {
        DirectoryReader::Entry entry;
        while (reader.next(entry)) {
            const std::string_view name(entry.name);
            if (name.starts_with('.'))
                continue; // hidden
            cancel.throwIfCancelled();
            const QByteArray path = folderPath + '/' + entry.name;
            // Counts each entry that is not hidden, also those dropped further down, so progress
            // keeps moving through folders that yield nothing.
            if (++entries % kProgressInterval == 0 && everyInterval)
                everyInterval(NativeName::text(path));
            struct stat st;
            const bool hasValues = reader.statEntry(entry.name, st);
            // Dropped before the folder test, so the walk neither descends through a link nor
            // passes one to the visitor.
            if (hasValues && S_ISLNK(st.st_mode))
                continue;
            const bool isFolder = hasValues && S_ISDIR(st.st_mode);
            // Skipped names and package suffixes apply to files and folders alike, while
            // isPackageName() is asked about folders only. A skipped folder is never opened, so
            // nothing below it is seen.
            if (isSkippedName(name) || (isFolder && PackageNames::isPackageName(name)) || hasPackageSuffix(name))
                continue;
            if (isFolder)
                folder(DirectoryReader::openAt(reader.fd(), entry.name), path);
            else if (hasValues && S_ISREG(st.st_mode))
                visit(NativeName::text(path), st);
        }
    }
};

// Looks at the ancestors as well because a specific type rarely bears the general name:
// text/x-csrc is matched by text/plain, which it inherits from.
bool conformsTo(const QMimeType &type, const QStringList &names)
{
    if (names.contains(type.name()))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [&names](const QString &ancestor) { return names.contains(ancestor); });
}

bool hasMediaType(const QMimeType &type, const QString &prefix)
{
    if (type.name().startsWith(prefix))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [&prefix](const QString &ancestor) { return ancestor.startsWith(prefix); });
}

} // namespace

// A root that cannot be opened ends the walk quietly, with no visit and no error. The root "/" is
// passed on as an empty path, because folder() puts a slash before each name: "/home" rather than
// "//home".
void walk(const QString &root, const FileVisitor &visit, const std::function<void(const QString &)> &everyInterval,
          const CancelToken &cancel)
{
    const QByteArray rootPath = NativeName::bytes(standardizePath(root));
    DirectoryReader reader = DirectoryReader::open(rootPath.constData(), true);
    if (!reader)
        return;
    Walk walk{visit, everyInterval, cancel};
    walk.folder(std::move(reader), rootPath == "/" ? QByteArray() : rootPath);
}

// The later of reading and writing counts. Access times may lag on file systems mounted with
// noatime or relatime, so a file read in March but written in June counts as used in June.
QDateTime lastUsed(const struct stat &st)
{
    const QDateTime modified = dateOf(st.st_mtim);
    const QDateTime accessed = dateOf(st.st_atim);
    return accessed >= modified ? accessed : modified;
}

QList<UnusedFile> scan(const QStringList &roots, const IgnoreStore &ignored, const UnusedFileScanOptions &options,
                       const Progress &progress, const CancelToken &cancel)
{
    std::optional<QDateTime> cutOff;
    if (options.maxAgeDays) {
        // Days are subtracted in local time, so the cut-off keeps the same time of day across a
        // clock change. An age too large for a valid date falls back to a fixed early date, since
        // the comparison with each file needs a valid one.
        const QDateTime now = Clock::current().now().toLocalTime();
        const QDateTime moved = now.addDays(-*options.maxAgeDays);
        cutOff = moved.isValid() ? moved : Json::distantPast();
    }
    QList<UnusedFile> result;
    for (const QString &root : roots) {
        cancel.throwIfCancelled();
        if (ignored.isIgnored(root))
            continue;
        if (progress)
            progress(phaseText(), root);
        scanRoot(root, ignored, cutOff, options, result, progress, cancel);
    }
    sort(result);
    // Cut only after sorting, so the largest files are the ones kept. A negative limit means no
    // limit; 0 gives an empty list.
    if (options.maxResults >= 0 && result.size() > options.maxResults)
        result.resize(options.maxResults);
    return result;
}

void scanRoot(const QString &root, const IgnoreStore &ignored, const std::optional<QDateTime> &cutOff,
              const UnusedFileScanOptions &options, QList<UnusedFile> &result, const Progress &progress,
              const CancelToken &cancel)
{
    // The lowest minimum of any kind allows a cheap first test. With 100 MB for other files and 10
    // MB for photos it is 10 MB: a 5 MB file is dropped without its kind being looked up, while a
    // 50 MB one needs its kind to decide.
    qint64 smallestMinimum = options.minBytesOther;
    for (UnusedFileKind k : allCases<UnusedFileKind>())
        smallestMinimum = std::min(smallestMinimum, options.minBytes(k));
    const QDateTime now = Clock::current().now();

    const auto visit = [&](const QString &path, const struct stat &st) {
        const qint64 size = FileSizer::removalSize(path, st);
        // The kind needs a MIME look-up: files below every minimum never get one.
        if (size <= 0 || size < smallestMinimum || ignored.isIgnored(path))
            return;
        const UnusedFileKind fileKind = kind(path);
        if (size < options.minBytes(fileKind))
            return;
        const QDateTime used = lastUsed(st);
        // A file used exactly at the cut-off still counts as recent.
        if (cutOff && used >= *cutOff)
            return;
        // A time stamp in the future gives a negative count, which becomes 0; the upper bound
        // keeps the conversion to int from overflowing.
        const qint64 days = wholeDaysBetween(used, now);
        result.append(UnusedFile{path, path, size, fileKind, used, int(std::clamp<qint64>(days, 0, INT_MAX))});
    };
    const auto interval = [&progress](const QString &path) {
        if (progress)
            progress(phaseText(), path);
    };
    walk(root, visit, interval, cancel);
}

// MatchExtension judges by the name alone, so the file is never opened and need not exist. Names
// without an extension stop at the table's answer, and an unknown extension, for which the
// database returns its default type, is "other".
UnusedFileKind kind(const QString &path)
{
    const QString extension = pathExtension(path).toLower();
    const UnusedFileKind byTable = kindForExtension(extension);
    if (byTable != UnusedFileKind::other || extension.isEmpty())
        return byTable;
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(lastPathComponent(path), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return UnusedFileKind::other;
    return kindForType(type).value_or(UnusedFileKind::other);
}

// The order of the tests decides types that fit several kinds. An SVG image also descends from
// text/plain through XML, and is a photo only because images are tested before documents.
std::optional<UnusedFileKind> kindForType(const QMimeType &type)
{
    static const QStringList documents = {
        QStringLiteral("application/pdf"), QStringLiteral("text/plain"), QStringLiteral("text/rtf"),
        QStringLiteral("application/rtf")};
    static const QStringList archives = {
        QStringLiteral("application/zip"),        QStringLiteral("application/gzip"),
        QStringLiteral("application/x-tar"),      QStringLiteral("application/x-compressed-tar"),
        QStringLiteral("application/x-7z-compressed"), QStringLiteral("application/vnd.rar"),
        QStringLiteral("application/x-rar"),      QStringLiteral("application/x-bzip"),
        QStringLiteral("application/x-bzip2"),    QStringLiteral("application/x-xz"),
        QStringLiteral("application/x-lzma"),     QStringLiteral("application/zstd"),
        QStringLiteral("application/x-archive"),  QStringLiteral("application/x-cpio"),
        QStringLiteral("application/x-compress"), QStringLiteral("application/x-lzip"),
        QStringLiteral("application/x-lz4")};
    if (hasMediaType(type, QStringLiteral("video/")))
        return UnusedFileKind::video;
    if (hasMediaType(type, QStringLiteral("audio/")))
        return UnusedFileKind::audio;
    if (hasMediaType(type, QStringLiteral("image/")))
        return UnusedFileKind::photo;
    const QString name = type.name();
    const bool spreadsheetOrPresentation = name.contains(QLatin1String("spreadsheet")) ||
                                           name.contains(QLatin1String("presentation")) ||
                                           name.contains(QLatin1String("ms-excel")) ||
                                           name.contains(QLatin1String("ms-powerpoint"));
    if (spreadsheetOrPresentation || conformsTo(type, documents))
        return UnusedFileKind::document;
    // Office documents are zip containers to the MIME database, not archives.
    const bool officeContainer = name.contains(QLatin1String("opendocument")) ||
                                 name.contains(QLatin1String("openxmlformats")) ||
                                 name.contains(QLatin1String("vnd.ms-"));
    // Without the exclusion an OpenDocument drawing would become an archive through its zip
    // ancestor; instead it gets no kind here, and kind() reports "other".
    if (!officeContainer && conformsTo(type, archives))
        return UnusedFileKind::archive;
    return std::nullopt;
}

// Expects the extension in lower case and without a dot, as the keys are stored; kind()
// lower-cases it first. The table is built once, on first use, and an extension listed in two rows
// would take the kind of the later one.
UnusedFileKind kindForExtension(const QString &extension)
{
    static const QHash<QString, UnusedFileKind> table = [] {
        const QList<QPair<UnusedFileKind, const char *>> rows = {
            {UnusedFileKind::document,
             "pdf doc docx xls xlsx ppt pptx pages numbers key txt rtf md csv odt ods odp epub"},
            {UnusedFileKind::photo, "jpg jpeg png gif heic heif tiff tif webp bmp raw cr2 nef dng arw"},
            {UnusedFileKind::video, "mp4 mov m4v avi mkv wmv flv webm mts m2ts"},
            {UnusedFileKind::audio, "mp3 m4a aac wav flac aiff aif ogg wma alac"},
            {UnusedFileKind::archive, "zip gz tgz bz2 xz 7z rar dmg iso tar"},
        };
        QHash<QString, UnusedFileKind> out;
        for (const auto &[rowKind, extensions] : rows) {
            for (const QString &ext : QString::fromLatin1(extensions).split(QLatin1Char(' ')))
                out.insert(ext, rowKind);
        }
        return out;
    }();
    return table.value(extension, UnusedFileKind::other);
}

// Stable, so files of equal size stay in the order they were found: root by root, then as the walk
// met them.
void sort(QList<UnusedFile> &files)
{
    std::stable_sort(files.begin(), files.end(), [](const UnusedFile &a, const UnusedFile &b) { return a.size > b.size; });
}

} // namespace UnusedFileInventory
