/*
 * Tests the settings models without widgets: slider rounding, limits for personal files, the
 * folder and ignore lists, and the texts of the about page. Edits to the scan and personal-file
 * models stay in the model until applied, while the folder functions write at once to the
 * preferences or the scan service. Some tests replace process-wide state, such as folder decisions
 * or app constants, and put it back before they end so that later tests don't see it.
 */
#include "model/FolderAccess.h"
#include "model/ProjectSearchRoots.h"
#include "platform/AppInfo.h"
#include "platform/Preferences.h"
#include "scan/ScanService.h"
#include "scan/ScanServiceTestSupport.h"
#include "support/TestEnvironment.h"
#include "views/settings/SettingsAboutModel.h"
#include "views/settings/SettingsFoldersModel.h"
#include "views/settings/SettingsPersonalFilesModel.h"
#include "views/settings/SettingsScanModel.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SettingsScanModelTest, RoundsToTensAndAppliesWholeMegabytes)
{
    struct Case {
        double slider;
        qint64 shown;
    };
    // Halves round up: 14.9 goes to 10 and 15.0 to 20. 4.0 would round to 0 and is lifted to the
    // minimum of 10, and 1995.0 reaches the top value of 2000.
    const Case cases[] = {{14.9, 10}, {15.0, 20}, {10.0, 10}, {2000.0, 2000}, {123.4, 120}, {100.0, 100},
                          {4.0, 10}, {1994.9, 1990}, {1995.0, 2000}};
    for (const Case &c : cases) {
        SettingsScanModel model{c.slider};
        EXPECT_EQ(model.roundedThresholdMB(), c.shown) << c.slider;
        EXPECT_EQ(model.valueText(), QString::number(c.shown) + " MB") << c.slider;
        // apply() overwrites thresholdMB, so the rounded value and its text are checked first. The
        // result is in bytes: 123.4 becomes 120, and 120 × 1048576 is 125829120.
        EXPECT_EQ(model.apply(), c.shown * 1048576) << c.slider;
        EXPECT_EQ(model.thresholdMB, double(c.shown)) << "the slider moves to the applied value";
    }
    SettingsScanModel loaded;
    // Loading goes the other way, from bytes to megabytes: 104857600 / 1048576 is 100.
    loaded.load(104857600);
    EXPECT_EQ(loaded.thresholdMB, 100.0);
    loaded.load(2097152000);
    EXPECT_EQ(loaded.thresholdMB, 2000.0);
}

TEST(SettingsPersonalFilesModelTest, SectionsCarryTheKindsRangesAndSteps)
{
    const auto &sections = SettingsPersonalFilesModel::sections();
    ASSERT_EQ(sections.size(), 6);
    const QStringList titles{"Documents", "Photos", "Video", "Audio", "Archives", "Other"};
    const QStringList symbols{"doc", "photo", "film", "waveform", "archivebox", "doc.questionmark"};
    // Video and Other step by 5 MB, the other four kinds by 1 MB.
    const int sizeSteps[] = {1, 1, 5, 1, 1, 5};
    for (int i = 0; i < 6; ++i) {
        const auto &s = sections.at(i);
        EXPECT_EQ(s.title, titles.at(i));
        EXPECT_EQ(s.symbol, symbols.at(i));
        // The index is cast to the enum, so the sections have to stay in the enum's numeric order.
        // A kind inserted in the middle of one of them would shift the later ones.
        EXPECT_EQ(s.kind, UnusedFileKind(i));
        EXPECT_EQ(s.age.minimum, 0);
        EXPECT_EQ(s.age.maximum, 3650);
        EXPECT_EQ(s.age.step, 30);
        EXPECT_EQ(s.minSize.minimum, 1);
        EXPECT_EQ(s.minSize.maximum, 10000);
        EXPECT_EQ(s.minSize.step, sizeSteps[i]) << titles.at(i).toStdString();
    }
}

TEST(SettingsPersonalFilesModelTest, WritesAreClampedAndTheSwitchKeepsTheServiceValues)
{
    SettingsPersonalFilesModel model;
    struct Case {
        int written;
        int age;
        int size;
    };
    // One number is written to both fields to show their different ranges: 3680 is cut to 3650
    // days but stands as a size, and 0 remains 0 days but becomes 1 MB.
    const Case cases[] = {{-30, 0, 1}, {0, 0, 1}, {210, 210, 210}, {3680, 3650, 3680}, {20000, 3650, 10000}};
    for (const Case &c : cases) {
        model.setAge(UnusedFileKind::video, c.written);
        model.setMinSize(UnusedFileKind::video, c.written);
        EXPECT_EQ(model.age(UnusedFileKind::video), c.age) << c.written;
        EXPECT_EQ(model.minSize(UnusedFileKind::video), c.size) << c.written;
    }
    EXPECT_EQ(SettingsPersonalFilesModel::ageText(180), "180 days");
    EXPECT_EQ(SettingsPersonalFilesModel::minSizeText(20), "20 MB");

    UnusedFilePreferences service;
    service.afterDaysPhoto = 400;
    // Starts from the service's values, not from the model's: the 400 days for photos survive, and
    // the video edits made above do not leak into the result.
    const UnusedFilePreferences switched = SettingsPersonalFilesModel::withShowAllFiles(service, true);
    UnusedFilePreferences expected = service;
    expected.showAllFiles = true;
    EXPECT_EQ(switched, expected);

    // Apply hands over a clamped copy, whatever was written into the fields.
    model.unusedPrefs.afterDaysDocument = -5;
    // Writing to the fields directly bypasses the setters and their clamping, so applied() has to
    // enforce the limits again.
    model.unusedPrefs.minSizeMBOther = 0;
    EXPECT_EQ(model.applied().afterDaysDocument, 0);
    EXPECT_EQ(model.applied().minSizeMBOther, 1);
}

class SettingsFoldersModelTest : public IsolatedTest {
protected:
    FakeVolume volume;
};

TEST_F(SettingsFoldersModelTest, ProjectRowsShowExistingDefaultsAndCustomRoots)
{
    const QString home = QDir::homePath();
    env.makeFolder("home/Developer");
    env.makeFolder("home/src");
    env.writeText("home/Work", "a file counts too");
    using Row = SettingsFoldersModel::ProjectRow;
    // Puts the row's type into the text, so one list comparison checks path, order and default or
    // custom together.
    auto paths = [](const QList<Row> &rows) {
        QStringList out;
        for (const Row &r : rows)
            out << (r.isDefault ? "default " : "custom ") + r.path;
        return out;
    };
    // A default location gets a row when something exists at its path, be it a folder or, as with
    // Work, a file.
    EXPECT_EQ(paths(SettingsFoldersModel::projectRows(home, {})),
              (QStringList{"default " + home + "/Developer", "default " + home + "/src", "default " + home + "/Work"}));

    // Three folders in one go come out sorted; one already listed is skipped.
    const QStringList added = SettingsFoldersModel::addProjectFolders({"/z/mono", "/a/sync/", "/m/x", "/z/mono"});
    EXPECT_EQ(added, (QStringList{"/a/sync", "/m/x", "/z/mono"}));
    // The return value is the whole stored list and not just the additions, so adding a known
    // folder gives the previous list back.
    EXPECT_EQ(SettingsFoldersModel::addProjectFolders({"/m/x"}), added);

    // The Developer folder chosen as a custom root moves from "Default" to a
    // custom row; removing it brings the default row back.
    const QStringList withDeveloper = SettingsFoldersModel::addProjectFolders({home + "/Developer/."});
    // The folder was given as "/Developer/." and is stored in its clean form. Left as typed, it
    // would not match the default location, and the folder would be listed twice.
    EXPECT_TRUE(withDeveloper.contains(home + "/Developer"));
    const QStringList rows = paths(SettingsFoldersModel::projectRows(home, withDeveloper));
    EXPECT_FALSE(rows.contains("default " + home + "/Developer"));
    EXPECT_EQ(rows.count("custom " + home + "/Developer"), 1);
    const QStringList afterRemove = SettingsFoldersModel::removeProjectFolder(home + "/Developer");
    EXPECT_EQ(afterRemove, added);
    EXPECT_TRUE(paths(SettingsFoldersModel::projectRows(home, afterRemove)).contains("default " + home + "/Developer"));
    EXPECT_EQ(ProjectSearchRoots::loadCustom(), added);
}

TEST_F(SettingsFoldersModelTest, IgnoresAreAddedRemovedAndClearedInTheServiceAndThePreferences)
{
    // The run function does nothing; the service is here for its ignore list and its change
    // signal.
    ScanService scan(volume.environment(), [](ScanRun &, const ScanInputs &) {});
    int changes = 0;
    QObject::connect(&scan, &ScanService::ignoreStoreChanged, [&changes] { ++changes; });
    EXPECT_EQ(SettingsFoldersModel::ignoredHeader(int(scan.ignoreStore().paths.size())), "Ignored paths (0)");

    SettingsFoldersModel::addIgnoredPaths(scan, {"/data/big/", "/data/other", "/data/big"});
    // Both spellings of /data/big end up as one entry. The saved list is compared as well, because
    // a change has to reach the service and the preferences together.
    EXPECT_EQ(scan.ignoreStore().paths, (QStringList{"/data/big", "/data/other"}));
    EXPECT_EQ(IgnoreStore::load().paths, scan.ignoreStore().paths);

    SettingsFoldersModel::removeIgnoredPath(scan, "/data/big/");
    EXPECT_EQ(scan.ignoreStore().paths, QStringList{"/data/other"});
    EXPECT_EQ(IgnoreStore::load().paths, QStringList{"/data/other"});

    // The counter restarts so that the checks below see just two operations: removing an unlisted
    // path gives no signal, and clearing the list gives one.
    changes = 0;
    SettingsFoldersModel::removeIgnoredPath(scan, "/not/listed");
    EXPECT_EQ(changes, 0);

    SettingsFoldersModel::clearIgnoredPaths(scan);
    EXPECT_TRUE(scan.ignoreStore().paths.isEmpty());
    EXPECT_EQ(changes, 1);
    // The preference holds an empty list, not nothing.
    ASSERT_TRUE(Preferences::contains("sweepstead.ignoredPaths"));
    EXPECT_TRUE(IgnoreStore::load().paths.isEmpty());
}

TEST_F(SettingsFoldersModelTest, ResetForgetsRefusalsAndRemovesTheKey)
{
    // Decisions are held in static state that an earlier test may have filled.
    FolderAccess::forgetForTesting();
    // Nothing remembered: the key stays absent.
    SettingsFoldersModel::resetFolderAccessDecisions();
    EXPECT_FALSE(Preferences::contains("FolderAccess.decisions"));

    env.makeFolder("home/Documents");
    FolderAccess::record(QDir::homePath() + "/Documents", false, true);
    ASSERT_TRUE(Preferences::contains("FolderAccess.decisions"));
    int probes = 0;
    // Replaces the folder listing with a function that counts its calls and reports success.
    FolderAccess::setListerForTesting([&probes](const QString &) { return ++probes, true; });
    SettingsFoldersModel::resetFolderAccessDecisions();
    EXPECT_FALSE(Preferences::contains("FolderAccess.decisions"));
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 0);
    // A remembered refusal would answer no without calling the lister. A yes with exactly one
    // probe shows that the reset cleared the memory as well as the saved key.
    EXPECT_TRUE(FolderAccess::canRead(QDir::homePath() + "/Documents")); // asked again
    EXPECT_EQ(probes, 1);
    // The lister captures the local probes by reference, so it has to be removed before the test
    // returns.
    FolderAccess::setListerForTesting(nullptr);
    FolderAccess::forgetForTesting();
}

TEST(SettingsAboutModelTest, VersionTextAndAddresses)
{
    struct Case {
        std::optional<QString> version, build;
        QString text;
    };
    const Case cases[] = {
        {"1.4.2", "142", "1.4.2 (142)"},
        {std::nullopt, std::nullopt, "— (—)"},
        {"2.0", std::nullopt, "2.0 (—)"},
    };
    for (const Case &c : cases) {
        // The constants take build first and version second, the reverse of the fields in Case.
        // Swapped arguments would still compile, as both are optional strings.
        AppInfo::setConstantsForTesting(AppInfo::Constants{c.build, c.version, std::nullopt});
        EXPECT_EQ(SettingsAboutModel::versionText(), c.text);
    }
    // Drops the override first, so the addresses below are not read under the last case's
    // constants.
    AppInfo::setConstantsForTesting(std::nullopt);

    const QUrl site = AppInfo::siteAddress();
    // The expected text is put together from AppInfo's own value, so a changed address needs no
    // edit here. The paths /faq and /terms are fixed.
    EXPECT_EQ(SettingsAboutModel::websiteLabel(), "Website — " + site.host());
    EXPECT_EQ(SettingsAboutModel::websiteURL(), site);
    EXPECT_EQ(SettingsAboutModel::faqURL().path(), "/faq");
    EXPECT_EQ(SettingsAboutModel::termsURL().path(), "/terms");
    EXPECT_EQ(SettingsAboutModel::faqURL().host(), site.host());
    EXPECT_EQ(SettingsAboutModel::mailURL().toString(), "mailto:" + AppInfo::supportAddress());
    EXPECT_EQ(SettingsAboutModel::emailLabel(), "Email " + AppInfo::supportAddress());
}
