#include "inventories/ToolInventoryFiles.h"

#include "rules/FileSizer.h"

#include <QFile>
#include <QStringDecoder>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ToolInventoryFiles {

namespace {
bool statOf(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}
} // namespace

bool exists(const QString &path)
{
    struct stat st { };
    return statOf(path, st);
}

bool isFolder(const QString &path)
{
    struct stat st { };
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

std::optional<QStringList> entryNames(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<QString> readText(const QString &path)
{
    struct stat st { };
    if (!statOf(path, st) || !S_ISREG(st.st_mode) || st.st_size > kMaxTextFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was looked at: read one byte more than
    // allowed to notice.
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QStringList splitWhere(const QString &text, const std::function<bool(QChar)> &isSeparator)
{
    QStringList parts;
    QString current;
    for (const QChar c : text) {
        if (!isSeparator(c)) {
            current.append(c);
            continue;
        }
        if (!current.isEmpty())
            parts.append(current);
        current.clear();
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

QStringList splitLines(const QString &text)
{
    return splitWhere(text, [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

qint64 measuredSize(const QString &path, const CancelToken &cancel)
{
    try {
        return FileSizer::directorySize(path, true, {}, cancel).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

} // namespace ToolInventoryFiles
