#pragma once
#include <QString>
#include <optional>

// Which machine and home folder a cache was written for.
namespace MachineIdentity {
// The identity of this machine, worked out once per process: the hardware
// UUID when there is one, else the stored fallback.
QString current();
// False when either argument is empty; otherwise both must equal this
// machine's identity and the current home folder exactly.
bool matches(const QString &machineId, const QString &homePath);
// A keyed HMAC-SHA256 of /etc/machine-id (through SystemPaths, trimmed),
// shown as a lower-case UUID; none when the file is missing or blank. The
// machine id itself never leaves this function.
std::optional<QString> hardwareUUID();
// The lower-case UUID text made of a machine id.
QString hashedIdentity(const QString &machineId);
// The preference "Sweepstead.machineIdentityFallback", created as
// "fallback-" + a new lower-case UUID when missing or empty.
QString fallbackID();
// The home path the caches record and compare.
QString homePath();
void resetForTesting();
} // namespace MachineIdentity
