/*
 * Keeps a scan's phase timings and its list of findings on the worker, and sends what the window
 * shows to the service through `apply`. The phase and whole-progress setters go through
 * `notePhase` before they publish, while `publishProgress` and the two forwarders leave the timing
 * alone. Closures sent to the service capture their values by copy, because the worker goes on
 * changing its own state.
 */
#include "scan/FullScanRun.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "scan/ResultOrderings.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(scanPhases, "sweepstead.scan.phases", QtWarningMsg)

FullScanRun::~FullScanRun() { notePhase(QString()); }

void FullScanRun::notePhase(const QString &phase)
{
    // Repeating a phase keeps its start time, and a run that never entered one logs nothing at
    // destruction. Entering A at 40 ms and B at 100 ms logs A as "from 40 ms took 60 ms"; the
    // empty phase also logs the total.
    if (phase == m_phase)
        return;
    const qint64 now = m_clock.elapsed();
    if (!m_phase.isEmpty())
        qCInfo(scanPhases, "phase \"%s\" from %lld ms took %lld ms", qUtf8Printable(m_phase),
               static_cast<long long>(m_phaseStartMs), static_cast<long long>(now - m_phaseStartMs));
    if (phase.isEmpty())
        qCInfo(scanPhases, "scan took %lld ms", static_cast<long long>(now));
    m_phase = phase;
    m_phaseStartMs = now;
}

void FullScanRun::setPhase(const QString &phase)
{
    notePhase(phase);
    apply([phase](ScanService &s) { s.setPhase(phase); });
}

void FullScanRun::setProgress(const ScanProgress &progress)
{
    if (!progress.phase.isEmpty())
        notePhase(progress.phase);
    apply([progress](ScanService &s) { s.setProgress(progress); });
}

void FullScanRun::publishProgress(const ScanProgress &progress, bool force)
{
    apply([progress, force](ScanService &s) { s.publishProgress(progress, force); });
}

StepProgress FullScanRun::measuringProgress(const QString &phase)
{
    return [this, phase](const ScanProgress &step) {
        ScanProgress progress = step;
        progress.phase = phase;
        publishProgress(progress);
    };
}

StepProgress FullScanRun::countedProgress()
{
    return [this](const ScanProgress &step) {
        // The shown phase is read inside the change, on the GUI thread, since reports may come
        // from several threads.
        apply([step](ScanService &s) {
            ScanProgress progress = step;
            progress.phase = s.progress().phase; // "Paused" stays
            s.publishProgress(progress, true);
        });
    };
}

IgnoreStore FullScanRun::currentIgnoreStore()
{
    return readOnGui<IgnoreStore>([](ScanService &s) { return s.ignoreStore(); });
}

ScanProgress FullScanRun::runningProgress(const QString &path, const QString &phase) const
{
    qint64 bytes = 0;
    for (const Finding &finding : findings)
        bytes += finding.size;
    ScanProgress progress;
    progress.filesVisited = int(findings.size());
    progress.bytesSeen = bytes;
    progress.currentPath = path;
    progress.phase = phase;
    return progress;
}

bool FullScanRun::appendIfNew(const Finding &finding)
{
    // Only the key is standardized; the finding keeps its path as given, and the first finding for
    // a path wins.
    const QString path = standardizePath(finding.path);
    if (seenPaths.contains(path))
        return false;
    seenPaths.insert(path);
    findings.append(finding);
    return true;
}

void FullScanRun::publishLiveFindings()
{
    QList<Finding> sorted = findings;
    ResultOrderings::sortFindingsBySize(sorted);
    apply([sorted](ScanService &s) { s.publishLiveFindings(sorted, false); });
}

const AvdStatusReader &FullScanRun::avdStatus()
{
    if (!m_avdStatus) {
        AvdStatusReader reader;
        if (services.beginAvdStatus)
            reader = services.beginAvdStatus(cancel());
        // An empty reader is replaced and stored too, so later calls do not begin again.
        if (!reader)
            reader = [](const QString &) { return std::optional<AndroidVirtualDeviceInfo>(); };
        m_avdStatus = reader;
    }
    return *m_avdStatus;
}

qint64 FullScanRun::folderSize(const QString &path, const StepProgress &progress)
{
    // A measured size of 0 counts as known; `progress` is then never called.
    if (const std::optional<qint64> known = measuredFolders.size(path))
        return *known;
    return services.directorySize(path, progress, cancel());
}
