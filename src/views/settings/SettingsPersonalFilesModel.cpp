/*
 * Edits the working copy of the unused file thresholds, one age and one minimum size per file
 * kind. The two field helpers map a kind to its member, and the setters write through them after
 * clamping. The section table gives the steppers the same limits as the setters, so both must
 * change together.
 */
#include "views/settings/SettingsPersonalFilesModel.h"

#include <algorithm>

namespace {
// Returns a reference into the preferences passed in, so assigning to the result changes them. The
// switch has no default label, which lets a compiler warn about a newly added kind; until handled,
// such a kind would use the field for other files.
int &ageField(UnusedFilePreferences &p, UnusedFileKind kind)
{
    switch (kind) {
    case UnusedFileKind::document: return p.afterDaysDocument;
    case UnusedFileKind::photo: return p.afterDaysPhoto;
    case UnusedFileKind::video: return p.afterDaysVideo;
    case UnusedFileKind::audio: return p.afterDaysAudio;
    case UnusedFileKind::archive: return p.afterDaysArchive;
    case UnusedFileKind::other: break;
    }
    return p.afterDaysOther;
}

int &sizeField(UnusedFilePreferences &p, UnusedFileKind kind)
{
    switch (kind) {
    case UnusedFileKind::document: return p.minSizeMBDocument;
    case UnusedFileKind::photo: return p.minSizeMBPhoto;
    case UnusedFileKind::video: return p.minSizeMBVideo;
    case UnusedFileKind::audio: return p.minSizeMBAudio;
    case UnusedFileKind::archive: return p.minSizeMBArchive;
    case UnusedFileKind::other: break;
    }
    return p.minSizeMBOther;
}

// The age stepper is alike for all kinds, in steps of 30 days from 0; only the size step varies.
SettingsPersonalFilesModel::KindSection section(UnusedFileKind kind, const char *title, const char *symbol,
                                                int sizeStep)
{
    return {kind,
            QString::fromUtf8(title),
            QString::fromUtf8(symbol),
            {0, UnusedFilePreferences::kMaxAfterDays, 30},
            {UnusedFilePreferences::kMinSizeMBLowest, UnusedFilePreferences::kMinSizeMBHighest, sizeStep}};
}
} // namespace

const QList<SettingsPersonalFilesModel::KindSection> &SettingsPersonalFilesModel::sections()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<KindSection> all{
        section(UnusedFileKind::document, "Documents", "doc", 1),
        section(UnusedFileKind::photo, "Photos", "photo", 1),
        section(UnusedFileKind::video, "Video", "film", 5),
        section(UnusedFileKind::audio, "Audio", "waveform", 1),
        section(UnusedFileKind::archive, "Archives", "archivebox", 1),
        section(UnusedFileKind::other, "Other", "doc.questionmark", 5),
    };
    return all;
}

void SettingsPersonalFilesModel::setAge(UnusedFileKind kind, int days)
{
    // With the limit of 3650, a value of 4000 is stored as 3650 and -5 as 0.
    ageField(unusedPrefs, kind) = std::clamp(days, 0, UnusedFilePreferences::kMaxAfterDays);
}

void SettingsPersonalFilesModel::setMinSize(UnusedFileKind kind, int megabytes)
{
    // The lowest size is 1, so 0 is stored as 1.
    sizeField(unusedPrefs, kind) = std::clamp(megabytes, UnusedFilePreferences::kMinSizeMBLowest,
                                              UnusedFilePreferences::kMinSizeMBHighest);
}

QString SettingsPersonalFilesModel::ageText(int days) { return QString::number(days) + QStringLiteral(" days"); }

QString SettingsPersonalFilesModel::minSizeText(int megabytes)
{
    return QString::number(megabytes) + QStringLiteral(" MB");
}

// Takes the service's value as its own copy, so threshold edits not yet applied in unusedPrefs are
// not carried along with the switch.
UnusedFilePreferences SettingsPersonalFilesModel::withShowAllFiles(UnusedFilePreferences service, bool showAll)
{
    service.showAllFiles = showAll;
    return service;
}
