#pragma once
// The progress a scan publishes. The record belongs to the model layer
// (model/Insight.h); until that header is part of the tree, the same record
// is declared here so the sizing code builds on its own.
#if __has_include("model/Insight.h")
#include "model/Insight.h"
#else
#include <QString>
#include <QtGlobal>

struct ScanProgress {
    int filesVisited = 0;
    qint64 bytesSeen = 0;
    QString currentPath;
    QString phase = QStringLiteral("Idle");
};
#endif
