#include "platform/LinkTarget.h"

#include "platform/NativeName.h"

#include <QFile>
#include <unistd.h>

std::optional<QString> readLinkTarget(const QString &path)
{
    const QByteArray native = NativeName::bytes(path);
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(native.constData(), buffer.data(), size_t(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return std::nullopt;
    return NativeName::text(buffer.left(length));
}
