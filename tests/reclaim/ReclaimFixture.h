#pragma once
#include "platform/SystemPaths.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/TrashMounts.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sys/stat.h>

// A temporary HOME with its own journal store as the shared one, lsof
// pointed at nothing (so nobody holds anything) unless a test says
// otherwise, and the journal's queued records delivered before the store
// goes away.
class ReclaimTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        SystemPaths::setTool(SystemPaths::Lsof, env.path("no-tools/lsof"));
        journal = std::make_unique<ReclaimJournalStore>(ReclaimJournalStore::fileLocation());
        ReclaimJournalStore::setSharedForTesting(journal.get());
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        ReclaimJournalStore::setSharedForTesting(nullptr);
        TrashMounts::setSharedForTesting(nullptr);
        SystemPaths::reset();
    }

    QString trashFiles() const { return env.dataHome() + "/Trash/files"; }
    QString trashInfo() const { return env.dataHome() + "/Trash/info"; }
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool exists(const QString &path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    }

    std::unique_ptr<ReclaimJournalStore> journal;
};

// Puts everything at or under `root` on a device of its own with `root` as
// its mount point; the rest as the system says.
class FakeMounts : public TrashMounts {
public:
    explicit FakeMounts(QString root) : m_root(std::move(root)) {}
    quint64 deviceFrom(const QString &path, quint64 device) const override
    {
        return path == m_root || path.startsWith(m_root + "/") ? 0xD15C : device;
    }
    QStringList mountPoints() const override { return TrashMounts::mountPoints() << m_root; }

private:
    QString m_root;
};
