#pragma once
#include "model/PersonalFiles.h"

#include <QString>

// One label and one symbol per kind of personal file, the same in the list,
// its rows, the detail and the thumbnails.
namespace UnusedKinds {

QString label(UnusedFileKind kind);
QString symbol(UnusedFileKind kind);

} // namespace UnusedKinds
