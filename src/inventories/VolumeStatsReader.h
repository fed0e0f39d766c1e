#pragma once
#include "model/VolumeStats.h"

// Reads the statistics of the home folder's volume.
namespace VolumeStatsReader {

// Reads the home folder's volume now; never fails. With `includeTrash` the
// Trash is measured too, on the calling thread (it can take long).
VolumeStats current(bool includeTrash);
// The allocated size of the Trash's files; 0 when there is none.
qint64 trashSize();

} // namespace VolumeStatsReader
