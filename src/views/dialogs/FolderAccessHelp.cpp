/*
 * Builds the words of the folder access help as plain data. `texts` splits the refused folders
 * into the user's own and all others, then fills a header, a shortened list and a closing text for
 * each group that has folders. The folders left out of the search get a header and a full list of
 * their own. Fields stay empty where they do not apply, so a caller can tell from an empty text
 * which parts to leave out. Nothing is read from the disk for ownership here: it comes entirely
 * from the `ownFolders` argument.
 */
#include "views/dialogs/FolderAccessHelp.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"

#include <QSet>
#include <algorithm>

namespace FolderAccessHelp {

namespace {

// The first `kListedFolders` of `folders` as shown, then how many more there
// are (`total` counting those beyond the list too).
QStringList shownFolders(const QStringList &folders, qint64 total, const QString &home)
{
    // `first` needs a count no larger than the list, hence the minimum. With 15 folders and a
    // total of 20, 12 are shown and the last line reads "…and 8 more".
    const qsizetype shown = std::min<qsizetype>(folders.size(), kListedFolders);
    QStringList lines;
    for (const QString &path : folders.first(shown))
        lines.append(tildePath(path, home));
    if (total > shown)
        lines.append(QStringLiteral("\u2026and ") + QString::number(total - shown) + QStringLiteral(" more"));
    return lines;
}

} // namespace

Texts texts(const QStringList &denied, const QString &home, int more, const QStringList &leftOut,
            const QStringList &ownFolders)
{
    Texts t;
    t.title = kTitle;
    t.explanation = QStringLiteral(
        "Sweepstead reads your folders with your own user\u2019s permissions and never asks for administrator "
        "rights. A folder your user may not read is skipped: its size is not measured and nothing inside it is "
        "offered for reclaiming.");

    // The user's own folders first, each group in the order given.
    QSet<QString> yours;
    // Both sides of the comparison go through `standardizePath`, so two spellings of one folder
    // still match. The lists keep the path as it was given, since only the lookup uses the
    // standard form.
    for (const QString &path : ownFolders)
        yours.insert(standardizePath(path));
    QStringList own;
    QStringList others;
    for (const QString &path : denied)
        (yours.contains(standardizePath(path)) ? own : others).append(path);
    // Those met beyond the kept list are not told apart; most are the system's.
    const qint64 othersTotal = others.size() + std::max(more, 0);

    if (own.isEmpty() && othersTotal == 0)
        t.deniedHeader = QStringLiteral("Every folder Sweepstead looked at could be read.");
    if (!own.isEmpty()) {
        // The total is the group's own size, so folders counted by `more` never appear as the
        // user's: they are added to the others alone.
        t.deniedFolders = shownFolders(own, own.size(), home);
        t.deniedHeader = own.size() > kListedFolders
                             ? QStringLiteral("Sweepstead had no permission to read ") + countedWord(own.size(), QStringLiteral("folder"))
                                   + QStringLiteral(" of yours, those in the largest folders first:")
                             : QStringLiteral("Sweepstead had no permission to read these folders of yours:");
        t.howToGrant = QStringLiteral(
            "To include one of these folders, give your user read access to it: make it yours (sudo chown -R $USER "
            "FOLDER), or add your user to the folder\u2019s group (sudo usermod -aG GROUP $USER, then log out and in "
            "again) and let that group read it (chmod -R g+rX FOLDER). Then scan again.");
    }
    if (othersTotal > 0) {
        t.othersFolders = shownFolders(others, othersTotal, home);
        // The choice of header follows the total, not the length of the list. With 10 others
        // listed and `more` at 5, the header counts 15 folders, while the list shows those 10 and
        // then "…and 5 more".
        t.othersHeader = othersTotal > kListedFolders
                             ? countedWord(othersTotal, QStringLiteral("folder"))
                                   + QStringLiteral(" of the system and of other users are meant to stay closed to "
                                                    "your user, those in the largest folders first:")
                             : QStringLiteral("These folders of the system and of other users are meant to stay "
                                              "closed to your user:");
        t.othersNote = QStringLiteral(
            "Nothing needs to be done about them: their space is counted as used on the disk all the same, and "
            "nothing inside them is yours to reclaim.");
    }

    // This list is not cut at `kListedFolders`: every folder left out is named.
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
    return QStringLiteral(
        "Folders your user may not read are skipped. The help lists them and, for your own folders, how to grant "
        "access.");
}

} // namespace FolderAccessHelp
