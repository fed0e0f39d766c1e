#pragma once
#include <QString>

// Where the scan stands: running (or paused), or how the last one ended
// (finished is "Done"); idle before the first scan of the session.
enum class ScanState { idle, scanning, paused, stopped, failed, finished };

// The progress published during a scan. Compared field by field where needed;
// deliberately no equality of its own.
struct ScanProgress {
    int filesVisited = 0;
    qint64 bytesSeen = 0;
    QString currentPath;
    QString phase = QStringLiteral("Idle");
};
