#include "views/dialogs/FolderAccessHelp.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"

#include <algorithm>

namespace FolderAccessHelp {

Texts texts(const QStringList &denied, const QString &home, int more, const QStringList &leftOut)
{
    Texts t;
    t.title = kTitle;
    t.explanation = QStringLiteral(
        "Sweepstead reads your folders with your own user\u2019s permissions and never asks for administrator "
        "rights. A folder your user may not read is skipped: its size is not counted and nothing inside it is "
        "offered for reclaiming.");
    const qsizetype shown = std::min<qsizetype>(denied.size(), kListedFolders);
    for (const QString &path : denied.first(shown))
        t.deniedFolders.append(tildePath(path, home));
    const qint64 total = denied.size() + std::max(more, 0);
    if (total > shown)
        t.deniedFolders.append(QStringLiteral("\u2026and ") + QString::number(total - shown) + QStringLiteral(" more"));
    if (denied.isEmpty())
        t.deniedHeader = QStringLiteral("Every folder Sweepstead looked at could be read.");
    else if (total > shown)
        t.deniedHeader = QStringLiteral("Sweepstead had no permission to read ") + countedWord(total, QStringLiteral("folder"))
                       + QStringLiteral(", the largest places first:");
    else
        t.deniedHeader = QStringLiteral("Sweepstead had no permission to read:");
    t.howToGrant = QStringLiteral(
        "To include a folder, give your user read access to it: make it yours (sudo chown -R $USER FOLDER), or add "
        "your user to the folder\u2019s group (sudo usermod -aG GROUP $USER, then log out and in again) and let that "
        "group read it (chmod -R g+rX FOLDER). Then scan again.");
    for (const QString &path : leftOut)
        t.leftOutFolders.append(tildePath(path, home));
    if (!leftOut.isEmpty())
        t.leftOutHeader = QStringLiteral(
            "These personal folders named in user-dirs.dirs are not searched for unused files or photos: each lies "
            "outside your home folder and is a system folder, holds your home folder or is not yours.");
    return t;
}

QString settingsCaption()
{
    return QStringLiteral("Folders your user may not read are skipped. The help lists them and how to grant access.");
}

} // namespace FolderAccessHelp
