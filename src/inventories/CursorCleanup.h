#pragma once
#include <QSet>
#include <QString>

// The Cursor editor's data.
namespace CursorCleanup {
// The editor's bundle identifiers; built once, safe on any thread.
const QSet<QString> &bundleIDs();
} // namespace CursorCleanup
