#include "platform/MachineIdentity.h"

#include "platform/BoundedFile.h"
#include "platform/PathUtils.h"
#include "platform/Preferences.h"
#include "platform/SystemPaths.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QUuid>

namespace {
QMutex g_mutex;
std::optional<QString> g_identity;
const QString kFallbackKey = QStringLiteral("Sweepstead.machineIdentityFallback");
// The machine id is readable by every local program, and other software keys
// its own records by it: what we store or send is only a keyed hash of it,
// which no one can turn back into the machine id or match to another
// program's records.
const QByteArray kIdentityKey = QByteArrayLiteral("Sweepstead machine identity v1 6f1d0c2e-93a4-4b57-8e0a-2d5c7b19f4a8");
} // namespace

namespace MachineIdentity {

QString hashedIdentity(const QString &machineId)
{
    const QByteArray mac
        = QMessageAuthenticationCode::hash(machineId.toUtf8(), kIdentityKey, QCryptographicHash::Sha256);
    // The first 128 bits, shown as a lower-case UUID.
    return QUuid::fromRfc4122(mac.left(16)).toString(QUuid::WithoutBraces).toLower();
}

std::optional<QString> hardwareUUID()
{
    const BoundedFile::Result file
        = BoundedFile::read(SystemPaths::location(SystemPaths::MachineIdFile), BoundedFile::kSystemTable,
                            BoundedFile::Links::follow);
    if (!file.ok())
        return std::nullopt;
    const QString text = QString::fromUtf8(file.bytes.left(4096)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return hashedIdentity(text);
}

QString fallbackID()
{
    if (const auto stored = Preferences::string(kFallbackKey); stored && !stored->isEmpty())
        return *stored;
    const QString made = QStringLiteral("fallback-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    Preferences::setString(kFallbackKey, made);
    return made;
}

QString current()
{
    QMutexLocker locker(&g_mutex);
    if (!g_identity) {
        if (auto hw = hardwareUUID())
            g_identity = *hw;
        else
            g_identity = fallbackID();
    }
    return *g_identity;
}

QString homePath() { return homeFolderPath(); }

bool matches(const QString &machineId, const QString &home)
{
    if (machineId.isEmpty() || home.isEmpty())
        return false;
    return machineId == current() && home == homePath();
}

void resetForTesting()
{
    QMutexLocker locker(&g_mutex);
    g_identity.reset();
}

} // namespace MachineIdentity
