#pragma once
#include <QString>

struct ScanProgress;

// The plain scan block at the top of the sidebar: the phase and the path
// being looked at, and the controls of a running scan.
struct ScanBlockModel {
    QString phase;
    QString path;
    bool showsControls = false; // Pause or Resume, and Stop
    QString pauseTitle;         // "Pause" or "Resume"

    bool operator==(const ScanBlockModel &) const = default;

    static ScanBlockModel make(bool isScanning, bool isPaused, const ScanProgress &progress);
};
