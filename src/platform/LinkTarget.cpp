/*
 * Reads links as raw text and walks a path one component at a time, so that links are resolved
 * against a chosen root instead of the system's own. The walk keeps the folder reached so far and
 * a queue of components still to visit, and readLinkTarget decides at each step whether to descend
 * or to follow.
 */
#include "platform/LinkTarget.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> readLinkTarget(const QString &path)
{
    const QByteArray native = NativeName::bytes(path);
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(native.constData(), buffer.data(), size_t(buffer.size()));
    // readlink does not report truncation: a full buffer may hold a cut target, so 4095 bytes is
    // the longest accepted.
    if (length <= 0 || length >= buffer.size())
        return std::nullopt;
    return NativeName::text(buffer.left(length));
}

std::optional<QString> resolvedInRoot(const QString &path, const QString &root)
{
    constexpr int kMostLinks = 40; // as the kernel allows
    const QString top = standardizePath(root);
    const QString start = standardizePath(path);
    if (!PathMatch::isSameOrInside(start, top))
        return std::nullopt;
    QStringList pending = start.mid(top.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = top;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString component = pending.takeFirst();
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (current != top)
                current = deletingLastPathComponent(current);
            continue;
        }
        const QString next = appendingPath(current, component);
        const std::optional<QString> target = readLinkTarget(next);
        // A missing entry also lands here; the lstat at the end rejects it.
        if (!target) {
            current = next;
            continue;
        }
        if (++links > kMostLinks)
            return std::nullopt;
        if (target->startsWith(QLatin1Char('/')))
            current = top;
        // For "bin/sh" with bin linking to "usr/bin", the queue becomes usr, bin, sh.
        pending = target->split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    struct stat st {};
    if (::lstat(NativeName::bytes(current).constData(), &st) != 0)
        return std::nullopt;
    return current;
}
