/*
 * Checks a report's export from the command to the file: the snapshot is taken when the command
 * arrives, the dialog's answer comes later, and only then is the file written and a status message
 * sent. The fixture holds each step still with a fake clock, held delayed calls and a provider
 * that keeps its completions until a test answers. Between command and answer the tests change the
 * findings, the destination or the controller's lifetime, then look at the exports folder and the
 * recorded messages. The last test drives the Qt dialog behind the application's own provider.
 */
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "scan/ReportSnapshot.h"
#include "scan/ScanService.h"
#include "support/TestEnvironment.h"
#include "views/shared/ReportExportController.h"
#include "views/window/StatusTimes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimeZone>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Answers the save dialog when the test says so.
struct FakeSaveLocationProvider : SaveLocationProvider {
    QList<Request> requests;
    QList<Completion> pending;
    void chooseSaveLocation(QWidget *, const Request &request, Completion done) override
    {
        requests.append(request);
        pending.append(std::move(done));
    }
    // Answers the oldest open request. One must be pending, since takeFirst() may not be called on
    // an empty list. The completion leaves the list before it runs.
    void answer(const std::optional<QString> &path) { pending.takeFirst()(path); }
};

ScanServiceEnvironment quietEnvironment()
{
    ScanServiceEnvironment env;
    // Fixed figures keep the report independent of the disk the test runs on.
    env.currentVolumeStats = [] {
        VolumeStats stats = VolumeStats::empty();
        stats.volumeName = QStringLiteral("Disk");
        stats.totalCapacity = 1'000'000;
        stats.availableImportant = 250'000;
        return stats;
    };
    env.recordScanStarted = [] {};
    env.clearSimulatorAvailability = [] {};
    return env;
}

Finding finding(const QString &path, qint64 size)
{
    // The id is random, so the tests build the expected file from a snapshot of the same service
    // and do not spell it out.
    return Finding::make(QUuid::createUuid(), path, size, "rule", "caches", Safety::safeRegenerable, "why",
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
}

// A file that cannot be opened gives a marker, so it is not mistaken for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ReportExportControllerTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // The service and the controller are members and already built when this runs, so only
        // what they do from here on meets the fake clock and the held calls.
        Clock::setCurrentForTesting(&clock);
        DelayedCalls::setSharedForTesting(&delayed);
        service.setFindings({finding(env.home() + "/.cache/a", 8192)});
    }
    void TearDown() override
    {
        DelayedCalls::setSharedForTesting(nullptr);
        Clock::setCurrentForTesting(nullptr);
    }
    // Hidden entries are included so that a temporary file left under a dot name would show.
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    FakeClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone::utc())};
    ManualDelayedCalls delayed;
    ScanService service{quietEnvironment(), {}};
    // Shared with the controller, so a test can still answer a request after the controller that
    // made it is gone.
    std::shared_ptr<FakeSaveLocationProvider> provider = std::make_shared<FakeSaveLocationProvider>();
    QList<std::pair<QString, double>> statuses;
    // Declared after the service, the provider and the status list, so it is built after them and
    // destroyed before them.
    ReportExportController controller{service, [this](const QString &m, double s) { statuses.append({m, s}); },
                                      provider};
    QString folder = env.makeFolder("exports");
};

// The report is the one of the moment the command arrived; the file takes
// the name chosen in the dialog, and the message stays as long as a note;
// the window's status line, not the exporter, takes it away.
TEST_F(ReportExportControllerTest, JsonExportWritesTheSnapshotUnderTheChosenName)
{
    controller.exportReport(true);
    ASSERT_EQ(provider->requests.size(), 1);
    EXPECT_EQ(provider->requests[0].suggestedName, "sweepstead-report.json");
    EXPECT_EQ(provider->requests[0].nameFilter, "JSON (*.json)");
    // Matches the controller's own snapshot because the findings and the clock have not changed
    // since the command.
    const ReportExport::Report snapshot = ReportSnapshot::make(service, clock.now());

    // From here on the state differs from that of the command: a snapshot taken only at the answer
    // would have no findings and a time one minute later.
    service.setFindings({});
    clock.advanceMs(60'000);
    // A file already stands under the chosen name, and the comparison below requires that nothing
    // of its text remains.
    env.writeText("exports/renamed.json", "an older export that is much longer than anything written now, x");
    provider->answer(folder + "/renamed.json");

    EXPECT_EQ(contents(folder + "/renamed.json"), ReportExport::json(snapshot).toUtf8());
    // The JSON writes each slash as \/, so the home path is escaped the same way before it is
    // searched for.
    EXPECT_TRUE(QString::fromUtf8(contents(folder + "/renamed.json")).contains(env.home().replace("/", "\\/")));
    EXPECT_EQ(folderEntries(), QStringList{"renamed.json"}); // nothing left beside it
    EXPECT_EQ(statuses, (QList<std::pair<QString, double>>{{"Exported renamed.json", StatusTimes::note}}));
    EXPECT_TRUE(delayed.pending().isEmpty());
}

TEST_F(ReportExportControllerTest, MarkdownExportSuggestsItsOwnNameAndFilter)
{
    controller.exportReport(false);
    ASSERT_EQ(provider->requests.size(), 1);
    EXPECT_EQ(provider->requests[0].suggestedName, "sweepstead-report.md");
    EXPECT_EQ(provider->requests[0].nameFilter, "Plain text (*.md *.txt)");
    const ReportExport::Report snapshot = ReportSnapshot::make(service, clock.now());
    provider->answer(folder + "/report.md");
    EXPECT_EQ(contents(folder + "/report.md"), ReportExport::markdown(snapshot).toUtf8());
    EXPECT_EQ(statuses, (QList<std::pair<QString, double>>{{"Exported report.md", StatusTimes::note}}));
}

TEST_F(ReportExportControllerTest, FolderAtTheDestinationLeavesTheErrorAndNoFile)
{
    // A folder already has the chosen name, so the file cannot be put there, and the folder itself
    // has to survive the attempt.
    const QString target = env.makeFolder("exports/taken.json");
    controller.exportReport(true);
    provider->answer(target);

    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(folderEntries(), QStringList{"taken.json"});
    ASSERT_EQ(statuses.size(), 1);
    // Only the start is compared, since the reason after the colon is not fixed by this test.
    EXPECT_TRUE(statuses[0].first.startsWith("Could not save “taken.json”: ")) << statuses[0].first.toStdString();
    EXPECT_EQ(statuses[0].second, StatusTimes::failure);
}

TEST_F(ReportExportControllerTest, CancelWritesAndShowsNothing)
{
    controller.exportReport(false);
    provider->answer(std::nullopt);
    EXPECT_TRUE(folderEntries().isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(delayed.pending().isEmpty());
}

// No timer of the exporter's own: an earlier export can never take a later
// message (or anyone else's) off the status line early.
TEST_F(ReportExportControllerTest, AnEarlierExportLeavesNoTimerBehind)
{
    controller.exportReport(true);
    provider->answer(folder + "/a.json");
    controller.exportReport(true);
    provider->answer(folder + "/b.json");
    EXPECT_TRUE(delayed.pending().isEmpty());
    EXPECT_EQ(statuses, (QList<std::pair<QString, double>>{{"Exported a.json", StatusTimes::note},
                                                           {"Exported b.json", StatusTimes::note}}));
}

TEST_F(ReportExportControllerTest, AnswerAfterTheControllerIsGoneDoesNothing)
{
    // A controller of the test's own, because it has to be destroyed while its request is still
    // open.
    auto shortLived = std::make_unique<ReportExportController>(
        service, [this](const QString &m, double s) { statuses.append({m, s}); }, provider);
    shortLived->exportReport(true);
    shortLived.reset();
    // The provider still holds the completion, which must notice that its controller is gone and
    // neither write nor report.
    provider->answer(folder + "/late.json");
    EXPECT_TRUE(folderEntries().isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
}

// The dialog is Qt's own, opened without blocking, with the suggested name.
TEST(DialogSaveLocationProviderTest, AnswersThePathOrNothing)
{
    TestEnvironment env;
    QWidget window;
    DialogSaveLocationProvider provider;
    const SaveLocationProvider::Request request{"Export JSON", "sweepstead-report.json", "JSON (*.json)", "json"};

    for (const bool accept : {true, false}) {
        // Two layers tell two kinds of nothing apart: the outer one is empty until the callback
        // runs, the inner one when the user cancelled.
        std::optional<std::optional<QString>> answer;
        provider.chooseSaveLocation(&window, request, [&](const std::optional<QString> &path) { answer = path; });
        auto *dialog = window.findChild<QFileDialog *>(DialogSaveLocationProvider::dialogObjectName);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"JSON (*.json)"});
        EXPECT_EQ(answer, std::nullopt); // nothing until the user answers
        // QFileDialog makes accept() protected while QDialog has it public and virtual, so the
        // call through the base reaches the same override.
        if (accept)
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as the Save button calls it
        else
            dialog->reject();
        ASSERT_TRUE(answer.has_value());
        if (accept)
            EXPECT_EQ(*answer, env.home() + "/sweepstead-report.json");
        else
            EXPECT_EQ(*answer, std::nullopt);
        // No event loop runs here, so the dialog's deferred deletion has to be delivered by hand.
        // Left alive, the first dialog could be the one findChild() returns in the second round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QFileDialog *>(), nullptr);
    }
}

} // namespace
