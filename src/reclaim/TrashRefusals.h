#pragma once
#include "model/TrashRefusal.h"

#include <QString>
#include <optional>

// The Trash guard's answer for one path with what to do instead. Touches the
// file system and the package database: call it on a worker.
namespace TrashRefusals {

std::optional<TrashRefusal> judge(const QString &path);

} // namespace TrashRefusals
