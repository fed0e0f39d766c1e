#include "reclaim/ReclaimError.h"

#include <cstring>

ReclaimError::ReclaimError(QString domain, int code, QString description, int posixErrno)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(description)), m_errno(posixErrno),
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
