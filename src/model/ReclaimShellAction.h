#pragma once
#include <QString>
#include <QStringList>

// An official command offered to reclaim a finding: run as an argument list,
// never through a shell string.
struct ReclaimShellAction {
    QString label;
    QString executable;
    QStringList arguments;

    bool operator==(const ReclaimShellAction &) const = default;
};

size_t qHash(const ReclaimShellAction &action, size_t seed = 0);
