#pragma once
#include <QByteArray>
#include <QMimeType>
#include <QString>
#include <QtGlobal>
#include <optional>

class QFile;

// Reading a file that someone other than this process may have put in place:
// files a scan finds (property lists, READMEs, rule packs, tools' settings)
// and our own stored files. A named pipe, a device or a link to one must not
// block the reader, and an endless or huge file must not fill memory, so the
// file is opened without blocking, read only when it is a regular file, and
// never beyond the size stated for its kind.
namespace BoundedFile {

// The largest file read for each kind, decided here and nowhere else. Real
// files stay far below these.
struct Limit {
    qint64 bytes;
    // A larger file is read up to `bytes` (a summary needs only the start)
    // instead of being refused.
    bool prefixOnly = false;
};
inline constexpr qint64 kMiB = 1024 * 1024;
inline constexpr Limit kPropertyList{64 * kMiB};
inline constexpr Limit kReadmeStart{8192, true};
inline constexpr Limit kRulePack{16 * kMiB};
inline constexpr Limit kToolSettings{4 * kMiB}; // also a package manager's install receipt
inline constexpr Limit kPackageIndex{64 * kMiB}; // a package manager's cached catalogue of every package
inline constexpr Limit kSystemTable{4 * kMiB}; // mount table, machine id
inline constexpr Limit kProcessMaps{64 * kMiB}; // a process's memory mappings (/proc/<pid>/maps)
inline constexpr Limit kPackageFileList{64 * kMiB}; // one package's file list (dpkg's "*.list")
inline constexpr Limit kStoredCache{256 * kMiB};
inline constexpr Limit kPreferences{16 * kMiB};
inline constexpr Limit kPreviewStart{256 * 1024, true}; // the text preview of a document
inline constexpr Limit kIconImage{16 * kMiB}; // an icon or logo decoded for a row or a tile
// A user's file that a decoder reads only what it needs of (an image, a
// PDF, the first bytes of anything): no bound in practice.
inline constexpr Limit kUserFile{qint64(1) << 50};

// A link in the last component is followed only when asked for: a file a
// scan finds is read as itself, while settings are often linked elsewhere.
enum class Links { refuse, follow };

struct Result {
    enum class Status { ok, absent, notRegularFile, tooLarge, unreadable };
    Status status = Status::absent;
    QByteArray bytes; // the content when ok
    QString error;    // a sentence for people when not ok

    bool ok() const { return status == Status::ok; }
    // There is something at the path, but it could not be used.
    bool unusable() const { return status != Status::ok && status != Status::absent; }
};

Result read(const QString &path, Limit limit, Links links = Links::refuse);
// The same checks without reading: for a file another component opens
// (QSettings), so it never meets a pipe, a device or a huge file.
Result check(const QString &path, Limit limit, Links links = Links::follow);

// For a reader that takes a device (image and PDF decoders, MIME sniffing
// by content): the same checks, and the file is left open in `file` (a
// descriptor of our own, closed with it, blocking reads from then on)
// instead of being read here. False, with `file` closed, when the path holds
// no usable regular file.
bool open(QFile &file, const QString &path, Limit limit, Links links = Links::refuse);
// The same as a bare descriptor (-1 when none) for readers that take one.
int openDescriptor(const QString &path, Limit limit, Links links = Links::refuse);
// The type of a user's file by its name and its first bytes, read as above;
// by its name alone when it cannot be opened so.
QMimeType mimeType(const QString &path);

// Our own stored files (caches, preferences): a file that is there but
// unusable is treated as absent and left in place for the user to look at,
// with one line in the log per path and process.
std::optional<QByteArray> readStored(const QString &path, Limit limit);
// True when the path holds nothing or a regular file within the limit, so
// another component may open it (and create it when it is missing).
bool storedFileSafeToOpen(const QString &path, Limit limit);

} // namespace BoundedFile
