/*
 * Points GStreamer's registry variables at one file in the application's cache and creates its
 * folder. A second call changes nothing, because environment() then finds the variables set and
 * returns their values.
 */
#include "platform/MediaBackend.h"

#include "platform/AppPaths.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace MediaBackend {

QString registryFile()
{
    return AppPaths::applicationCacheFolder() + QStringLiteral("/gstreamer-1.0/registry.")
           + QSysInfo::buildCpuArchitecture() + QStringLiteral(".bin");
}

QList<std::pair<QString, QString>> environment()
{
    // GStreamer 1.x reads the first, older releases the second.
    const QString file = registryFile();
    QList<std::pair<QString, QString>> variables;
    // A variable that is set but empty counts as unset and gets our file.
    for (const char *name : {"GST_REGISTRY_1_0", "GST_REGISTRY"})
        variables.append({QString::fromLatin1(name), qEnvironmentVariableIsEmpty(name)
                                                         ? file
                                                         : NativeName::text(qgetenv(name))});
    return variables;
}

void keepFilesInOurCache()
{
    // The user's own value is written back with the same bytes, as NativeName keeps undecodable
    // ones.
    for (const auto &[name, value] : environment())
        qputenv(name.toLatin1().constData(), NativeName::bytes(value));
    QDir().mkpath(QFileInfo(registryFile()).absolutePath());
}

} // namespace MediaBackend
