#pragma once
#include "platform/PackageOwnership.h"
#include "platform/SystemFolders.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// A re-rooted file system with a dpkg database of its own: the volume root
// is `<test root>/<folder>` ("fs" unless told), dpkg's file lists live in its
// var/lib/dpkg/info, and
// `install` writes a package's list and creates the files it names (folders
// where a path ends in "/"). The cached answers are dropped on set-up and
// on every install, as a new scan would. The guard judges as it does for a
// desktop user, whatever account runs the tests (a test may say otherwise).
class PackageDatabaseFixture {
public:
    explicit PackageDatabaseFixture(TestEnvironment &env, const QString &folder = "fs") : m_root(env.makeFolder(folder))
    {
        SystemPaths::setRoot(m_root);
        SystemFolders::setRunsAsRootForTesting(false);
        QDir().mkpath(infoFolder());
        PackageOwnership::invalidate();
    }
    ~PackageDatabaseFixture()
    {
        SystemFolders::setRunsAsRootForTesting(std::nullopt);
        PackageOwnership::invalidate();
    }

    QString root() const { return m_root; }
    // A path of the re-rooted file system: at("/opt") is "<root>/opt".
    QString at(const QString &absolute) const { return absolute == "/" ? m_root : m_root + absolute; }
    QString infoFolder() const { return m_root + "/var/lib/dpkg/info"; }

    // `listName` as dpkg names the file ("openjdk-17-jre-headless:amd64");
    // `paths` absolute in the re-rooted system, folders ending in "/".
    void install(const QString &listName, const QStringList &paths, bool createFiles = true)
    {
        QByteArray list;
        for (const QString &path : paths) {
            const bool folder = path.endsWith('/');
            const QString clean = folder && path.size() > 1 ? path.chopped(1) : path;
            list += QFile::encodeName(clean) + '\n';
            if (!createFiles || clean == "/.")
                continue;
            if (folder) {
                QDir().mkpath(at(clean));
            } else {
                QDir().mkpath(QFileInfo(at(clean)).path());
                QFile file(at(clean));
                if (file.open(QIODevice::WriteOnly))
                    file.write(QByteArray(4096, 'p'));
            }
        }
        QFile file(infoFolder() + "/" + listName + ".list");
        if (file.open(QIODevice::WriteOnly))
            file.write(list);
        PackageOwnership::invalidate();
    }

    // The JDK of Debian 12 as four packages: the folder holds files of each.
    QString installJdk17()
    {
        const QString jdk = "/usr/lib/jvm/java-17-openjdk-amd64";
        install("openjdk-17-jre-headless:amd64", {"/usr/", "/usr/lib/", "/usr/lib/jvm/", jdk + "/", jdk + "/bin/",
                                                   jdk + "/bin/java", jdk + "/lib/", jdk + "/lib/modules"});
        install("openjdk-17-jre:amd64", {"/usr/lib/jvm/", jdk + "/", jdk + "/lib/", jdk + "/lib/libawt_xawt.so"});
        install("openjdk-17-jdk-headless:amd64", {jdk + "/", jdk + "/bin/", jdk + "/bin/javac"});
        install("openjdk-17-jdk:amd64", {jdk + "/", jdk + "/bin/", jdk + "/bin/jconsole"});
        return at(jdk);
    }

private:
    QString m_root;
};
