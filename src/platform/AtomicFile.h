#pragma once
#include <QByteArray>
#include <QString>

// Replaces `path` with `data` atomically (write to a sibling, then rename),
// creating missing parent folders. Returns false and fills `error` on failure;
// the old file is then untouched.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
