#pragma once
#include "model/PersonalFiles.h"

#include <QList>
#include <QString>

// The Personal files tab: a working copy of the scan service's thresholds
// for large old files. Steppers change only the copy; Apply hands over the
// clamped copy; the show-all switch is written at once onto the service's
// own value.
struct SettingsPersonalFilesModel {
    struct Stepper {
        int minimum = 0;
        int maximum = 0;
        int step = 1;
    };
    struct KindSection {
        UnusedFileKind kind;
        QString title;
        QString symbol;
        Stepper age;
        Stepper minSize;
    };
    // The six kinds in their order, with titles, symbols and stepper ranges.
    static const QList<KindSection> &sections();

    UnusedFilePreferences unusedPrefs;

    int age(UnusedFileKind kind) const { return unusedPrefs.afterDays(kind); }
    int minSize(UnusedFileKind kind) const { return unusedPrefs.minSizeMB(kind); }
    // Write clamped into 0…3650 and 1…10000.
    void setAge(UnusedFileKind kind, int days);
    void setMinSize(UnusedFileKind kind, int megabytes);

    static QString ageText(int days);        // "180 days"
    static QString minSizeText(int megabytes); // "20 MB"

    // The service's value with only the switch changed.
    static UnusedFilePreferences withShowAllFiles(UnusedFilePreferences service, bool showAll);
    // What Apply hands over.
    UnusedFilePreferences applied() const { return unusedPrefs.clamped(); }
};
