#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>

// An official command offered to reclaim a finding: run as an argument list,
// never through a shell string.
struct ReclaimShellAction {
    QString label;
    QString executable;
    QStringList arguments;

    bool operator==(const ReclaimShellAction &) const = default;

    // Keys "label", "executable", "arguments", all required when reading;
    // `fromJson` throws JsonDecodeError on a missing or mistyped one.
    QJsonObject toJson() const;
    static ReclaimShellAction fromJson(const QJsonObject &object);
};

size_t qHash(const ReclaimShellAction &action, size_t seed = 0);
