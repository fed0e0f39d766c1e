#pragma once
#include <QString>

// Opens a file with a named application, else with its default one.
namespace FileOpener {
// True when the file was handed to an application. `applicationId` is a
// desktop id; an unknown one falls back to the default application.
bool open(const QString &path, const QString &applicationId);
} // namespace FileOpener
