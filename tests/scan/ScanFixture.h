/*
 * Decodes a JSON file into a Results value and hands that to a ScanService. load() reads the file,
 * puts in the home folder, parses the text and passes each section either to the record's own
 * decoder or, mostly through detail::listOf, to a function in detail that builds one record from
 * one object. fill() then gives each list to a setter of the service, and ignore() changes nothing
 * but the ignore list. The functions are inline so that several test files of one program can
 * include the header.
 */
#pragma once
// Scan results read from a JSON file of tests/data/scan, so queries and views
// are tested on a realistic set of results. "$HOME" in the file stands for
// the test's home folder. Records with a JSON coding of their own (findings,
// insights, the space map) use it; the others are read here, with the fields
// the scan service reads.
#include "support/TestData.h"
#include "model/RecordJson.h"
#include "platform/PathUtils.h"
#include "scan/ScanService.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ScanFixture {

// Sections missing from the file keep their default, empty value. Large unknown items have no
// field here, so a test that needs them sets them on the service itself.
struct Results {
    QList<Finding> findings;
    QList<Project> projects;
    SpaceMapReport spaceMap;
    QList<InstalledItem> installedItems;
    QList<UnusedFile> unusedFiles;
    QList<SimilarPhotoGroup> similarPhotoGroups;
    ToolInventoryReport toolInventory;
    QList<ReclaimInsight> insights;
};

namespace detail {

// E cannot be deduced from the arguments, so callers name it, and it also picks the matching
// fromRaw parser.
template <typename E>
E enumValue(const QJsonObject &o, const QString &key)
{
    return Json::requireEnum<E>(o, key, &fromRaw<E>);
}

// A missing key gives an empty list. Callers name only T; Decode is deduced, so both lambdas and
// the functions below fit.
template <typename T, typename Decode>
QList<T> listOf(const QJsonObject &o, const QString &key, Decode decode)
{
    QList<T> out;
    // value_or returns the array by value, so it lives as long as the loop although the optional
    // it came from is a temporary.
    for (const QJsonValue &value : Json::optionalArray(o, key).value_or(QJsonArray()))
        out.append(decode(Json::asObject(value, key)));
    return out;
}

// Absent lists and an absent removal hint become empty values. The bundle id, the Homebrew flags
// and description and the last use stay nullopt instead, so a flag that is not stated remains
// distinct from false.
inline InstalledItem installedItem(const QJsonObject &o)
{
    InstalledItem item;
    // ignore() standardizes its paths in the same way, so both sides are compared in one form. The
    // id is copied from this path and has to be set after it.
    item.primaryPath = standardizePath(Json::requireString(o, "primaryPath"));
    item.id = item.primaryPath;
    item.displayName = Json::requireString(o, "displayName");
    item.source = enumValue<InstalledSource>(o, "source");
    item.primarySize = Json::requireInt(o, "primarySize");
    item.bundleId = Json::optionalString(o, "bundleId");
    item.relatedPaths = Json::optionalStringList(o, "relatedPaths").value_or(QStringList());
    item.manualRemovalHint = Json::optionalString(o, "manualRemovalHint").value_or(QString());
    item.brewDependents = Json::optionalStringList(o, "brewDependents").value_or(QStringList());
    item.brewInstalledAsDependency = Json::optionalBool(o, "brewInstalledAsDependency");
    item.brewInstalledOnRequest = Json::optionalBool(o, "brewInstalledOnRequest");
    item.brewDescription = Json::optionalString(o, "brewDescription");
    item.lastUsed = Json::optionalDate(o, "lastUsed");
    item.uninstallers = listOf<Uninstaller>(o, "uninstallers", [](const QJsonObject &u) {
        return Uninstaller::make(enumValue<UninstallerKind>(u, "kind"), Json::requireString(u, "pathOrToken"),
                                 Json::requireString(u, "label"));
    });
    // The standardized path serves as the id of the associated file too.
    const QList<AssociatedPath> files = listOf<AssociatedPath>(o, "associatedFiles", [](const QJsonObject &f) {
        const QString path = standardizePath(Json::requireString(f, "path"));
        return AssociatedPath{path, path, Json::requireInt(f, "size"), enumValue<AssociatedKind>(f, "kind")};
    });
    const QList<CleanupSuggestion> suggestions =
        listOf<CleanupSuggestion>(o, "cleanupSuggestions", [](const QJsonObject &s) {
            // Safety has its own parser, safetyFromRaw, which is why requireEnum is called
            // directly here instead of through enumValue.
            return CleanupSuggestion::make(Json::requireString(s, "id"), Json::requireString(s, "title"),
                                           Json::requireString(s, "detail"),
                                           Json::requireEnum(s, "safety", &safetyFromRaw), Json::requireInt(s, "size"),
                                           Json::requireStringList(s, "paths"));
        });
    // Both calls return an item built from this one, so the other fields must be filled in before
    // this point.
    return item.withAssociatedFiles(files).withCleanupSuggestions(suggestions);
}

inline UnusedFile unusedFile(const QJsonObject &o)
{
    const QString path = standardizePath(Json::requireString(o, "path"));
    // The path is both id and path. ageDays is read from the file and not worked out from lastUsed
    // and the current date, so the record is the same on whatever day the tests run. The cast is
    // needed because brace initialisation does not allow narrowing to int.
    return UnusedFile{path,
                      path,
                      Json::requireInt(o, "size"),
                      enumValue<UnusedFileKind>(o, "kind"),
                      Json::requireDate(o, "lastUsed"),
                      int(Json::requireInt(o, "ageDays"))};
}

inline SimilarPhoto similarPhoto(const QJsonObject &o)
{
    SimilarPhoto photo;
    photo.source = enumValue<SimilarPhotoSource>(o, "source");
    photo.assetLocalIdentifier = Json::optionalString(o, "assetLocalIdentifier");
    photo.path = Json::requireString(o, "path");
    // Only the path of a file on disk is standardized; for the other source the text stays as
    // written. This must happen before the id is formed, since that may be the path.
    if (photo.source == SimilarPhotoSource::file)
        photo.path = standardizePath(photo.path);
    // The identifier "9F1A-2001/L0/001" becomes "photos:9F1A-2001/L0/001", which cannot be
    // mistaken for an absolute path.
    photo.id = photo.assetLocalIdentifier ? QStringLiteral("photos:") + *photo.assetLocalIdentifier : photo.path;
    photo.displayName = Json::requireString(o, "displayName");
    photo.size = Json::requireInt(o, "size");
    photo.lastUsed = Json::requireDate(o, "lastUsed");
    photo.pixelWidth = int(Json::requireInt(o, "pixelWidth"));
    photo.pixelHeight = int(Json::requireInt(o, "pixelHeight"));
    return photo;
}

inline Project project(const QJsonObject &o)
{
    Project p;
    p.rootPath = standardizePath(Json::requireString(o, "rootPath"));
    p.id = p.rootPath;
    // Without a name the project is called after its folder: a root ending in Developer/blog gives
    // "blog".
    p.name = Json::optionalString(o, "name").value_or(lastPathComponent(p.rootPath));
    // A kind that ProjectKinds does not know is left out without an error, so a misspelt kind in
    // the file shows only as a missing one.
    for (const QString &kind : Json::optionalStringList(o, "kinds").value_or(QStringList()))
        if (const std::optional<ProjectKind> parsed = ProjectKinds::fromRaw(kind))
            p.kinds.insert(*parsed);
    p.markers = Json::optionalStringList(o, "markers").value_or(QStringList());
    p.readmeSummary = Json::optionalString(o, "readmeSummary");
    p.size = Json::optionalInt(o, "size");
    p.lastModified = Json::optionalDate(o, "lastModified");
    return p;
}

inline ToolInventoryEntry toolEntry(const QJsonObject &o)
{
    ToolInventoryEntry entry;
    entry.id = Json::requireString(o, "id");
    entry.manager = enumValue<ToolManager>(o, "manager");
    entry.isInstalled = Json::requireBool(o, "isInstalled");
    entry.binaryPath = Json::optionalString(o, "binaryPath");
    // An absent key gives nullopt, while an empty string in the file stays a value that is
    // present. The report test relies on this for the data path of its fifth tool.
    entry.dataPath = Json::optionalString(o, "dataPath");
    entry.dataSize = Json::requireInt(o, "dataSize");
    entry.pins = listOf<ProjectToolPin>(o, "pins", [](const QJsonObject &p) {
        return ProjectToolPin{Json::requireString(p, "id"),          enumValue<ToolManager>(p, "manager"),
                              Json::requireString(p, "toolName"),    Json::optionalString(p, "version"),
                              Json::requireString(p, "evidence"),    Json::requireString(p, "projectId"),
                              Json::requireString(p, "projectName"), Json::requireString(p, "projectPath")};
    });
    entry.runtimes = listOf<InstalledRuntime>(o, "runtimes", [](const QJsonObject &r) {
        // The initialiser follows the order of the members; isDefault is set afterwards because
        // the file may leave it out, which means false.
        InstalledRuntime runtime{Json::requireString(r, "id"),      enumValue<ToolManager>(r, "manager"),
                                 Json::requireString(r, "toolName"), Json::requireString(r, "version"),
                                 Json::requireString(r, "path"),     Json::requireInt(r, "size")};
        runtime.isDefault = Json::optionalBool(r, "isDefault").value_or(false);
        return runtime;
    });
    entry.programMissing = Json::optionalBool(o, "programMissing").value_or(false);
    return entry;
}

} // namespace detail

// Reads tests/data/scan/`name`; a file that does not decode fails the test
// that asked for it (JsonDecodeError).
inline Results load(const QString &name)
{
    QFile file(testDataFolder() + QStringLiteral("/scan/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw JsonDecodeError(QStringLiteral("Cannot read fixture ") + name);
    // Replacing in the raw text before parsing reaches strings at any depth, those of records with
    // their own decoder included. "$HOME/Downloads" thus becomes the path below the home folder
    // that tests compare with.
    QByteArray bytes = file.readAll();
    bytes.replace("$HOME", homeFolderPath().toUtf8());
    const QJsonObject root = Json::parseObject(bytes);

    Results r;
    r.findings = recordsFromArray<Finding>(Json::optionalArray(root, "findings").value_or(QJsonArray()), "findings");
    r.insights = recordsFromArray<ReclaimInsight>(Json::optionalArray(root, "insights").value_or(QJsonArray()),
                                                  "insights");
    if (const auto map = Json::optionalObject(root, "spaceMap"))
        r.spaceMap = SpaceMapReport::fromJson(*map);
    r.projects = detail::listOf<Project>(root, "projects", detail::project);
    r.installedItems = detail::listOf<InstalledItem>(root, "installedItems", detail::installedItem);
    r.unusedFiles = detail::listOf<UnusedFile>(root, "unusedFiles", detail::unusedFile);
    // Each group is a plain array of photos and not an object, so listOf does not fit the outer
    // level.
    for (const QJsonValue &group : Json::optionalArray(root, "similarPhotoGroups").value_or(QJsonArray())) {
        QList<SimilarPhoto> photos;
        for (const QJsonValue &photo : group.toArray())
            photos.append(detail::similarPhoto(Json::asObject(photo, "similarPhotoGroups")));
        // The file does not say which photo is kept; make() gets nothing but the photos.
        r.similarPhotoGroups.append(SimilarPhotoGroup::make(photos));
    }
    if (const auto tools = Json::optionalObject(root, "toolInventory")) {
        r.toolInventory.entries = detail::listOf<ToolInventoryEntry>(*tools, "entries", detail::toolEntry);
        // Pins are written once in the file, under their tool, and the inventory's joint list is
        // collected from the entries, so the two agree.
        for (const ToolInventoryEntry &entry : r.toolInventory.entries)
            r.toolInventory.pins.append(entry.pins);
    }
    return r;
}

// Publishes the results through the service's own setters, as a finished
// scan would have.
inline void fill(ScanService &service, const Results &r)
{
    // The results are only read, so one loaded Results can fill more than one service. The ignore
    // list and the preferences are not part of it.
    service.setFindings(r.findings);
    service.setProjects(r.projects);
    service.setSpaceMap(r.spaceMap);
    service.setInstalledItems(r.installedItems);
    service.setUnusedFiles(r.unusedFiles);
    service.setSimilarPhotoGroups(r.similarPhotoGroups);
    service.setToolInventory(r.toolInventory);
    service.setInsights(r.insights);
}

// The ignore list without saving it to the preferences.
inline void ignore(ScanService &service, const QStringList &paths)
{
    // The store is built anew and not from the one the service has, so paths of an earlier call
    // are not carried over. A test names all its ignored paths in one call.
    IgnoreStore store;
    for (const QString &path : paths)
        store.paths.append(standardizePath(path));
    service.setIgnoreStore(store);
}

} // namespace ScanFixture
