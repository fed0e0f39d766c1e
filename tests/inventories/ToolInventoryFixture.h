/*
 * Builds folder trees for inventory tests and the InstalledRuntime values expected from them. The
 * writers go through file() or text(), which record each file's allocated size in m_sizes under
 * its absolute path; under() adds these up and runtime() puts the sum into its result. Files must
 * therefore be written before runtime() is called for their folder. Folders and links add nothing
 * to the sums.
 */
#pragma once
#include "inventories/ToolInventory.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

// A fixture home with the system folders re-rooted under "sys", and the
// allocated size of every file it writes, so that expected folder sizes
// can be added up.
class ToolInventoryFixture : public IsolatedTest {
protected:
    void SetUp() override { SystemPaths::setRoot(sys()); }

    QString sys(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? env.path("sys") : env.path("sys/" + relative);
    }
    QString home(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? env.home() : env.home() + "/" + relative;
    }
    QString brew(const QString &relative) const { return sys("home/linuxbrew/.linuxbrew/" + relative); }

    // A file of `bytes` at an absolute path inside the fixture.
    QString file(const QString &path, qint64 bytes = 4096)
    {
        env.makeFile(relative(path), bytes);
        // The size is read back from disk because a file can occupy more than its length.
        // Inserting under the same path replaces the old entry, so a rewritten file counts once.
        m_sizes.insert(path, allocatedBytesOf(path));
        return path;
    }
    QString text(const QString &path, const QByteArray &content)
    {
        env.writeText(relative(path), content);
        m_sizes.insert(path, allocatedBytesOf(path));
        return path;
    }
    QString folder(const QString &path) { return env.makeFolder(relative(path)); }
    QString executable(const QString &path)
    {
        text(path, "#!/bin/sh\nexit 0\n");
        // This replaces the whole mode, leaving read, write and execute for the owner alone. It
        // comes after text(), since the file must exist first.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    void link(const QString &target, const QString &path)
    {
        // A link cannot be created in a folder that does not exist, so the parent is made first. A
        // failed assertion below leaves only this function; the calling test goes on.
        QDir().mkpath(deletingLastPathComponent(path));
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }
    // A runtime folder holding one file of `bytes`.
    QString runtimeFolder(const QString &path, qint64 bytes = 4096)
    {
        file(path + "/payload", bytes);
        return path;
    }

    // The bytes of the files written below `path`.
    qint64 under(const QString &path) const
    {
        qint64 total = 0;
        for (auto it = m_sizes.constBegin(); it != m_sizes.constEnd(); ++it)
            if (PathMatch::isSameOrInside(it.key(), path))
                total += it.value();
        return total;
    }
    InstalledRuntime runtime(ToolManager manager, const QString &tool, const QString &version,
                             const QString &path) const
    {
        // The size is summed at the moment of the call, so files added to the folder later are not
        // in it. The id joins manager, tool and version with "|" and leaves out the path.
        return InstalledRuntime{rawValue(manager) + "|" + tool + "|" + version, manager, tool, version, path,
                                under(path)};
    }
    InstalledRuntime environment(const QString &name, const QString &path, qint64 size) const
    {
        return InstalledRuntime{"conda|env|" + name + "|" + path, ToolManager::conda, "env", name, path, size};
    }

private:
    QString relative(const QString &path) const
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. The extra 1
        // drops the slash: with root /t, the path /t/sys/a becomes sys/a.
        EXPECT_TRUE(path.startsWith(env.root() + "/")) << path.toStdString();
        return path.mid(env.root().size() + 1);
    }
    QHash<QString, qint64> m_sizes;
};
