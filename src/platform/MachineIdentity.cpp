#include "platform/MachineIdentity.h"

#include "platform/BoundedFile.h"
#include "platform/PathUtils.h"
#include "platform/Preferences.h"
#include "platform/SystemPaths.h"

#include <QMutex>
#include <QUuid>

namespace {
QMutex g_mutex;
std::optional<QString> g_identity;
const QString kFallbackKey = QStringLiteral("Sweepstead.machineIdentityFallback");
} // namespace

namespace MachineIdentity {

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
    return text;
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
