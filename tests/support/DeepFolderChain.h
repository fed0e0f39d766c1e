#pragma once
#include <QString>

class TestEnvironment;

// A chain of folders nested deeper than the path-length limit lets anyone
// name whole ("d/d/d/…"), with files of a fixed size spread evenly along it
// (the last at the bottom). Built and removed name by name, relative to open
// descriptors; removed when destroyed.
class DeepFolderChain {
public:
    DeepFolderChain(const QString &parentFolder, int levels, int files, qint64 fileBytes);
    ~DeepFolderChain();
    DeepFolderChain(const DeepFolderChain &) = delete;
    DeepFolderChain &operator=(const DeepFolderChain &) = delete;

    // The top folder of the chain.
    QString top() const { return m_top; }
    // The allocated bytes of the chain's files.
    qint64 allocatedBytes() const { return m_allocated; }
    int fileCount() const { return m_files; }

private:
    QString m_parent;
    QString m_top;
    qint64 m_allocated = 0;
    int m_files = 0;
};

// A comb below the environment's root: `levels` folders, each holding the
// next ("next") and a side folder of its own ("side<depth>") with one file of
// `fileBytes`; different side names give different listing orders, so a
// walk meets a level's side folder both before and after the levels below.
// Returns the files' allocated bytes.
qint64 makeFolderComb(TestEnvironment &env, const QString &relativeTop, int levels, qint64 fileBytes);
