#include "views/sidebar/ScanBlockPresenter.h"

#include "model/ScanProgress.h"

ScanBlockModel ScanBlockModel::make(bool isScanning, bool isPaused, const ScanProgress &progress)
{
    ScanBlockModel model;
    model.phase = progress.phase;
    // The path belongs to the running scan; a finished one leaves none behind.
    model.path = isScanning ? progress.currentPath : QString();
    model.showsControls = isScanning;
    model.pauseTitle = isPaused ? QStringLiteral("Resume") : QStringLiteral("Pause");
    return model;
}
