#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace SimulatorRuntimeInventory {
// One simulator runtime.
struct RuntimeEntry {
    QString path;
    QString name;
    QString detail;
    qint64 size = 0;
    QDateTime mtime;
    std::optional<QString> reclaimToken; // "simctl-runtime:<identifier>" when the tool can delete it
    int deviceCount = 0;                 // simulator devices that use the runtime

    bool operator==(const RuntimeEntry &) const = default;
};
} // namespace SimulatorRuntimeInventory

// One installed Android SDK component; `path` is its identity.
struct AndroidSdkComponent {
    enum class Kind {
        platform,
        systemImage,
        buildTools,
        ndk,
        cmake,
        emulator,
        platformTools,
        cmdlineTools,
        sources,
        other,
    };

    Kind kind = Kind::other;
    QString title;
    std::optional<QString> detail;
    QString path;
    qint64 size = 0;
    bool isStub = false;

    bool operator==(const AndroidSdkComponent &) const = default;
};
