#pragma once
#include "model/TrashRefusal.h"

#include <QList>
#include <QStringList>
#include <optional>

// The Trash guard's answer for one path with what to do instead. Touches the
// file system and the package database: call it on a worker.
namespace TrashRefusals {

std::optional<TrashRefusal> judge(const QString &path);
// The answers for many paths at once, in order: the guard looks at each
// folder that holds them once (TrashGuard::Batch).
QList<std::optional<TrashRefusal>> judge(const QStringList &paths);

} // namespace TrashRefusals
