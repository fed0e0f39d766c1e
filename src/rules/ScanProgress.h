#pragma once
#include <QString>
#include <QtGlobal>

// The progress a scan publishes: how many files were seen, how many bytes they
// hold, where the scan is and what it is doing.
struct ScanProgress {
    qint64 filesVisited = 0;
    qint64 bytesSeen = 0;
    QString currentPath;
    QString phase;
};
