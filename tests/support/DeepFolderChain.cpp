/*
 * Builds a chain of nested folders through directory descriptors and takes it down again, and
 * makes a comb of folders by path. The constructor creates each level relative to the one just
 * opened and adds up the disk space of the files it writes. It stops at the first folder that
 * fails; the destructor goes by the fixed names, not by a count, so it can remove a shorter chain
 * too.
 */
#include "support/DeepFolderChain.h"

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <algorithm>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
const char kLink[] = "d";       // every level's subfolder
const char kFile[] = "payload"; // the file of a level that holds one
const char kTop[] = "deep-chain";
} // namespace

DeepFolderChain::DeepFolderChain(const QString &parentFolder, int levels, int files, qint64 fileBytes)
    : m_parent(parentFolder), m_top(parentFolder + QLatin1Char('/') + QLatin1String(kTop))
{
    // The step between files: 1000 levels and 4 files put them at 250, 500, 750 and 1000. The max
    // keeps the modulo below from dividing by 0 when files outnumber levels; with no files the
    // step lies beyond the last level.
    const int every = files > 0 ? std::max(1, levels / files) : levels + 1;
    const QByteArray data(fileBytes, 'x');
    int fd = ::open(QFile::encodeName(parentFolder).constData(), kFolderFlags);
    if (fd < 0 || ::mkdirat(fd, kTop, 0755) != 0)
        return;
    int level = ::openat(fd, kTop, kFolderFlags);
    ::close(fd);
    fd = level;
    for (int depth = 1; fd >= 0 && depth <= levels; ++depth) {
        if (::mkdirat(fd, kLink, 0755) != 0)
            break;
        const int next = ::openat(fd, kLink, kFolderFlags);
        ::close(fd);
        fd = next;
        if (fd >= 0 && depth % every == 0 && m_files < files) {
            const int file = ::openat(fd, kFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (file < 0)
                continue;
            if (::write(file, data.constData(), size_t(data.size())) == data.size()) {
                struct stat st;
                if (::fstat(file, &st) == 0) {
                    // st_blocks counts 512-byte units here, so this is room taken on disk, not
                    // file length.
                    m_allocated += qint64(st.st_blocks) * 512;
                    ++m_files;
                }
            }
            ::close(file);
        }
    }
    if (fd >= 0)
        ::close(fd);
}

DeepFolderChain::~DeepFolderChain()
{
    // Level by level from the top: the top loses its file, its subfolder
    // moves up beside it under a spare name, the emptied top goes and the
    // spare name becomes the top. No path ever gets longer than two names.
    const int parent = ::open(QFile::encodeName(m_parent).constData(), kFolderFlags);
    if (parent < 0)
        return;
    const char spare[] = "deep-chain-rest";
    for (;;) {
        const int top = ::openat(parent, kTop, kFolderFlags);
        if (top < 0)
            break;
        ::unlinkat(top, kFile, 0);
        // Fails at the bottom level, which has no subfolder; the loop then ends once that folder
        // is removed.
        const bool more = ::renameat(top, kLink, parent, spare) == 0;
        ::close(top);
        ::unlinkat(parent, kTop, AT_REMOVEDIR);
        if (!more || ::renameat(parent, spare, parent, kTop) != 0)
            break;
    }
    ::close(parent);
}

qint64 makeFolderComb(TestEnvironment &env, const QString &relativeTop, int levels, qint64 fileBytes)
{
    qint64 allocated = 0;
    QString level = relativeTop;
    for (int depth = 0; depth < levels; ++depth) {
        // At depth 2 the file is relativeTop/next/next/side2/file.
        allocated += allocatedBytesOf(env.makeFile(level + "/side" + QString::number(depth) + "/file", fileBytes));
        level += QStringLiteral("/next");
    }
    return allocated;
}
