#pragma once
#include <QString>

// The progress published during a scan. Compared field by field where needed;
// deliberately no equality of its own.
struct ScanProgress {
    int filesVisited = 0;
    qint64 bytesSeen = 0;
    QString currentPath;
    QString phase = QStringLiteral("Idle");
};
