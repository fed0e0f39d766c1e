#pragma once
#include "model/VolumeStats.h"

// Reads the statistics of the home folder's volume.
namespace VolumeStatsReader {

// Reads the home folder's volume now; never fails. With `includeTrash` the
// Trash is measured too, on the calling thread (it can take long).
VolumeStats current(bool includeTrash);
// The allocated size of the files of every Trash of the user's; 0 when there
// is none: the home Trash, and the Trash at the top of each mounted disk
// ("$topdir/.Trash/$uid" and "$topdir/.Trash-$uid", where Sweepstead and the
// other Trash clients put an item of a disk other than the home Trash's), as
// the Trash the file manager shows holds them all. Network shares are not
// looked at.
qint64 trashSize();

} // namespace VolumeStatsReader
