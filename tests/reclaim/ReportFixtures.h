/*
 * Builds fixed report values in memory and checks a writer's text against a stored file of the
 * same name. One builder fills every section with awkward strings, sizes and absent fields, and
 * the other sets only a timestamp, so a writer can be run at both extremes. The totals and day
 * counts are literals, not computed, so they must be kept in step by hand when an entry changes.
 * Any change to a builder's data also changes the text its golden files must hold. The comparison
 * either reads the stored file or, in update mode, overwrites it.
 */
#pragma once
// Reports built in code for the writer tests, and the comparison with the
// checked-in files under tests/data/reports.
//
// To rewrite the files after a deliberate change of the format, run the
// tests with SWEEPSTEAD_UPDATE_GOLDENS=1 and review the diff line by line.
#include "support/TestData.h"
#include "reclaim/ReportExport.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace ReportFixtures {

using namespace ReportExport;

// The zone is fixed to UTC, so the same arguments give the same instant whatever zone the machine
// is set to.
inline QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// Every section, optional fields present and absent, non-ASCII names, paths
// with "/", "|" and "`", equal sizes, and a size beyond double precision.
inline Report fullReport()
{
    Report r;
    // The 750 ms part shows how a writer treats fractions: cutting them off gives 14:07:09,
    // rounding gives 14:07:10.
    r.generatedAt = utc(2026, 3, 5, 14, 7, 9, 750);
    // The second and third figures add up to the first: 320 + 180 = 500 billion bytes.
    r.volume = VolumeDTO{QStringLiteral("Home Disk"), 500'000'000'000, 320'000'000'000, 180'000'000'000,
                         175'000'000'000, 1'234'567'890};
    // Equals the sum of the three finding sizes: 4'096'000 + 4'096'000 + 9'007'199'254'740'993.
    // Above 2^53 a double holds only even integers, so this odd total changes if a writer passes
    // it through one.
    r.matchedBytes = 9'007'199'262'932'993;
    r.safeReclaimableBytes = 4'100'000;
    r.reviewBytes = 4'096'000;
    r.sessionDeletedBytes = 52'000;

    // The first two sizes tie and the largest entry comes last, so both the handling of ties and
    // any sorting show in the output. The third size is 2^53 + 1, the first whole number a double
    // can't hold. In its text, "\\" is one backslash and "\t" is a tab followed by "here".
    r.findings = {
        FindingDTO{QStringLiteral("/home/dev/.cache/com.example"), 4'096'000, QStringLiteral("caches.example"),
                   QStringLiteral("caches"), QStringLiteral("safeRegenerable"),
                   QStringLiteral("Regenerated on demand"), QStringLiteral("Quit \"Example\" first"), std::nullopt,
                   {QStringLiteral("/home/dev/.cache/com.example/blobs")}},
        FindingDTO{QStringLiteral("/home/dev/Projects/web|app/node_modules"), 4'096'000,
                   QStringLiteral("node.modules"), QStringLiteral("node"), QStringLiteral("review"),
                   QStringLiteral("Reinstalled by npm install"), std::nullopt, QStringLiteral("web|app"), {}},
        FindingDTO{QStringLiteral("/home/dev/`tick`/Пример/build"), 9'007'199'254'740'993,
                   QStringLiteral("build.output"), QStringLiteral("build"), QStringLiteral("doNotTouch"),
                   QStringLiteral("Back\\slash and tab\there"), std::nullopt, QStringLiteral("Пример"), {}},
    };

    r.projects = {
        ProjectDTO{QStringLiteral("shop"), QStringLiteral("/home/dev/Projects/shop"),
                   {QStringLiteral("flutter"), QStringLiteral("node")},
                   {QStringLiteral("pubspec.yaml"), QStringLiteral("package.json")}},
        ProjectDTO{QStringLiteral("Résumé"), QStringLiteral("/home/dev/Résumé"), {}, {QStringLiteral("workspace")}},
    };

    // Same size twice, differing in the flag, so the size alone can't order them.
    r.largeUnknown = {
        UnknownDTO{QStringLiteral("/home/dev/VMs"), 8'192'000, true},
        UnknownDTO{QStringLiteral("/home/dev/disk.iso"), 8'192'000, false},
    };

    InstalledDTO editor;
    editor.displayName = QStringLiteral("Editor");
    editor.source = QStringLiteral("application");
    editor.primaryPath = QStringLiteral("/opt/Editor");
    editor.primarySize = 200'000'000;
    // The primary size plus both associated files and the cleanup suggestion: 200'000'000 +
    // 200'000 + 100'000 + 200'000.
    editor.totalSize = 200'500'000;
    editor.bundleId = QStringLiteral("com.example.editor");
    editor.manualRemovalHint = QStringLiteral("Remove /opt/Editor and its data folders.");
    editor.uninstallers = {UninstallerDTO{QStringLiteral("script"), QStringLiteral("/opt/Editor/uninstall.sh"),
                                          QStringLiteral("Uninstall Editor"), std::nullopt}};
    editor.associatedFiles = {
        AssociatedDTO{QStringLiteral("/home/dev/.config/Editor"), 200'000, QStringLiteral("appSupport")},
        AssociatedDTO{QStringLiteral("/home/dev/.cache/Editor"), 100'000, QStringLiteral("caches")},
    };
    editor.cleanupSuggestions = {CleanupDTO{QStringLiteral("editor.cache"), QStringLiteral("Editor cache"),
                                            QStringLiteral("Rebuilt at next start"), QStringLiteral("safeRegenerable"),
                                            200'000, {QStringLiteral("/home/dev/.cache/Editor")}}};

    InstalledDTO wget;
    wget.displayName = QStringLiteral("wget");
    wget.source = QStringLiteral("homebrewFormula");
    wget.primaryPath = QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/wget");
    wget.primarySize = 4'000'000;
    wget.totalSize = 4'100'000;
    // The two flags get opposite values, so a writer that swaps them produces different text. The
    // editor item leaves both at their defaults.
    wget.brewInstalledAsDependency = false;
    wget.brewInstalledOnRequest = true;
    wget.brewDescription = QStringLiteral("Internet file retriever");
    wget.uninstallers = {
        UninstallerDTO{QStringLiteral("brewFormula"), QStringLiteral("wget"), QStringLiteral("Uninstall"),
                       QStringLiteral("brew uninstall wget")},
        UninstallerDTO{QStringLiteral("brewCleanup"), QStringLiteral("wget"), QStringLiteral("Clean up"),
                       QStringLiteral("brew cleanup wget")},
    };
    wget.cleanupSuggestions = {CleanupDTO{QStringLiteral("brew.old"), QStringLiteral("Old versions"),
                                          QStringLiteral("Kept after upgrades"), QStringLiteral("review"), 100'000,
                                          {}}};

    InstalledDTO viewer;
    viewer.displayName = QStringLiteral("Viewer · Ünïcode");
    viewer.source = QStringLiteral("homebrewCask");
    viewer.primaryPath = QStringLiteral("/home/dev/Applications/Viewer");
    viewer.primarySize = 900'000;
    // This is the smallest total but stands second in the list (4'100'000, 900'000, 200'500'000),
    // so sorting by size in either direction has to move items.
    viewer.totalSize = 900'000;
    // Assigns a null string, while the editor item leaves the field untouched and wget gives it
    // text.
    viewer.brewDescription = QString();
    viewer.brewDependents = {QStringLiteral("plugin-a"), QStringLiteral("plugin-b")};
    viewer.uninstallers = {UninstallerDTO{QStringLiteral("brewCask"), QStringLiteral("viewer"),
                                          QStringLiteral("Uninstall"), QStringLiteral("brew uninstall --cask viewer")}};

    // Smallest first here: the Markdown lists them largest first.
    r.installedItems = {wget, viewer, editor};

    // The last number is the count of calendar days up to generatedAt. From 2 January 2025 to 5
    // March 2026 is 365 + 62 = 427; from 31 December 2024 it is 365 + 64 = 429, though only 428
    // full 24-hour spans have passed by 14:07.
    r.unusedFiles = {
        UnusedFileDTO{QStringLiteral("/home/dev/Documents/notes.pdf"), 3'000'000, QStringLiteral("document"),
                      utc(2025, 1, 2, 3, 4, 5, 600), 427},
        UnusedFileDTO{QStringLiteral("/home/dev/Videos/Café.mov"), 750'000'000, QStringLiteral("video"),
                      utc(2024, 12, 31, 23, 59, 59), 429},
    };

    ToolDTO mise;
    mise.manager = QStringLiteral("mise");
    mise.installed = true;
    mise.status = QStringLiteral("In use by 2 projects");
    mise.dataSize = 1'500'000'000;
    mise.binaryPath = QStringLiteral("/home/dev/.local/bin/mise");
    mise.dataPath = QStringLiteral("/home/dev/.local/share/mise");
    mise.projects = {
        ToolProjectDTO{QStringLiteral("shop"), QStringLiteral("/home/dev/Projects/shop"),
                       QStringLiteral(".tool-versions"), QStringLiteral("python 3.12")},
        ToolProjectDTO{QStringLiteral("Résumé"), QStringLiteral("/home/dev/Résumé"), QStringLiteral("mise.toml"),
                       QStringLiteral("node")},
    };
    mise.runtimes = {QStringLiteral("python 3.12.1"), QStringLiteral("node 20.11.0")};

    // Only the manager and status are set; the other fields keep the defaults of ToolDTO.
    ToolDTO conda;
    conda.manager = QStringLiteral("conda");
    conda.status = QStringLiteral("Not installed");

    r.tools = {mise, conda};
    return r;
}

// No results, no volume.
inline Report emptyReport()
{
    Report r;
    r.generatedAt = utc(2026, 1, 1, 0, 0, 0);
    return r;
}

// An explicit locale keeps formatted numbers and dates independent of the machine's own settings.
inline QLocale englishUS() { return QLocale(QLocale::English, QLocale::UnitedStates); }

// Compares `actual` byte for byte with tests/data/reports/`name`.
inline void expectGolden(const QString &name, const QString &actual)
{
    const QString file = testDataFolder() + QStringLiteral("/reports/") + name;
    const QByteArray bytes = actual.toUtf8();
    // Only the variable's presence counts, so even a value of 0 turns on rewriting. The function
    // then returns without comparing, and a test passes whatever the text is.
    if (qEnvironmentVariableIsSet("SWEEPSTEAD_UPDATE_GOLDENS")) {
        QFile out(file);
        // Opening truncates an existing file but doesn't create a missing folder. On failure
        // ASSERT_TRUE leaves only this function, and the calling test carries on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(bytes);
        return;
    }
    // Opened without the Text flag, as for writing, so line endings aren't translated and count in
    // the comparison.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray expected = in.readAll();
    EXPECT_EQ(bytes.toStdString(), expected.toStdString()) << "differs from " << file.toStdString();
}

} // namespace ReportFixtures
