/*
 * Exercises the settings window through its widgets, mostly found by object name, against a scan
 * service whose runs do nothing. Tests change or click the controls and compare what the widgets
 * show with the service and the stored preferences. Slider and stepper edits wait for an apply
 * button and are lost when their pane is shown again, whereas the show-all switch and the folder
 * lists are written at once. A fake path chooser answers the add buttons, so its answer has to be
 * set before the click.
 */
#include "design/QBPanel.h"
#include "model/ProjectSearchRoots.h"
#include "scan/ScanService.h"
#include "scan/ScanServiceTestSupport.h"
#include "support/TestEnvironment.h"
#include "views/dialogs/support/SupportContactView.h"
#include "views/settings/SettingsAboutPane.h"
#include "views/settings/SettingsFoldersPane.h"
#include "views/settings/SettingsPersonalFilesPane.h"
#include "views/settings/SettingsScanPane.h"
#include "views/settings/SettingsView.h"
#include "views/shared/FakePathChooser.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
// Flushes pending deletions first: a row passed to deleteLater stays a child until its event runs,
// and findChildren would still return it. Checks that look for a vanished label right after a call
// to this function profit from the same flush.
QStringList rowPaths(QWidget *root, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList paths;
    for (QWidget *row : root->findChildren<QWidget *>(name))
        paths << row->property("path").toString();
    return paths;
}
} // namespace

// volume stands before scan because scan's initializer calls volume.environment(), and members are
// built in declaration order. TearDown withdraws the shared chooser pointer while chooser is still
// alive.
class SettingsViewTest : public IsolatedTest {
protected:
    void SetUp() override { PathChooser::setSharedForTesting(&chooser); }
    void TearDown() override { PathChooser::setSharedForTesting(nullptr); }
    FakeVolume volume;
    ScanService scan{volume.environment(), [](ScanRun &, const ScanInputs &) {}};
    FakePathChooser chooser;
};

TEST_F(SettingsViewTest, FourTabsInOrderAtAFixedSize)
{
    SettingsView view(scan);
    view.show();
    ASSERT_EQ(view.count(), 4);
    EXPECT_EQ(view.tabText(0), "Scan");
    EXPECT_EQ(view.tabText(1), "Personal files");
    EXPECT_EQ(view.tabText(2), "Folders");
    EXPECT_EQ(view.tabText(3), "About");
    EXPECT_EQ(view.currentIndex(), 0);
    // The size is compared after each switch, so a page that asks for more room can't stretch the
    // window unnoticed.
    for (int i = 0; i < 4; ++i) {
        view.setCurrentIndex(i);
        EXPECT_EQ(view.size(), QSize(560, 520)) << i;
        EXPECT_FALSE(view.tabIcon(i).isNull());
    }
}

TEST_F(SettingsViewTest, TheScanPaneAppliesOnlyOnItsButtonAndReloadsWhenShown)
{
    SettingsView view(scan);
    view.show();
    auto *slider = view.findChild<QSlider *>("thresholdSlider");
    auto *value = view.findChild<QLabel *>("thresholdValue");
    EXPECT_EQ(value->text(), "100 MB");
    // QSlider holds whole numbers, so one unit is a tenth of a megabyte. 1234 is rounded to tens
    // of megabytes for the label, and applying moves the handle to 1200 to match.
    slider->setValue(1234); // 123.4 MB
    EXPECT_EQ(value->text(), "120 MB");
    EXPECT_EQ(scan.largeThreshold(), 104857600);
    view.findChild<QPushButton *>("applyThreshold")->click();
    // 120 × 1048576 bytes; until the click the service kept 100 × 1048576.
    EXPECT_EQ(scan.largeThreshold(), 125829120);
    EXPECT_EQ(slider->value(), 1200);

    // An unapplied position is replaced by the service's value on the next show.
    slider->setValue(5000);
    // 5000 would be 500 MB. Switching away and back hides and shows the pane, and that showing
    // triggers the reload.
    view.setCurrentIndex(1);
    view.setCurrentIndex(0);
    EXPECT_EQ(slider->value(), 1200);
    EXPECT_EQ(value->text(), "120 MB");
}

TEST_F(SettingsViewTest, TheSwitchWritesAtOnceWhileSteppersWaitForApply)
{
    SettingsView view(scan);
    view.show();
    view.setCurrentIndex(1);
    auto *age = view.findChild<QSpinBox *>("age_document");
    auto *videoSize = view.findChild<QSpinBox *>("minSize_video");
    ASSERT_TRUE(age && videoSize);
    EXPECT_EQ(age->value(), 180);
    // The age moves by its step of 30 days, from 180 to 210, and the video size below by 5 MB,
    // from 20 to 25.
    age->stepUp();
    EXPECT_EQ(age->value(), 210);
    videoSize->stepUp();
    EXPECT_EQ(videoSize->value(), 25);
    // The spin box cuts the value to its own maximum at once, before anything is applied.
    age->setValue(4000);
    EXPECT_EQ(age->value(), 3650);

    // The age box now holds an unapplied 3650. If the switch wrote the whole pane, that number
    // would reach the service, which has to stay at 180.
    view.findChild<QCheckBox *>("showAllFiles")->setChecked(true);
    EXPECT_TRUE(scan.unusedPreferences().showAllFiles);
    EXPECT_EQ(scan.unusedPreferences().afterDaysDocument, 180) << "only the switch is written";
    EXPECT_TRUE(UnusedFilePreferences::load().showAllFiles);

    // The edits go when the pane is shown again.
    view.setCurrentIndex(0);
    view.setCurrentIndex(1);
    EXPECT_EQ(age->value(), 180);
    EXPECT_EQ(videoSize->value(), 20);

    // Applying the steppers has to keep the switch that was written earlier, so both are checked
    // afterwards, in the service and, for the size, in the preferences.
    videoSize->setValue(30);
    view.findChild<QPushButton *>("applyUnusedThresholds")->click();
    EXPECT_EQ(scan.unusedPreferences().minSizeMBVideo, 30);
    EXPECT_TRUE(scan.unusedPreferences().showAllFiles);
    EXPECT_EQ(UnusedFilePreferences::load().minSizeMBVideo, 30);
}

TEST_F(SettingsViewTest, TheFoldersPaneAddsThroughTheChooserAndFollowsTheIgnoreList)
{
    // The folder has to exist before the pane lists its rows, as a default location with nothing
    // on disk gets none.
    env.makeFolder("home/Developer");
    SettingsView view(scan);
    view.show();
    view.setCurrentIndex(2);
    SettingsFoldersPane *pane = view.foldersPane();
    const QString developer = QDir::homePath() + "/Developer";
    EXPECT_EQ(rowPaths(pane, "defaultProjectRow"), QStringList{developer});
    EXPECT_NE(pane->findChild<QLabel *>("noCustomFolders"), nullptr);
    EXPECT_NE(pane->findChild<QLabel *>("noIgnoredPaths"), nullptr);
    // Null means that the button is not in the widget tree at all; a hidden one would still be
    // found.
    EXPECT_EQ(pane->findChild<QPushButton *>("clearIgnoredPaths"), nullptr);

    chooser.answer = QStringList{"/z/mono", developer, "/a/sync"};
    pane->findChild<QPushButton *>("addProjectFolder")->click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(chooser.requests.first().folders);
    EXPECT_FALSE(chooser.requests.first().files);
    // The rows are sorted by path, and the expected order relies on the isolated home falling
    // between /a/sync and /z/mono. The chosen Developer folder has also moved here from the
    // default rows.
    EXPECT_EQ(rowPaths(pane, "customProjectRow"), (QStringList{"/a/sync", developer, "/z/mono"}));
    EXPECT_TRUE(rowPaths(pane, "defaultProjectRow").isEmpty());
    EXPECT_EQ(pane->findChild<QLabel *>("noCustomFolders"), nullptr);

    chooser.answer.reset(); // cancelled
    pane->findChild<QPushButton *>("addProjectFolder")->click();
    // Cancelling leaves the three folders stored by the first click; an empty optional is not
    // treated as an empty choice that replaces them.
    EXPECT_EQ(ProjectSearchRoots::loadCustom().size(), 3);

    chooser.answer = QStringList{"/data/big", "/data/file.iso"};
    pane->findChild<QPushButton *>("addIgnoredPath")->click();
    EXPECT_TRUE(chooser.requests.last().files && chooser.requests.last().folders);
    EXPECT_EQ(rowPaths(pane, "ignoredPathRow"), (QStringList{"/data/big", "/data/file.iso"}));
    EXPECT_EQ(pane->findChild<QBPanel *>("ignoredPathsSection")->titleLabel()->text(), "Ignored paths (2)");

    // An ignore made elsewhere shows at once.
    scan.ignore("/elsewhere");
    // The call went straight to the service, past the pane and with no tab switch, so the third
    // row shows that the pane follows the service's own changes.
    EXPECT_EQ(rowPaths(pane, "ignoredPathRow").size(), 3);
    pane->findChild<QPushButton *>("clearIgnoredPaths")->click();
    EXPECT_TRUE(rowPaths(pane, "ignoredPathRow").isEmpty());
    EXPECT_NE(pane->findChild<QLabel *>("noIgnoredPaths"), nullptr);

    // The button sits in the folders pane but the signal belongs to the outer view, so the request
    // has to be passed up.
    QSignalSpy help(&view, &SettingsView::fullDiskAccessHelpRequested);
    pane->findChild<QPushButton *>("fullDiskAccessHelp")->click();
    EXPECT_EQ(help.size(), 1);
}

TEST_F(SettingsViewTest, ContactSupportOpensAFreshForm)
{
    SettingsView view(scan);
    view.show();
    view.setCurrentIndex(3);
    auto *about = view.findChild<SettingsAboutPane *>();
    about->findChild<QPushButton *>("contactSupport")->click();
    SupportContactView *form = about->supportForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    form->reject();
    // The closed form is deleted through the event queue, so this flush has to come before the
    // check that supportForm() is null. The next click then has to create a new form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(about->supportForm(), nullptr);
    about->findChild<QPushButton *>("contactSupport")->click();
    ASSERT_NE(about->supportForm(), nullptr);
    EXPECT_TRUE(about->supportForm()->model().subject.isEmpty());
    about->supportForm()->reject();
}
