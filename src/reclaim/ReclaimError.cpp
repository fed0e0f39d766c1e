#include "reclaim/ReclaimError.h"

#include "platform/NativeName.h"

#include <cstring>

// Messages name items by their paths; a name that is not UTF-8 is shown
// with its odd bytes spelt out rather than as characters that could be
// taken for another item's.
ReclaimError::ReclaimError(QString domain, int code, QString description, int posixErrno)
    : m_domain(std::move(domain)), m_code(code), m_description(NativeName::readable(description)), m_errno(posixErrno),
      m_utf8(m_description.toUtf8())
{
}

ReclaimError ReclaimError::app(int code, const QString &description)
{
    return ReclaimError(kAppDomain, code, description);
}

ReclaimError ReclaimError::posix(int err, const QString &what)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(err));
    return ReclaimError(kPosixDomain, err, what + QStringLiteral(": ") + reason, err);
}
