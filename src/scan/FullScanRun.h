#pragma once
#include "platform/PathUtils.h"
#include "scan/FullScanPipeline.h"
#include "scan/ScanPhases.h"
#include "scan/ScanRun.h"

#include <QElapsedTimer>
#include <QSet>
#include <chrono>
#include <future>
#include <memory>

// The working state of one full scan and its bridge to the service. Lives on
// the scan's worker thread for the length of one run and is never shared
// with another run. Every write to the service goes through the run, so it
// lands on the GUI thread and only while this scan is the current one.
class FullScanRun {
public:
    FullScanRun(ScanRun &run, const ScanInputs &inputs, const ScanPipelineServices &services)
        : inputs(inputs), services(services), m_run(run)
    {
        m_clock.start();
    }
    // Logs the last phase's time (see `notePhase`).
    ~FullScanRun();

    const CancelToken &cancel() const { return m_run.cancelToken(); }
    // The checkpoint between steps: holds while paused, throws once stopped.
    void checkpoint() { m_run.waitIfPaused(); }
    void throwIfCancelled() const { m_run.throwIfCancelled(); }

    void apply(std::function<void(ScanService &)> change) { m_run.apply(std::move(change)); }
    // Assigns only the phase text; the other progress fields keep their values.
    void setPhase(const QString &phase);
    void setPhase(ScanPhases::Phase phase) { setPhase(ScanPhases::text(phase)); }
    // Replaces the whole progress record, bypassing the rate limit.
    void setProgress(const ScanProgress &progress);
    // Records that the scan entered `phase` (each setter does): the time the
    // phase before took is logged under "sweepstead.scan.phases" (info, off
    // unless the logging rules turn it on), which the scan benchmark reads.
    void notePhase(const QString &phase);
    // Through the service's 0.15 s limit unless forced.
    void publishProgress(const ScanProgress &progress, bool force = false);
    // A forwarder for the progress of a measurement: each report, under the
    // given phase text.
    StepProgress measuringProgress(const QString &phase);
    // A forwarder for reports that the reporter throttles itself (the volume
    // map's counts): each is shown, under the phase text shown then.
    StepProgress countedProgress();

    // Reads the service on the GUI thread and waits for the answer; throws
    // CancelledError when the scan is stopped or superseded meanwhile.
    template <typename T>
    T readOnGui(std::function<T(ScanService &)> read);
    IgnoreStore currentIgnoreStore();

    // ---- findings of the run ----
    // (number of findings so far, their total size, path, phase).
    ScanProgress runningProgress(const QString &path, const QString &phase) const;
    bool hasSeen(const QString &path) const { return seenPaths.contains(standardizePath(path)); }
    // Adds the finding unless its path was seen; true when it was added.
    bool appendIfNew(const Finding &finding);
    // Hands a copy of the findings, largest first, to the live publishing.
    void publishLiveFindings();

    // A folder's size (packages not entered): the volume walk's when it
    // measured the folder, else measured now.
    qint64 folderSize(const QString &path, const StepProgress &progress = {});

    // The Android tool's answers, read once per scan on first use.
    const AvdStatusReader &avdStatus();

    const ScanInputs &inputs;
    const ScanPipelineServices &services;

    VolumeStats volumeStats;
    SpaceMapReport spaceMap;
    MeasuredFolders measuredFolders;
    QStringList readableHomeFolders;
    QList<RulePackFile> packs;
    QString homePath;
    QList<Project> projects;
    // Folders no marker makes a project whose version files pin (ProjectDiscovery::Result).
    QList<Project> versionFileFolders;
    ToolInventoryReport toolInventory;
    QList<Finding> findings;
    QSet<QString> seenPaths;
    QList<InstalledItem> installedItems;
    QList<UnusedFile> unusedFiles;
    bool photosAccess = false;
    QList<SimilarPhotoGroup> similarPhotoGroups;
    QStringList previouslyDenied; // the last scan's folders it could not open

private:
    ScanRun &m_run;
    std::optional<AvdStatusReader> m_avdStatus;
    QElapsedTimer m_clock;
    QString m_phase;
    qint64 m_phaseStartMs = 0;
};

template <typename T>
T FullScanRun::readOnGui(std::function<T(ScanService &)> read)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    // When the call is dropped (the scan is no longer current, the service is
    // gone) the promise goes with it and the wait below ends at once.
    m_run.apply([promise, read = std::move(read)](ScanService &service) { promise->set_value(read(service)); });
    promise.reset();
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        m_run.throwIfCancelled();
    try {
        return answer.get();
    } catch (const std::future_error &) {
        throw CancelledError();
    }
}
