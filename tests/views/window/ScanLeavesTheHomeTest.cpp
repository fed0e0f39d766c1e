// A scan looks and changes nothing: after a full scan of the walkthrough's
// home every entry there has the name, size and dates it had, the outside
// tools the scan asks included.
#include "WalkthroughFixture.h"

#include "support/AccessDates.h"

#include <QDirIterator>
#include <QMap>
#include <sys/stat.h>

namespace {

// Every entry below `root` (links not followed) with its kind, size,
// modification date and, for files, access date. A folder's access date
// is left out: listing a folder is what a scan does.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString values = QStringLiteral("mode %1 size %2 modified %3.%4")
                             .arg(st.st_mode, 0, 8)
                             .arg(st.st_size)
                             .arg(st.st_mtim.tv_sec)
                             .arg(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode))
            values += QStringLiteral(" accessed %1.%2").arg(st.st_atim.tv_sec).arg(st.st_atim.tv_nsec);
        entries.insert(path.mid(root.size()), values);
    }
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
    // Files whose reads a relatime mount records.
    QDirIterator files(home.home, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        AccessDates::age(files.next());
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
