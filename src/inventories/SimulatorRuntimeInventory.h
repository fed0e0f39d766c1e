#pragma once
#include "model/EmulatorRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The simulator runtimes that occupy a folder on disk: what the simulator
// tool reports about runtime disk images, runtimes and devices, joined with
// the folder's own entries. Runs the tool and measures folders: call it off
// the GUI thread. Without the tool (always on Linux) only the folder's
// entries are listed.
namespace SimulatorRuntimeInventory {

// How long one run of the simulator tool may take.
inline constexpr int kXcrunTimeoutMs = 60'000;

// One runtime disk image as the tool reports it.
struct DiskImage {
    QString uuid;
    QString title;
    std::optional<QString> build;
    std::optional<QString> runtimeIdentifier;
    std::optional<QString> mountPath;
    std::optional<QString> imagePath;
    std::optional<QString> bundlePath;
    std::optional<qint64> sizeBytes;
    std::optional<QDateTime> lastUsed;
    bool deletable = true;
    bool operator==(const DiskImage &) const = default;
};

// One runtime of the runtime listing.
struct ListedRuntime {
    QString name;
    QString identifier;
    QString build;
    bool operator==(const ListedRuntime &) const = default;
};

// The runtime rows of `folder`, largest first. `toolFailed` is set when the
// tool could not be started or ran past its time-out (each run may take
// `timeoutMs`).
QList<RuntimeEntry> entries(const QString &folder, bool *toolFailed = nullptr, int timeoutMs = kXcrunTimeoutMs);

// The tool's standard output (its status not looked at); empty when it
// cannot be started or runs too long, and then `failed` is set.
QByteArray runXcrun(const QStringList &arguments, bool *failed = nullptr, int timeoutMs = kXcrunTimeoutMs);

// Parsed command output; none for empty output or anything but JSON.
std::optional<QJsonDocument> jsonDocument(const QByteArray &output);
QHash<QString, int> deviceCounts(const std::optional<QJsonDocument> &document);
QList<ListedRuntime> listedRuntimes(const std::optional<QJsonDocument> &document);
// The disk images in the order the document lists them.
QList<DiskImage> parseRuntimeImages(const std::optional<QJsonDocument> &document, const QByteArray &source);

std::optional<QDateTime> parseDate(const QString &text);
QString platformName(const QString &platformIdentifier);
QString detailText(int deviceCount, const std::optional<QDateTime> &lastUsed);
std::optional<QString> buildSuffix(const QString &folderName);
std::optional<QString> profileRuntimeName(const QString &volumePath);

// The keys of the document's top-level object in the order they are
// written; empty when it is no object.
QStringList topLevelKeyOrder(const QByteArray &json);

} // namespace SimulatorRuntimeInventory
