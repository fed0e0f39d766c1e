#pragma once
#include "model/Finding.h"
#include "model/InstalledItem.h"
#include "model/PathSize.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/ToolInventory.h"
#include "model/VolumeStats.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

// A snapshot of the scan results that the user saves as JSON or Markdown.
// Plain values only: texts as the model holds them, 64-bit byte counts,
// flags, dates, and enumerations as their case names. An optional field is
// absent when its source has no value, never empty. The `make` functions copy
// a model record field by field; nothing else is computed here.
namespace ReportExport {

struct VolumeDTO {
    QString name;
    qint64 totalCapacity = 0;
    qint64 usedCapacity = 0; // total minus free for important use, never below 0
    qint64 availableImportant = 0;
    qint64 availableCapacity = 0;
    qint64 trashBytes = 0;

    bool operator==(const VolumeDTO &) const = default;
    static VolumeDTO make(const VolumeStats &stats);
};

struct FindingDTO {
    QString path;
    qint64 size = 0; // the finding's size, not its reclaimable bytes
    QString ruleId;
    QString category;
    QString safety;
    QString reason;
    std::optional<QString> reclaimHint;
    std::optional<QString> projectName;
    QStringList purgeCandidates;

    bool operator==(const FindingDTO &) const = default;
    static FindingDTO make(const Finding &finding);
};

struct ProjectDTO {
    QString name;
    QString rootPath;
    QStringList kinds; // case names, ascending
    QStringList markers;

    bool operator==(const ProjectDTO &) const = default;
    static ProjectDTO make(const Project &project);
};

struct UnknownDTO {
    QString path;
    qint64 size = 0;
    bool isDirectory = false;

    bool operator==(const UnknownDTO &) const = default;
    static UnknownDTO make(const PathSize &item);
};

struct UninstallerDTO {
    QString kind;
    QString pathOrToken;
    QString label;
    std::optional<QString> brewCommand; // for the Homebrew kinds only

    bool operator==(const UninstallerDTO &) const = default;
    static UninstallerDTO make(const Uninstaller &uninstaller);
};

struct AssociatedDTO {
    QString path;
    qint64 size = 0;
    QString kind;

    bool operator==(const AssociatedDTO &) const = default;
    static AssociatedDTO make(const AssociatedPath &file);
};

struct CleanupDTO {
    QString id;
    QString title;
    QString detail;
    QString safety;
    qint64 size = 0;
    QStringList paths;

    bool operator==(const CleanupDTO &) const = default;
    static CleanupDTO make(const CleanupSuggestion &suggestion);
};

struct InstalledDTO {
    QString displayName;
    QString source;
    QString primaryPath;
    qint64 primarySize = 0;
    qint64 totalSize = 0; // primary size plus every leftover and cleanup suggestion
    std::optional<QString> bundleId;
    QString manualRemovalHint;
    QStringList brewDependents;
    std::optional<bool> brewInstalledAsDependency;
    std::optional<bool> brewInstalledOnRequest;
    std::optional<QString> brewDescription;
    QList<UninstallerDTO> uninstallers;
    QList<AssociatedDTO> associatedFiles;
    QList<CleanupDTO> cleanupSuggestions;

    bool operator==(const InstalledDTO &) const = default;
    static InstalledDTO make(const InstalledItem &item);
};

struct UnusedFileDTO {
    QString path;
    qint64 size = 0;
    QString kind;
    QDateTime lastUsed;
    int ageDays = 0;

    bool operator==(const UnusedFileDTO &) const = default;
    static UnusedFileDTO make(const UnusedFile &file);
};

struct ToolProjectDTO {
    QString name;
    QString path;
    QString evidence;
    QString pin; // the tool's name, then a blank and the version when there is one

    bool operator==(const ToolProjectDTO &) const = default;
    static ToolProjectDTO make(const ProjectToolPin &pin);
};

struct ToolDTO {
    QString manager;
    bool installed = false;
    QString status;
    qint64 dataSize = 0;
    std::optional<QString> binaryPath;
    std::optional<QString> dataPath;
    QList<ToolProjectDTO> projects;
    QStringList runtimes; // "<tool> <version>"

    bool operator==(const ToolDTO &) const = default;
    static ToolDTO make(const ToolInventoryEntry &entry);
};

struct Report {
    QDateTime generatedAt;
    std::optional<VolumeDTO> volume;
    qint64 matchedBytes = 0;
    qint64 safeReclaimableBytes = 0;
    qint64 reviewBytes = 0;
    qint64 sessionDeletedBytes = 0;
    qint64 sessionTrashedBytes = 0; // the part of it that went to the Trash (Markdown only)
    QList<FindingDTO> findings;
    QList<ProjectDTO> projects;
    QList<UnknownDTO> largeUnknown;
    QList<InstalledDTO> installedItems;
    QList<UnusedFileDTO> unusedFiles;
    QList<ToolDTO> tools;
    // The lists a last scan restored at start did not keep, and no scan has
    // listed since: "projects", "installedItems", "unusedFiles", "tools".
    // Their emptiness says nothing of what the scan found, so the writers
    // say they were not kept rather than list none.
    QStringList notKeptFromLastScan;

    bool operator==(const Report &) const = default;
};

// One record per source record, in their order.
template <typename DTO, typename Source>
QList<DTO> makeEach(const QList<Source> &sources)
{
    QList<DTO> out;
    out.reserve(sources.size());
    for (const Source &source : sources)
        out.append(DTO::make(source));
    return out;
}

inline constexpr char16_t kJsonFileName[] = u"sweepstead-report.json";
inline constexpr char16_t kMarkdownFileName[] = u"sweepstead-report.md";

// The report as JSON: keys ascending at every level, two-blank indents,
// " : ", every "/" escaped, dates in UTC as "yyyy-MM-ddTHH:mm:ssZ", optional
// fields left out. A text that has no UTF-8 form (an unpaired surrogate)
// shows that character as its "\uXXXX" escape.
QString json(const Report &report);

// The report as a Markdown document for people. "Generated: " is the
// locale's numeric date with a four-digit year and its short time, in the
// given time zone (by default the system's locale and local time). Line
// breaks and other control characters inside the report's texts become one
// blank, so no name or path can start a line of Markdown of its own.
QString markdown(const Report &report);
QString markdown(const Report &report, const QLocale &locale, const QTimeZone &zone);

} // namespace ReportExport
