/*
 * Finds user-local tools by joining two listings: where the entries of ~/.local/bin lead, and
 * which folders lie under ~/.local/lib and ~/.local/share. scan() first resolves the bin entries
 * into one map from shim to target, then tests candidate folders against that map, and looks for
 * an executable in the folder itself only when no shim leads there. Folders that pass are
 * measured, named with the help of a small table and given a removal text. Nothing is kept between
 * calls except constant tables. Containment tests compare plain paths, so targets and folders both
 * go through standardizePath first.
 */
#include "inventories/LocalToolsInventory.h"

#include "inventories/InstalledListing.h"
#include "inventories/InstalledInventory.h"
#include "platform/AppPaths.h"
#include "platform/BoundedFile.h"
#include "platform/LinkTarget.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <sys/stat.h>

namespace LocalToolsInventory {
namespace {

// A script this long (in characters) is not a shim worth parsing.
constexpr qsizetype kShimTextLimit = 8192;
// Enough bytes for any text below that limit (at most four bytes a character).
constexpr BoundedFile::Limit kShimRead{4 * kShimTextLimit, true};

// Strips only spaces and tabs, unlike QString::trimmed(), which takes off any whitespace. For a
// line of blanks alone, start runs up to end, the second loop does nothing and the result is
// empty.
QString trimSpacesAndTabs(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// Takes the text between the first two occurrences of `quote`; backslash escapes have no meaning
// here. In `exec "/a/b" "$@"` the quotes are at 5 and 10, so mid(6, 4) gives /a/b. An empty pair
// gives an empty string, which is different from nullopt.
std::optional<QString> quotedBy(const QString &line, QChar quote)
{
    const qsizetype open = line.indexOf(quote);
    if (open < 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(quote, open + 1);
    if (close < 0)
        return std::nullopt;
    return line.mid(open + 1, close - open - 1);
}

// An executable regular file directly in `folder` or in its "bin" folder: a
// program laid out as installers leave one (a link there is no program of
// the folder's own).
bool holdsProgram(const QString &folder)
{
    for (const QString &place : {folder, folder + QStringLiteral("/bin")}) {
        for (const QString &name : InstalledListing::names(place, false)) {
            struct stat st {};
            const QByteArray path = NativeName::bytes(place + QLatin1Char('/') + name);
            // lstat does not follow a link, so S_ISREG is false for one. Any one of the owner,
            // group and other execute bits is enough: mode 0755 counts, 0644 does not. The first
            // hit ends the search.
            if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

const QHash<QString, KnownPackage> &knownPackages()
{
    // Built on the first call and then shared, so iterators taken from separate calls, as scan()
    // does with constFind and cend, belong to the same table.
    static const QHash<QString, KnownPackage> table{
        {QStringLiteral("qwen-code"), {QStringLiteral("Qwen Code"), QStringLiteral("CLI package for the `qwen` command.")}},
        {QStringLiteral("mise"),
         {QStringLiteral("mise"), QStringLiteral("Dev tool version manager (formerly rtx). See Version managers in the "
                                                 "sidebar for which projects pin it.")}},
        {QStringLiteral("cursor-agent"), {QStringLiteral("Cursor Agent"), QStringLiteral("Cursor agent CLI install.")}},
        {QStringLiteral("opencode"), {QStringLiteral("OpenCode"), QStringLiteral("OpenCode local data/install.")}},
    };
    return table;
}

// scan() consults these names for ~/.local/share only; a folder of the same name in ~/.local/lib
// is still considered. The match is on the exact name, case included.
const QSet<QString> &desktopDataNames()
{
    // The desktop's own data, the user's secrets and libraries of documents,
    // mail and games: none of them is a tool that Remove may trash.
    static const QSet<QString> names{
        QStringLiteral("Trash"),           QStringLiteral("keyrings"),          QStringLiteral("applications"),
        QStringLiteral("icons"),           QStringLiteral("fonts"),             QStringLiteral("mime"),
        QStringLiteral("themes"),          QStringLiteral("flatpak"),           QStringLiteral("gnome-shell"),
        QStringLiteral("nautilus"),        QStringLiteral("tracker"),           QStringLiteral("tracker3"),
        QStringLiteral("evolution"),       QStringLiteral("kwalletd"),          QStringLiteral("akonadi"),
        QStringLiteral("desktop-directories"), QStringLiteral("backgrounds"),   QStringLiteral("sounds"),
        QStringLiteral("gvfs-metadata"),   QStringLiteral("gnome-settings-daemon"),
        QStringLiteral("gnome-online-accounts"), QStringLiteral("gnome-remote-desktop"),
        QStringLiteral("baloo"),           QStringLiteral("kactivitymanagerd"), QStringLiteral("kxmlgui5"),
        QStringLiteral("plasma"),          QStringLiteral("plasmashell"),       QStringLiteral("kscreen"),
        QStringLiteral("klipper"),         QStringLiteral("color-schemes"),     QStringLiteral("konsole"),
        QStringLiteral("dolphin"),         QStringLiteral("xorg"),              QStringLiteral("systemd"),
        QStringLiteral("pki"),             QStringLiteral("containers"),        QStringLiteral("libvirt"),
        QStringLiteral("gnome-boxes"),     QStringLiteral("zeitgeist"),         QStringLiteral("telepathy"),
        QStringLiteral("webkitgtk"),       QStringLiteral("xdg-desktop-portal"), QStringLiteral("password-store"),
        QStringLiteral("Steam"),           QStringLiteral("recently-used.xbel"), QStringLiteral("user-places.xbel"),
        QStringLiteral("gnupg"),           QStringLiteral("wireplumber"),       QStringLiteral("pipewire"),
    };
    return names;
}

std::optional<QString> unquote(const QString &line)
{
    // A lone apostrophe is no pair, so it falls through to the double quotes: `exec
    // "/opt/it's/run"` gives /opt/it's/run.
    if (line.contains(QLatin1Char('\''))) {
        if (const std::optional<QString> single = quotedBy(line, QLatin1Char('\'')))
            return single;
    }
    return quotedBy(line, QLatin1Char('"'));
}

std::optional<QString> resolveShim(const QString &path)
{
    // A link is settled by its text alone: one step is taken, and the destination need not exist.
    // A relative one keeps its dots here, as in ~/.local/bin/../share/foo/run, until shimTargets()
    // standardises it.
    if (const std::optional<QString> link = readLinkTarget(path)) {
        if (link->startsWith(QLatin1Char('/')))
            return *link;
        return deletingLastPathComponent(path) + QLatin1Char('/') + *link;
    }
    const BoundedFile::Result read = BoundedFile::read(path, kShimRead);
    // A result that fills the limit of 32768 bytes may be cut off, so it is refused. No acceptable
    // text is lost by this: 8191 characters take at most 32764 bytes.
    if (!read.ok() || read.bytes.size() >= kShimRead.bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(read.bytes);
    // The decoder's error state is known only after decoding. Invalid UTF-8 rules out compiled
    // programs and other binary files, which have no "exec " line to look for.
    if (decoder.hasError() || text.size() >= kShimTextLimit)
        return std::nullopt;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    for (const QString &raw : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString line = trimSpacesAndTabs(raw);
        if (!line.startsWith(QLatin1String("exec ")))
            continue;
        // An "exec " line without quoted text does not end the search; the next such line gets its
        // turn.
        if (const std::optional<QString> target = unquote(line))
            return target;
    }
    return std::nullopt;
}

// Entries that resolve to nothing are left out, so a lookup finds only shims with a known target.
// Values are standardised but keys are not; scan() does that when it lists a shim.
QHash<QString, QString> shimTargets(const QString &binFolder)
{
    QHash<QString, QString> map;
    if (!QFileInfo(binFolder).isDir())
        return map;
    for (const QString &name : InstalledListing::names(binFolder, false)) {
        const QString shim = binFolder + QLatin1Char('/') + name;
        if (const std::optional<QString> target = resolveShim(shim))
            map.insert(shim, standardizePath(*target));
    }
    return map;
}

// Builds one sentence per line and leaves out the shim line when there are none. Shims are joined
// in the order given, so the caller sorts them. For a known package scan() puts the description in
// front.
QString manualHint(const QString &displayName, const QString &folderPath, const QStringList &shims)
{
    QStringList lines{
        QStringLiteral("This is a user-local install under ~/.local (not an App Store / Applications bundle)."),
        QStringLiteral("Manual: delete ") + folderPath + QLatin1Char('.'),
    };
    if (!shims.isEmpty())
        lines.append((shims.size() == 1 ? QStringLiteral("Also remove the shim: ") : QStringLiteral("Also remove shims: ")) + shims.join(QStringLiteral(", ")) + QLatin1Char('.'));
    lines.append(QStringLiteral("Reinstall later with whatever tool originally installed ") + displayName +
                 QStringLiteral(" (npm, curl installer, mise, etc.)."));
    return lines.join(QLatin1Char('\n'));
}

void sortItems(QList<InstalledItem> &items) { InstalledInventory::sortItems(items); }

QList<InstalledItem> scan(const IgnoreStore &ignore, const CancelToken &cancel)
{
    const QString base = homeFolderPath() + QStringLiteral("/.local");
    if (!QFileInfo(base).isDir())
        return {};
    const QHash<QString, QString> shims = shimTargets(base + QStringLiteral("/bin"));
    const QString share = standardizePath(base + QStringLiteral("/share"));
    // This application's own data folder also lies among the candidates when it is under
    // ~/.local/share; a folder overlapping it must not be offered for removal.
    const QString ownData = standardizePath(AppPaths::applicationDataFolder());

    QSet<QString> handled;
    QList<InstalledItem> items;
    for (const QString &root : {base + QStringLiteral("/lib"), share}) {
        if (!QFileInfo(root).isDir())
            continue;
        for (const QString &name : InstalledListing::names(root, false)) {
            const QString path = standardizePath(root + QLatin1Char('/') + name);
            if (ignore.isIgnored(path) || handled.contains(path))
                continue;
            // Recorded before the remaining checks, so a path that is turned down is not examined
            // again. It also keeps item ids unique, since the path is the id.
            handled.insert(path);
            if (root == share && (desktopDataNames().contains(name) || PathMatch::overlaps(path, ownData)))
                continue;
            if (!QFileInfo(path).isDir())
                continue;
            QStringList itemShims;
            for (auto it = shims.cbegin(); it != shims.cend(); ++it) {
                // The target may lie deep inside: a shim leading to
                // ~/.local/share/foo/versions/1/foo belongs to ~/.local/share/foo. Several shims
                // can match one folder.
                if (PathMatch::isSameOrInside(it.value(), path))
                    itemShims.append(standardizePath(it.key()));
            }
            // A folder whose program is found nowhere is some application's
            // data (a package store, a game's files): the map and the rules
            // speak of it, and it is never offered as an install.
            if (itemShims.isEmpty() && !holdsProgram(path))
                continue;
            // QHash iterates in no fixed order; sorting keeps the hint and the related paths the
            // same from one scan to the next.
            std::sort(itemShims.begin(), itemShims.end());
            qint64 size = 0;
            // Cancellation does not end the scan. The item is still listed, with size 0 instead of
            // a partial sum, and the loop goes on to the next folder.
            try {
                size = FileSizer::directorySize(path, {}, cancel).bytes;
            } catch (const CancelledError &) {
                size = 0;
            }
            const auto known = knownPackages().constFind(name);
            const bool isKnown = known != knownPackages().cend();
            const QString displayName = isKnown ? known->displayName : name;

            QString hint = manualHint(displayName, path, itemShims);
            if (isKnown)
                hint = known->description + QLatin1Char('\n') + hint;

            InstalledItem item;
            item.id = path;
            item.displayName = displayName;
            item.source = InstalledSource::localTool;
            item.primaryPath = path;
            item.primarySize = size;
            // The search goes by display name, so a known package is looked up under its table
            // name and any other under its folder name.
            item.associatedFiles =
                InstalledInventory::associatedLibraryFiles(displayName, std::nullopt, {}, cancel);
            item.relatedPaths = itemShims;
            item.manualRemovalHint = hint;
            items.append(item);
        }
    }
    sortItems(items);
    return items;
}

} // namespace LocalToolsInventory
