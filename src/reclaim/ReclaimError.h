#pragma once
#include <QString>
#include <exception>

// An error of a reclaim operation, as the user sees it: the domain it comes
// from (our own "Sweepstead", or "POSIX" for what the file system refused),
// a code, the text shown to the user and, for file-system errors, the errno
// that caused it (0 for our own errors).
class ReclaimError : public std::exception {
public:
    static inline const QString kAppDomain = QStringLiteral("Sweepstead");
    static inline const QString kPosixDomain = QStringLiteral("POSIX");

    // Codes of our own domain.
    enum Code {
        PhotosAccess = 40,       // Photos access missing for deleting library photos
        CannotRestore = 60,      // journal entry can no longer be restored
        NoLongerInTrash = 61,    // Put Back: the Trash copy is gone
        OriginalPathTaken = 62,  // Put Back: something is at the original path
        InUse = 70,              // an item is in use
        NothingToStage = 71,     // nothing to stage
        Protected = 72,          // the safety guard refused a path
        NoTrashOnDevice = 73,    // no usable Trash on the item's device
        CannotRecord = 74,       // a move's intent could not be written: nothing moved
    };

    ReclaimError(QString domain, int code, QString description, int posixErrno = 0);

    static ReclaimError app(int code, const QString &description);
    // A file-system error: domain "POSIX", code and errno both `err`, the
    // description naming the item and the system's reason.
    static ReclaimError posix(int err, const QString &what);

    QString domain() const { return m_domain; }
    int code() const { return m_code; }
    QString description() const { return m_description; }
    int posixErrno() const { return m_errno; }
    bool isApp(int code) const { return m_domain == kAppDomain && m_code == code; }

    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
    int m_errno = 0;
    QByteArray m_utf8;
};
