#pragma once
// A volume with a developer's home that holds one item of every kind a scan
// finds on Linux, for the walkthrough: the real scan pipeline runs on it, with
// fakes only for the tools that cannot run here.
//
// To add a kind, write a function that lays it out (below `home`, through
// `file`, `text` and `link`) and list it in `kinds()` with the sidebar rows it
// must bring; the walkthrough then checks those rows and every pane they open.
#include "inventories/PhotoScenes.h"
#include "inventories/SpaceMapFixture.h"
#include "platform/SystemPaths.h"
#include "support/AccessDates.h"
#include "support/LinuxAppsFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <unistd.h>

class WalkthroughHome {
public:
    struct Kind {
        const char *name;
        std::function<void(WalkthroughHome &)> lay;
        // Sidebar row ids that must be there once the scan is done.
        QStringList rows;
    };

    explicit WalkthroughHome(TestEnvironment &env)
        : vol(env.makeFolder(QStringLiteral("vol"))), home(vol + QStringLiteral("/home/ux")),
          config(vol + QStringLiteral("/config"))
    {
        // The home lies on the fixture volume with the desktop's usual folders
        // inside it; the desktop's data, settings and cache folders (the
        // application's own files, the journal, the Trash) lie beside it on the
        // same volume, so that what a scan writes never changes the folders it
        // measured.
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        qputenv("XDG_DATA_HOME", QFile::encodeName(vol + "/data"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(vol + "/cache"));
        qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
        SystemPaths::setRoot(vol);
        // No tool of this machine answers for the fixture: no global npm
        // folder, no login items, no user services.
        const QString fakes = env.path(QStringLiteral("fakes"));
        SystemPaths::setTool(SystemPaths::Which, FakeTool::create(fakes, "which", {"", "", 1}));
        SystemPaths::setTool(SystemPaths::Env, FakeTool::create(fakes, "env", {"", "", 1}));
        SystemPaths::setTool(SystemPaths::Systemctl, FakeTool::create(fakes, "systemctl", {"", "", 1}));
        SystemPaths::setTool(SystemPaths::Osascript, fakes + "/no-osascript");
        SystemPaths::setTool(SystemPaths::Xcrun, fakes + "/no-xcrun");
        SystemPaths::setTool(SystemPaths::Launchctl, fakes + "/no-launchctl");
        SystemPaths::setTool(SystemPaths::Rpm, fakes + "/no-rpm");
        const auto mount = [](int id, const QString &point, const char *type) {
            return QStringLiteral("%1 1 0:%1 / %2 rw - %3 src rw\n").arg(id).arg(point, QLatin1String(type)).toUtf8();
        };
        text(vol + "/proc/self/mountinfo", mount(1, "/", "ext4") + mount(2, vol + "/proc", "proc"));
        for (const char *folder : {".local/share", ".cache", "Documents", "Downloads", "Pictures", "Videos"})
            QDir().mkpath(home + "/" + folder);
        QDir().mkpath(config);
    }

    // Lays out every kind.
    void build()
    {
        for (const Kind &kind : kinds())
            kind.lay(*this);
    }

    static QStringList expectedRows()
    {
        QStringList rows;
        for (const Kind &kind : kinds())
            rows += kind.rows;
        return rows;
    }

    // A file of `bytes` reserved blocks below the home folder (or at an
    // absolute path).
    QString file(const QString &path, qint64 bytes) { return allocateFile(absolute(path), bytes); }
    QString text(const QString &path, const QByteArray &content)
    {
        const QString at = absolute(path);
        QDir().mkpath(QFileInfo(at).absolutePath());
        QFile out(at);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << at.toStdString();
        out.write(content);
        return at;
    }
    // A hard link at `path` to the file at `target`.
    QString link(const QString &target, const QString &path)
    {
        const QString at = absolute(path);
        QDir().mkpath(QFileInfo(at).absolutePath());
        EXPECT_EQ(::link(QFile::encodeName(absolute(target)).constData(), QFile::encodeName(at).constData()), 0)
            << at.toStdString();
        return at;
    }
    QString jpeg(const QString &path, const QImage &image, int quality)
    {
        return text(path, PhotoScenes::jpegBytes(image, quality));
    }
    QString absolute(const QString &path) const { return path.startsWith('/') ? path : home + "/" + path; }

    static const QList<Kind> &kinds()
    {
        static const QList<Kind> list = {
            {"a project with node_modules", &WalkthroughHome::webProject,
             {"browse:allLarge", "browse:biggestWins", "browse:spaceMap"}},
            {"a pnpm store hard-linked into two projects", &WalkthroughHome::pnpmProjects, {}},
            {"a pip cache", &WalkthroughHome::pipCache, {"browse:safeRegenerable"}},
            {"a version manager with two versions, a global default and a pin", &WalkthroughHome::pyenvWithPin,
             {"browse:tools"}},
            {"a Poetry environment outside pyenv, made from one of its versions", &WalkthroughHome::poetryEnvironment,
             {"browse:tools"}},
            {"rustup and Cargo at work, with a toolchain set for a project by rustup override",
             &WalkthroughHome::rustupWithOverride, {"browse:tools", "managers:rustup"}},
            {"an Android SDK with a system image and a virtual device", &WalkthroughHome::androidSdk, {}},
            {"an orphan autostart entry", &WalkthroughHome::orphanAutostart, {"browse:orphans"}},
            {"old large files in the desktop's folders", &WalkthroughHome::oldFiles, {"browse:unusedFiles"}},
            {"four and two near-duplicate photos", &WalkthroughHome::similarPhotos, {"browse:similarPhotos"}},
            {"a user's Flatpak application with its data, and an AppImage", &WalkthroughHome::linuxApps,
             {"browse:installedApps"}},
        };
        return list;
    }

    void webProject()
    {
        text("Projects/webshop/package.json", R"({"name":"webshop","dependencies":{"react":"18"}})");
        text("Projects/webshop/src/index.js", "console.log('shop');\n");
        // Large enough to be listed (a review item from 100 MiB on).
        file("Projects/webshop/node_modules/react/index.js", 120 * kMiB);
        file("Projects/webshop/node_modules/react-dom/index.js", 30 * kMiB);
    }

    // pnpm keeps one copy of every package file in its store and hard-links
    // it into each project's node_modules: each of the three names of a file
    // carries a third of it on the map, and removing one node_modules (or
    // the store) alone frees none of it. Each project's own build output
    // is what it offers.
    void pnpmProjects()
    {
        const QString store = QStringLiteral(".local/share/pnpm/store/v3/files");
        const QStringList packages{"lodash", "chalk", "zod"};
        for (int i = 0; i < packages.size(); ++i)
            file(store + QStringLiteral("/0%1/%2-index").arg(i).arg(packages[i]), 120 * kMiB);
        for (const char *project : {"blog", "docs-site"}) {
            const QString root = QStringLiteral("Projects/") + project;
            text(root + "/package.json", "{\"name\":\"" + QByteArray(project) + "\"}");
            text(root + "/pnpm-lock.yaml", "lockfileVersion: '9.0'\n");
            file(root + "/.next/cache/webpack/client-production/0.pack", 101 * kMiB);
            for (int i = 0; i < packages.size(); ++i)
                link(store + QStringLiteral("/0%1/%2-index").arg(i).arg(packages[i]),
                     root + "/node_modules/.pnpm/" + packages[i] + "@1.0.0/node_modules/" + packages[i] + "/index.js");
        }
    }

    // Large enough to be a biggest win (from 200 MiB on).
    void pipCache()
    {
        file(".cache/pip/http-v2/a/b/wheel-body", 220 * kMiB);
        file(".cache/pip/wheels/c/d/pkg.whl", 5 * kMiB);
    }

    void pyenvWithPin()
    {
        text(".pyenv/bin/pyenv", "#!/bin/sh\n");
        QFile(absolute(".pyenv/bin/pyenv")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        for (const char *version : {"3.11.9", "3.12.2"}) {
            file(QStringLiteral(".pyenv/versions/%1/bin/python3").arg(QLatin1String(version)), 4 * kMiB);
            file(QStringLiteral(".pyenv/versions/%1/lib/libpython.so").arg(QLatin1String(version)), 20 * kMiB);
        }
        // `pyenv virtualenv 3.12.2 webenv`: the environment inside its
        // version, and the link pyenv lists it by.
        text(".pyenv/versions/3.12.2/envs/webenv/pyvenv.cfg",
             "home = " + QFile::encodeName(absolute(".pyenv/versions/3.12.2/bin")) + "\nversion = 3.12.2\n");
        EXPECT_TRUE(QFile::link(absolute(".pyenv/versions/3.12.2/envs/webenv"), absolute(".pyenv/versions/webenv")));
        text(".pyenv/version", "3.11.9\n"); // `pyenv global 3.11.9`
        text("Projects/api/pyproject.toml", "[project]\nname = \"api\"\n");
        text("Projects/api/.python-version", "3.12.2\n");
        file("Projects/api/.pytest_cache/v/cache/lastfailed", 2 * kMiB);
    }

    // `poetry install` in the api project, with pyenv's 3.10.14 as its
    // Python: the environment lies in Poetry's cache folder, and holds
    // 3.10.14 there.
    void poetryEnvironment()
    {
        file(".pyenv/versions/3.10.14/bin/python3.10", 4 * kMiB);
        const QString env = QStringLiteral(".cache/pypoetry/virtualenvs/api-Qx7dM2bA-py3.10");
        text(env + "/pyvenv.cfg", "home = " + QFile::encodeName(absolute(".pyenv/versions/3.10.14/bin"))
                                      + "\nimplementation = CPython\nversion_info = 3.10.14\n");
        file(env + "/lib/python3.10/site-packages/requests/api.py", 2 * kMiB);
        QDir().mkpath(absolute(env + "/bin"));
        EXPECT_TRUE(QFile::link(absolute(".pyenv/versions/3.10.14/bin/python3.10"), absolute(env + "/bin/python")));
    }

    // Cargo's folder holds rustup and the programs Cargo installed, untouched
    // for years; rustup keeps stable as its default and nightly for the api
    // project (`rustup override set nightly` there).
    void rustupWithOverride()
    {
        for (const char *name : {"rustup", "cargo"}) {
            const QString program = text(QStringLiteral(".cargo/bin/") + name, "#!/bin/sh\n");
            QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        file(".cargo/bin/cargo-nextest", 24 * kMiB);
        for (const char *toolchain : {"stable-x86_64-unknown-linux-gnu", "nightly-x86_64-unknown-linux-gnu"})
            file(QStringLiteral(".rustup/toolchains/%1/lib/librustc_driver.so").arg(QLatin1String(toolchain)),
                 16 * kMiB);
        text(".rustup/settings.toml", "version = \"12\"\ndefault_toolchain = \"stable-x86_64-unknown-linux-gnu\"\n\n"
                                      "[overrides]\n\"" + QFile::encodeName(absolute("Projects/api")) +
                                          "\" = \"nightly-x86_64-unknown-linux-gnu\"\n");
        for (const char *path : {".cargo/bin/rustup", ".cargo/bin/cargo", ".cargo/bin/cargo-nextest", ".cargo/bin"})
            AccessDates::age(absolute(path));
    }

    void androidSdk()
    {
        file("Android/Sdk/system-images/android-34/google_apis/x86_64/system.img", 40 * kMiB);
        text("Android/Sdk/system-images/android-34/google_apis/x86_64/source.properties",
             "Pkg.Desc=Google APIs Intel x86_64 Atom System Image\nAndroidVersion.ApiLevel=34\n");
        file("Android/Sdk/platforms/android-34/android.jar", 25 * kMiB);
        file(".android/avd/Pixel_7_API_34.avd/userdata-qemu.img", 24 * kMiB);
        text(".android/avd/Pixel_7_API_34.avd/config.ini",
             "image.sysdir.1=system-images/android-34/google_apis/x86_64/\n");
        text(".android/avd/Pixel_7_API_34.ini", "avd.ini.encoding=UTF-8\npath=" +
                                                    QFile::encodeName(absolute(".android/avd/Pixel_7_API_34.avd")) +
                                                    "\ntarget=android-34\n");
    }

    void orphanAutostart()
    {
        text(config + "/autostart/ghost-sync.desktop",
             "[Desktop Entry]\nType=Application\nName=Ghost Sync\nExec=/opt/ghost-sync/bin/ghost-sync --tray\n");
    }

    void oldFiles()
    {
        for (const char *path : {"Documents/old-slides.pdf", "Videos/old-trip.mkv", "Downloads/old-setup.tar.gz"})
            AccessDates::age(file(path, QByteArray(path).endsWith(".mkv") ? 24 * kMiB : 3 * kMiB));
    }

    void similarPhotos()
    {
        const QImage harbour = PhotoScenes::scene(42, {2400, 1800});
        for (int quality : {95, 85, 75, 65})
            jpeg(QStringLiteral("Pictures/Harbour/harbour-q%1.jpg").arg(quality), harbour, quality);
        const QImage garden = PhotoScenes::scene(77, {2400, 1800});
        for (int quality : {95, 80})
            jpeg(QStringLiteral("Pictures/Garden/garden-q%1.jpg").arg(quality), garden, quality);
    }

    // Flatpak's user installation lies in the desktop's data folder (beside
    // the home here), the application's own data in ~/.var/app; the AppImage
    // in ~/Applications with the desktop entry that starts it.
    void linuxApps()
    {
        const QString dataHome = vol + "/data";
        LinuxAppsFixture::app(dataHome + "/flatpak", "org.example.Notes", "Notes", "2.4.1",
                              "org.example.Platform/x86_64/24", 8 * kMiB);
        LinuxAppsFixture::runtime(dataHome + "/flatpak", "org.example.Platform/x86_64/24", 16 * kMiB);
        LinuxAppsFixture::homeData(home, "org.example.Notes", 6 * kMiB, 64 * 1024, 3 * kMiB);
        const QString image = LinuxAppsFixture::appImage(home + "/Applications/Imager-1.2-x86_64.AppImage", 12 * kMiB);
        LinuxAppsFixture::desktopEntry(dataHome, "appimagekit-imager.desktop", "Imager", image);
    }

    const QString vol;
    const QString home;
    const QString config; // $XDG_CONFIG_HOME
};
