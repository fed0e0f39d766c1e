#include "scan/FullScanRun.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "scan/ResultOrderings.h"

void FullScanRun::setPhase(const QString &phase)
{
    apply([phase](ScanService &s) { s.setPhase(phase); });
}

void FullScanRun::setProgress(const ScanProgress &progress)
{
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
        if (!reader)
            reader = [](const QString &) { return std::optional<AndroidVirtualDeviceInfo>(); };
        m_avdStatus = reader;
    }
    return *m_avdStatus;
}
