#pragma once
#include "model/EnumText.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One removable thing inside an emulated device: an app installed in it,
// removed with the platform's uninstall command, or a file or folder the
// emulator keeps on the host, moved to the Trash.
struct EmulatorReclaimItem {
    enum class Kind { app, hostArtifact, wipeUserData };

    // The tool command that uninstalls an app.
    struct Uninstall {
        enum class Kind { simctl, adb, hdc };
        Kind kind = Kind::simctl;
        QString udid;      // simctl: the simulator device
        QString bundleId;  // simctl
        QString serial;    // adb: the running emulator
        QString packageId; // adb, hdc

        static Uninstall simctl(const QString &udid, const QString &bundleId) { return {Kind::simctl, udid, bundleId, {}, {}}; }
        static Uninstall adb(const QString &serial, const QString &packageId) { return {Kind::adb, {}, {}, serial, packageId}; }
        static Uninstall hdc(const QString &packageId) { return {Kind::hdc, {}, {}, {}, packageId}; }
        bool operator==(const Uninstall &) const = default;
    };

    QString id;
    QString title;
    QString detail;
    qint64 size = 0;
    Kind kind = Kind::app;
    bool isSystem = false;
    QStringList trashPaths;
    std::optional<Uninstall> uninstall;

    bool operator==(const EmulatorReclaimItem &) const = default;
};

template <>
struct EnumText<EmulatorReclaimItem::Kind> {
    static constexpr std::array<std::u16string_view, 3> names{u"app", u"hostArtifact", u"wipeUserData"};
};

size_t qHash(const EmulatorReclaimItem::Uninstall &uninstall, size_t seed = 0);
size_t qHash(const EmulatorReclaimItem &item, size_t seed = 0);

// What an emulated device holds that can be removed, in display order, and
// why live apps are or are not listed.
struct EmulatorContents {
    QList<EmulatorReclaimItem> items;
    std::optional<QString> statusNote;

    bool operator==(const EmulatorContents &) const = default;
};
