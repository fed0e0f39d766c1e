#pragma once
#include "model/VolumeStats.h"

// Reads the statistics of the home folder's volume.
namespace VolumeStatsReader {

// Reads the home folder's volume now; never fails. With `includeTrash` the
// Trash is measured too, on the calling thread (it can take long).
VolumeStats current(bool includeTrash);
// The allocated size of the Trash's files; 0 when there is none. Besides the
// home Trash, a Trash at the top of the home folder's disk counts
// ("$topdir/.Trash/$uid" and "$topdir/.Trash-$uid", where other Trash
// clients put that disk's items when the home Trash lies on another one).
qint64 trashSize();

} // namespace VolumeStatsReader
