/*
 * Holds plain records for a discovered project and a scan's progress, with small path helpers that
 * standardise their input first.
 */
#pragma once
// TEMPORARY stand-ins until the model's project records land; removed then.
#include "model/ProjectKind.h"
#include "model/ProjectSearchRoots.h"
#include "platform/PathUtils.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <optional>

struct Project {
    QString id;
    QString name;
    QString rootPath;
    QSet<ProjectKind> kinds;
    QStringList markers;
    std::optional<QString> readmeSummary;
    std::optional<qint64> size;
    std::optional<QDateTime> lastModified;

    // Picks the most specific root containing the project, by length as written: for
    // "/home/a/work/x", "/home/a/work" beats "/home/a". On equal length the earlier root stays,
    // and none is returned when no root contains it.
    std::optional<QString> searchRoot(const QStringList &searchRoots) const
    {
        const QString path = standardizePath(rootPath);
        std::optional<QString> best;
        for (const QString &root : searchRoots) {
            if (PathMatch::isSameOrInside(path, standardizePath(root)) && (!best || root.size() > best->size()))
                best = root;
        }
        return best;
    }
};

struct ScanProgress {
    int filesVisited = 0;
    qint64 bytesSeen = 0;
    QString currentPath;
    QString phase = QStringLiteral("Idle");
};

namespace FlutterSDK {
inline bool isSDKRoot(const QString &folder) { return QFileInfo::exists(standardizePath(folder) + "/bin/flutter"); }
} // namespace FlutterSDK
