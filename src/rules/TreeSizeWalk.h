#pragma once
#include "platform/Cancel.h"
#include "rules/HardLinkLedger.h"

#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>

class QThreadPool;

// The engine behind FileSizer::directorySize: sums st_blocks * 512 of the
// regular files below a folder without following symbolic links, twice:
// each link of a file with n hard links as 1/n of its blocks (the tree's
// share of the disk), and each file once when every link of it lies in the
// tree, else not at all (what removing the tree frees).
//
// Every folder is opened by its name relative to its parent's descriptor, so
// depth never meets the path-length limit. Each walking thread holds one open
// directory stream per level of its path down to a fixed number of levels;
// deeper, a folder's names are read in one go and only the deepest few such
// folders stay open (one closed earlier is reopened name by name from its
// nearest open ancestor). Descriptors are bounded per thread, and memory
// grows with the tree's depth, never with its file count. When the pool has free threads, helpers
// join the walk; a thread without work is handed the unread rest of a busy
// walker's shallowest open folder (the largest piece it can part with). The
// calling thread walks as well and takes whatever no helper took, so a walk
// finishes even when every pool thread is busy, and a walk nested in pool
// work never waits for queued work.
namespace TreeSizeWalk {

inline constexpr qint64 kProgressInterval = 2500;

struct Progress {
    qint64 files = 0;
    qint64 bytes = 0;
    std::string path; // the file that completed the interval
};

struct Options {
    // Called on the calling thread each time the file count reaches a
    // multiple of kProgressInterval, in increasing order. An exception it
    // throws ends the walk and leaves sumTree() once every helper is out.
    std::function<void(const Progress &)> progress;
    CancelToken cancel;
    QThreadPool *pool = nullptr; // helpers come from here; none: one thread
    bool keepOpenLinks = false;  // hand back the files with a link outside the tree
};

struct Result {
    qint64 share = 0; // 1/n of a file's blocks per link
    qint64 freed = 0; // what removing the tree frees
    qint64 files = 0;
    // With `keepOpenLinks`: the multi-link files not every link of which lay
    // in the tree, with the links seen.
    HardLinkLedger openLinks;
    // Some entry was met after the token was cancelled; the totals are partial.
    bool cancelled = false;
};

// `root` is an absolute, standardised path in the file system's encoding. A
// root that cannot be opened as a folder (missing, a link, a file) gives an
// empty result.
Result sumTree(const std::string &root, const Options &options);

} // namespace TreeSizeWalk
