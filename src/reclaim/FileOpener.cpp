/*
 * Forwards the request to the shared DesktopShell and returns its answer unchanged.
 */
#include "reclaim/FileOpener.h"

#include "reclaim/DesktopShell.h"

namespace FileOpener {
bool open(const QString &path, const QString &applicationId)
{
    return DesktopShell::shared().openWith(path, applicationId);
}
} // namespace FileOpener
