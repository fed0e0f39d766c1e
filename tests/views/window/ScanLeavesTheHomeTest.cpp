// A scan looks and changes nothing: after a full scan of the walkthrough's
// home every entry there, folders included, has the name, size and dates it
// had, the outside tools the scan asks included.
#include "WalkthroughFixture.h"

#include "support/AccessDates.h"

#include <QDirIterator>
#include <QMap>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Every entry below `root` (links not followed) with its kind, size,
// modification date and access date. Folders are read here without moving
// their own access dates, so that only the scan's reads can show.
void snapshotInto(const QByteArray &folder, const QString &relative, QMap<QString, QString> &entries)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME);
    ASSERT_GE(fd, 0) << folder.constData();
    DIR *dir = ::fdopendir(fd);
    ASSERT_NE(dir, nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString path = relative + "/" + QFile::decodeName(name);
        entries.insert(path, QStringLiteral("mode %1 size %2 modified %3.%4 accessed %5.%6")
                                 .arg(st.st_mode, 0, 8)
                                 .arg(st.st_size)
                                 .arg(st.st_mtim.tv_sec)
                                 .arg(st.st_mtim.tv_nsec)
                                 .arg(st.st_atim.tv_sec)
                                 .arg(st.st_atim.tv_nsec));
        if (S_ISDIR(st.st_mode))
            snapshotInto(folder + "/" + name, path, entries);
    }
    ::closedir(dir);
}

QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> entries;
    snapshotInto(QFile::encodeName(root), QString(), entries);
    return entries;
}

// What differs between two snapshots, one line per entry.
QStringList differences(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            lines.append("gone: " + it.key());
        else if (after.value(it.key()) != it.value())
            lines.append("changed: " + it.key() + " (" + it.value() + " -> " + after.value(it.key()) + ")");
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            lines.append("new: " + it.key());
    return lines;
}

class ScanLeavesTheHomeTest : public WalkthroughFixture {};

} // namespace

// npm writes a debug log for every command under ~/.npm/_logs, makes its
// cache folder and notes its weekly update check unless told not to, as
// this stand-in does; the scan's `npm root -g` must leave none of that.
TEST_F(ScanLeavesTheHomeTest, AFullScanChangesNothingInTheHomeItScans)
{
    const QString asked = env.path("npm-asked");
    env.writeScript("bin/npm", "echo \"$*\" >> '" + asked.toUtf8() + "'\n"
                               "cache=\"${npm_config_cache:-$HOME/.npm}\"\n"
                               "mkdir -p \"$cache\"\n"
                               "if [ \"${npm_config_logs_max:-10}\" != 0 ]; then\n"
                               "  logs=\"${npm_config_logs_dir:-$cache/_logs}\"\n"
                               "  mkdir -p \"$logs\" && echo \"verbose cli $*\" > \"$logs/$(date +%s%N)-debug-0.log\"\n"
                               "fi\n"
                               "if [ \"${npm_config_update_notifier:-true}\" != false ]; then\n"
                               "  : > \"$cache/../_update-notifier-last-checked\"\n"
                               "fi\n"
                               "[ \"$1\" = root ] && echo /usr/local/lib/node_modules\n"
                               "exit 0\n");
    // The machine's env, which finds the stand-in first on the search path.
    SystemPaths::setTool(SystemPaths::Env, QStringLiteral("/usr/bin/env"));
    // Files and folders whose reads a relatime mount records.
    QDirIterator entries(home.home, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System
                                        | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    QStringList aged;
    while (entries.hasNext())
        aged.append(entries.next());
    // Deepest first: ageing an entry leaves its folder's dates alone, but
    // listing the folder again would not.
    std::sort(aged.begin(), aged.end(), [](const QString &a, const QString &b) { return a > b; });
    for (const QString &path : aged)
        AccessDates::age(path);
    const QMap<QString, QString> before = snapshot(home.home);
    ASSERT_FALSE(before.isEmpty());

    scanHome();
    EXPECT_EQ(differences(before, snapshot(home.home)), QStringList());
    QFile calls(asked);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly)) << "the scan asked npm";
    EXPECT_EQ(calls.readAll(), "root -g\n");
    // The second scan, with the last scan's cache and sizes in place.
    closeWindow();
    scanHome();
    EXPECT_EQ(differences(before, snapshot(home.home)), QStringList());
}
