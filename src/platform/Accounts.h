#pragma once
#include <QString>
#include <sys/types.h>

// The user accounts of this system, as the password database names them.
namespace Accounts {

// The account name of `uid`; "another account" when it has none.
QString name(uid_t uid);

} // namespace Accounts
