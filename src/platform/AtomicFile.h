#pragma once
#include <QByteArray>
#include <QString>

// Replaces `path` with `data` atomically (write to a sibling, then rename),
// creating missing parent folders. A read-only file is replaced too when its
// folder lets us, and a link at the path is replaced, never written through.
// Returns false, fills `error` and logs one line on failure; the old file is
// then untouched.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
