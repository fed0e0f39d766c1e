/*
 * Gathers login items, autostart entries and service definitions whose program is gone, along with
 * leftover helper applications, into a single finding. The file-based collectors work alike: list
 * a folder, read and parse each suitable file, extract its programs and ask missingProgramOf().
 * What cannot be read or judged is not reported. finding() runs the user's sources before the
 * system's and passes the hits through appendUnlessSeen(), whose set of keys lets the earlier
 * source win. A user-level child carries a token of the form kind:value; a system-level child has
 * none, so it is shown but left out of the purge paths.
 */
#include "inventories/OrphanBackgroundItemsInventory.h"

#include "model/IgnoreStore.h"
#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/Json.h"
#include "platform/KeyFileText.h"
#include "platform/NameCheck.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "platform/ProcessRunner.h"
#include "platform/PropertyListValues.h"
#include "platform/SystemPaths.h"
#include "platform/TextOrder.h"
#include "rules/FileSizer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>

namespace OrphanBackgroundItemsInventory {
namespace {

using KeyFileText::desktopString;
using KeyFileText::firstWord;
using KeyFileText::groupValues;
using KeyFileText::valuesInOrder;

constexpr int kOsascriptTimeoutMs = 30'000;

const QString kReason = QStringLiteral("Autostart entries and user services left behind after an incomplete "
                                        "uninstall (for example an updater whose application is gone). Ghosts use 0 bytes "
                                        "but still show in ")
                         + PlatformTerms::loginItemsPlace + u'.';
const QString kHint = QStringLiteral("Prefer Remove selected for ") + PlatformTerms::loginItems + QStringLiteral(" and ")
                      + PlatformTerms::backgroundAgents
                      + QStringLiteral(". Leftover helper apps go to Trash. System services need sudo in a terminal.");
// Used for system property lists and system autostart entries alike. Both come without a token, so
// this text is what tells the user how to proceed.
const QString kSystemDetail =
    QStringLiteral("System LaunchDaemon — program missing; remove with sudo in Terminal");

// Prints one line per login item: name, tab, path. The inner try leaves the path empty when it
// cannot be read, so one broken item does not abort the whole list. loginItems() relies on this
// layout.
const QString kLoginScript = QStringLiteral(
    "set outputLines to {}\n"
    "tell application \"System Events\"\n"
    "  repeat with anItem in (every login item)\n"
    "    set itemName to name of anItem\n"
    "    set itemPath to \"\"\n"
    "    try\n"
    "      set itemPath to (path of anItem) as text\n"
    "    end try\n"
    "    set end of outputLines to itemName & tab & itemPath\n"
    "  end repeat\n"
    "end tell\n"
    "set AppleScript's text item delimiters to linefeed\n"
    "return outputLines as text");

QString systemFolder(SystemPaths::Location location, const QString &relative = QString())
{
    return appendingPath(SystemPaths::location(location), relative);
}

QString userLaunchAgents() { return homeFolderPath() + QStringLiteral("/Library/LaunchAgents"); }
QString userAutostart() { return configHomePath() + QStringLiteral("/autostart"); }
QString userUnits() { return configHomePath() + QStringLiteral("/systemd/user"); }
QString systemAutostart() { return systemFolder(SystemPaths::Etc, QStringLiteral("xdg/autostart")); }

// A folder that cannot be listed counts as empty. QFileInfo looks through links, so a dangling one
// is dropped here. The sorting also settles which of two entries with a common key is met first,
// and therefore kept.
QStringList fileNames(const QString &folder)
{
    // Files, and links that lead to one, in name order.
    QStringList names = DirectoryReader::entryNames(folder).value_or(QStringList());
    names.removeIf([&](const QString &name) { return !QFileInfo(folder + QLatin1Char('/') + name).isFile(); });
    std::sort(names.begin(), names.end());
    return names;
}

// Both tests look through links. isFile() is needed because directories normally carry the execute
// bit too.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString withoutSuffix(const QString &name, QLatin1String suffix)
{
    return name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
}

// Joins PATH with the usual program folders, because the environment of this process may be
// narrower than that of the session that starts the entry. Searching too widely only leaves an
// orphan unreported; searching too narrowly would condemn a working entry. Repeated folders do no
// harm, as the caller asks only whether one of them has the program.
QStringList searchFolders()
{
    QStringList folders;
    for (const QString &piece : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A relative piece of PATH would be looked up from this process's working folder, which
        // says nothing about the entry.
        if (piece.startsWith(QLatin1Char('/')))
            folders.append(piece);
    }
    folders << systemFolder(SystemPaths::UsrLocal, QStringLiteral("bin"))
            << systemFolder(SystemPaths::UsrLocal, QStringLiteral("sbin"))
            << systemFolder(SystemPaths::Usr, QStringLiteral("bin")) << systemFolder(SystemPaths::Usr, QStringLiteral("sbin"))
            << systemFolder(SystemPaths::VolumeRoot, QStringLiteral("bin"))
            << systemFolder(SystemPaths::VolumeRoot, QStringLiteral("sbin"))
            << homeFolderPath() + QStringLiteral("/.local/bin");
    return folders;
}

// An entry is an orphan when it names programs and none of them exists.
std::optional<QString> missingProgramOf(const QStringList &programs)
{
    // Without a named program there is nothing to judge, so the entry is not an orphan. With
    // {/opt/x/x, x-helper}, finding x-helper alone clears the entry; if both are missing, /opt/x/x
    // is reported.
    if (programs.isEmpty())
        return std::nullopt;
    if (std::any_of(programs.cbegin(), programs.cend(), programExists))
        return std::nullopt;
    return programs.first();
}

std::optional<QByteArray> readSettingsFile(const QString &path)
{
    // Links are followed (units are often linked in); a link to /dev/null (a
    // masked unit), a pipe or a device is not a regular file and is skipped.
    const BoundedFile::Result read = BoundedFile::read(path, BoundedFile::kToolSettings, BoundedFile::Links::follow);
    if (!read.ok())
        return std::nullopt;
    return read.bytes;
}

// Serves the user's and the system's autostart folders. Every nullopt means "not an orphan",
// whether the file was unreadable, the entry hidden, or a program found.
std::optional<OrphanEntry> orphanAutostartEntry(const QString &folder, const QString &fileName)
{
    const QString path = standardizePath(folder + QLatin1Char('/') + fileName);
    const std::optional<QByteArray> text = readSettingsFile(path);
    if (!text)
        return std::nullopt;
    const std::optional<QStringList> programs = autostartProgramPaths(*text);
    if (!programs)
        return std::nullopt;
    const std::optional<QString> missing = missingProgramOf(*programs);
    if (!missing)
        return std::nullopt;
    const QMultiHash<QString, QString> values = groupValues(*text, u"Desktop Entry");
    // value(0) gives an empty string when the key is absent, so an entry without a name falls back
    // to its file name: foo.desktop is shown as foo.
    const QString name = desktopString(valuesInOrder(values, QStringLiteral("Name")).value(0)).trimmed();
    return OrphanEntry{path, fileName, name.isEmpty() ? withoutSuffix(fileName, QLatin1String(".desktop")) : name,
                       *missing};
}

// A token value the removal side accepts: a login item's name without
// control characters, or an absolute path.
bool isValidToken(const QString &token)
{
    // Splits at the first colon only, because a login item's name may contain more of them:
    // "login-item:Foo: Helper" gives the kind login-item and the value "Foo: Helper".
    const qsizetype colon = token.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString kind = token.left(colon);
    const QString value = token.mid(colon + 1).trimmed();
    if (value.isEmpty() || hasControlCharacters(value))
        return false;
    if (kind == QLatin1String("login-item"))
        return true;
    if (kind == QLatin1String("launch-agent") || kind == QLatin1String("trash-helper"))
        return value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('~'));
    // An unknown kind is refused, so a new kind of token must be added here before its children
    // can reach the purge list.
    return false;
}

// Fills the fields these entries have in common. The date is a fixed distant past, not a file's
// own date, and a nullopt token marks a child that is for information only.
FindingChild child(const QString &path, qint64 size, const QString &name, const QString &detail,
                   const std::optional<QString> &token)
{
    return FindingChild::make(path, size, name, Json::distantPast(), detail, token, std::nullopt);
}

// A ghost login item has no file, yet its child needs a path, so one is made up inside the
// LaunchAgents folder. Slashes and colons become hyphens to keep the name a single path component:
// "A/B:C" ends in "A-B-C".
QString placeholderPath(const QString &itemName)
{
    QString safe = itemName;
    safe.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    return standardizePath(userLaunchAgents() + QStringLiteral("/.sweepstead-login-item-") + safe);
}

// Where a login item's existing target is an ordinary application or file,
// not a helper left behind: inside the applications folders, or anything that
// is no application bundle, or a bundle of the system's own folders.
bool isRegularTarget(const QString &target)
{
    const QString applications = standardizePath(SystemPaths::location(SystemPaths::Applications));
    const QString userApplications = homeFolderPath() + QStringLiteral("/Applications");
    // The added slash keeps a sibling such as /Applications2 from matching /Applications.
    if (target.startsWith(applications + QLatin1Char('/')) || target.startsWith(userApplications + QLatin1Char('/')))
        return true;
    if (!lastPathComponent(target).endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        return true;
    // Only application bundles outside the applications folders get this far. One inside these
    // system folders is regular; one elsewhere, say in a support folder of the user's Library,
    // makes the function return false and is treated as a leftover.
    const QStringList systemFolders{
        systemFolder(SystemPaths::System),           systemFolder(SystemPaths::Library),
        systemFolder(SystemPaths::Usr),              systemFolder(SystemPaths::VolumeRoot, QStringLiteral("bin")),
        systemFolder(SystemPaths::VolumeRoot, QStringLiteral("sbin")),
    };
    return std::any_of(systemFolders.cbegin(), systemFolders.cend(),
                       [&](const QString &folder) { return PathMatch::isSameOrInside(target, folder); });
}

} // namespace

// ---- shared ----

bool programExists(const QString &program)
{
    // Returning true means "do not report", so it is the answer for whatever cannot be judged: an
    // empty name here, and below a relative path with a slash, which depends on an unknown working
    // folder.
    if (program.isEmpty())
        return true;
    // For an absolute path mere existence is enough; the execute bit is not asked for. A link
    // whose destination is gone counts as missing.
    if (program.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(program);
    if (program.contains(QLatin1Char('/')))
        return true;
    // A bare name is looked up as a shell would do it, so here the file must also be executable.
    const QStringList folders = searchFolders();
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
        return isExecutableFile(folder + QLatin1Char('/') + program);
    });
}

// Keys are compared trimmed and in lower case. One key already seen drops the whole child, and its
// other keys are then not recorded. A child whose keys are all blank can match nothing and is
// appended.
void appendUnlessSeen(const FindingChild &newChild, const QStringList &keys, QSet<QString> &seen,
                      QList<FindingChild> &children)
{
    QStringList normalized;
    for (const QString &key : keys) {
        const QString trimmed = key.trimmed().toLower();
        if (!trimmed.isEmpty())
            normalized.append(trimmed);
    }
    // All keys are checked before the first is stored; storing them one by one would let a child
    // with two equal keys block itself.
    if (std::any_of(normalized.cbegin(), normalized.cend(), [&](const QString &key) { return seen.contains(key); }))
        return;
    for (const QString &key : std::as_const(normalized))
        seen.insert(key);
    children.append(newChild);
}

// Larger entries come first. Ghosts share size 0, so among them the name decides, and full ties
// keep the order in which they were collected.
void sortChildren(QList<FindingChild> &children)
{
    std::stable_sort(children.begin(), children.end(), [](const FindingChild &a, const FindingChild &b) {
        if (a.size != b.size)
            return a.size > b.size;
        return caseInsensitiveCompare(a.name, b.name) < 0;
    });
}

// ---- macOS ----

std::optional<QString> runOsascript(const QString &script)
{
    const QString tool = SystemPaths::tool(SystemPaths::Osascript);
    // Without the tool there are no login items to ask for, which loginItems() treats like an
    // empty list. The file sources are still searched.
    if (!isExecutableFile(tool))
        return std::nullopt;
    const ProcessResult result = runProcess(tool, {QStringLiteral("-e"), script}, kOsascriptTimeoutMs);
    if (!result.succeeded())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(result.standardOutput);
    if (decoder.hasError())
        return std::nullopt;
    // Besides the final newline this can remove the tab after the last item when its path is
    // empty: "Foo" and a tab come back as "Foo". loginItems() therefore has to accept a line
    // without a tab.
    return text.trimmed();
}

QList<LoginItem> loginItems()
{
    const std::optional<QString> output = runOsascript(kLoginScript);
    if (!output || output->isEmpty())
        return {};
    QList<LoginItem> items;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]"));
    for (const QString &line : output->split(lineBreaks, Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString name = (tab < 0 ? line : line.left(tab)).trimmed();
        if (name.isEmpty())
            continue;
        std::optional<QString> path;
        if (tab >= 0) {
            const QString value = line.mid(tab + 1).trimmed();
            // "missing value" is AppleScript's text for an absent value. It is treated like an
            // empty path, and the item is then reported as a ghost.
            if (!value.isEmpty() && value != QLatin1String("missing value"))
                path = value;
        }
        items.append(LoginItem{name, path});
    }
    return items;
}

// Collects the Program value and the first of ProgramArguments, without repeating equal paths.
// Since an orphan needs all of them missing, either one existing clears the property list.
QStringList programPaths(const QVariantMap &plist)
{
    QStringList paths;
    if (const std::optional<QString> program = PropertyList::textValue(plist, QStringLiteral("Program"));
        program && !program->isEmpty())
        paths.append(standardizePath(*program));
    const auto arguments = plist.constFind(QStringLiteral("ProgramArguments"));
    if (arguments != plist.cend() && arguments->typeId() == QMetaType::QVariantList) {
        const QVariantList list = arguments->toList();
        // The types are checked first because a property list may hold anything under this key. An
        // empty list or a first element that is not text adds no program.
        if (!list.isEmpty() && list.first().typeId() == QMetaType::QString && !list.first().toString().isEmpty()) {
            const QString first = standardizePath(list.first().toString());
            if (!paths.contains(first))
                paths.append(first);
        }
    }
    return paths;
}

// Works on user and system folders alike; the caller decides whether the results may be removed.
// Results follow the order of `folders`, then file name. A blank label is replaced by the file
// name without .plist.
QList<OrphanPlist> orphanPlists(const QStringList &folders)
{
    QList<OrphanPlist> found;
    for (const QString &folder : folders) {
        for (const QString &name : fileNames(folder)) {
            if (!name.endsWith(QLatin1String(".plist")))
                continue;
            const QString path = standardizePath(folder + QLatin1Char('/') + name);
            const std::optional<QVariantMap> plist = PropertyList::readDictionary(path);
            if (!plist)
                continue;
            const std::optional<QString> missing = missingProgramOf(programPaths(*plist));
            if (!missing)
                continue;
            const QString label = PropertyList::textValue(*plist, QStringLiteral("Label")).value_or(QString()).trimmed();
            found.append(OrphanPlist{path, label.isEmpty() ? withoutSuffix(name, QLatin1String(".plist")) : label,
                                     *missing});
        }
    }
    return found;
}

QList<OrphanPlist> userOrphanPlists()
{
    return orphanPlists({userLaunchAgents(), homeFolderPath() + QStringLiteral("/Library/LaunchDaemons")});
}

// ---- Linux ----

std::optional<QStringList> autostartProgramPaths(const QByteArray &entryText)
{
    const QMultiHash<QString, QString> values = groupValues(entryText, u"Desktop Entry");
    // Hidden=true means that the entry counts as deleted, so it starts nothing and cannot be
    // broken.
    if (valuesInOrder(values, QStringLiteral("Hidden")).value(0).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    QStringList programs;
    // TryExec and the first word of Exec are both kept: TryExec=foo with Exec=/usr/bin/foo --bg
    // gives {foo, /usr/bin/foo}. The entry is an orphan only if neither is found.
    const QString tryExec = desktopString(valuesInOrder(values, QStringLiteral("TryExec")).value(0)).trimmed();
    if (!tryExec.isEmpty())
        programs.append(tryExec);
    const QString exec = firstWord(desktopString(valuesInOrder(values, QStringLiteral("Exec")).value(0)), false);
    if (!exec.isEmpty() && !programs.contains(exec))
        programs.append(exec);
    return programs;
}

// The first ExecStart that names a program decides, and later ones are not looked at. An empty
// result makes missingProgramOf() leave the unit alone.
QStringList unitProgramPaths(const QByteArray &unitText)
{
    const QMultiHash<QString, QString> values = groupValues(unitText, u"Service");
    for (const QString &execStart : valuesInOrder(values, QStringLiteral("ExecStart"))) {
        qsizetype start = 0;
        // systemd allows these characters before the path to change how the command is run. They
        // are not part of the program: "@-/usr/bin/foo" moves start to 2 and leaves /usr/bin/foo.
        while (start < execStart.size() && QStringLiteral("@-:+!").contains(execStart.at(start)))
            ++start;
        QString program = firstWord(execStart.mid(start), true);
        if (program.isEmpty())
            continue; // an empty ExecStart= resets the list
        // %h is replaced before the test for other specifiers because it is known here: the user's
        // home folder. So %h/bin/foo is judged, while /opt/%i/run gives an empty list.
        program.replace(QStringLiteral("%h"), homeFolderPath());
        if (program.contains(QLatin1Char('%')))
            return {}; // other specifiers depend on the instance: not judged
        return {program};
    }
    return {};
}

QList<OrphanEntry> userOrphanAutostartEntries()
{
    QList<OrphanEntry> found;
    const QString folder = userAutostart();
    for (const QString &name : fileNames(folder)) {
        if (!name.endsWith(QLatin1String(".desktop")))
            continue;
        if (const std::optional<OrphanEntry> entry = orphanAutostartEntry(folder, name))
            found.append(*entry);
    }
    return found;
}

QList<OrphanEntry> systemOrphanAutostartEntries()
{
    // Names are taken without reading the files, so even a user entry that is hidden or unreadable
    // takes the system entry of that name out of the search.
    const QStringList userNames = fileNames(userAutostart());
    QList<OrphanEntry> found;
    const QString folder = systemAutostart();
    for (const QString &name : fileNames(folder)) {
        // A user entry of the same file name replaces (or deletes) the system one.
        if (!name.endsWith(QLatin1String(".desktop")) || userNames.contains(name))
            continue;
        if (const std::optional<OrphanEntry> entry = orphanAutostartEntry(folder, name))
            found.append(*entry);
    }
    return found;
}

// Only .service files are judged; timers, sockets and other unit types name no program of their
// own. The display name loses the suffix, so foo.service is shown as foo.
QList<OrphanEntry> userOrphanUnits()
{
    QList<OrphanEntry> found;
    const QString folder = userUnits();
    for (const QString &name : fileNames(folder)) {
        if (!name.endsWith(QLatin1String(".service")))
            continue;
        const QString path = standardizePath(folder + QLatin1Char('/') + name);
        const std::optional<QByteArray> text = readSettingsFile(path);
        if (!text)
            continue;
        if (const std::optional<QString> missing = missingProgramOf(unitProgramPaths(*text)))
            found.append(OrphanEntry{path, name, withoutSuffix(name, QLatin1String(".service")), *missing});
    }
    return found;
}

// ---- the finding ----

std::optional<Finding> finding(const QStringList &ignoredPaths)
{
    const QString launchAgents = standardizePath(userLaunchAgents());
    // The finding stands for one folder: LaunchAgents if it exists, otherwise the autostart
    // folder. Ignoring that folder suppresses the whole finding, and this is tested before any
    // collector or the login script runs.
    const QString findingPath = QFileInfo(launchAgents).isDir() ? launchAgents : standardizePath(userAutostart());
    if (IgnoreStore{ignoredPaths}.isIgnored(findingPath))
        return std::nullopt;

    QList<FindingChild> children;
    QSet<QString> seen;
    const auto add = [&](const FindingChild &newChild, const QStringList &keys) {
        appendUnlessSeen(newChild, keys, seen, children);
    };
    // The prefixes keep the kinds of key apart in the one shared set, so a login item called foo
    // does not hide a service labelled foo.
    const auto login = [](const QString &name) { return QStringLiteral("login:") + name; };
    const auto pathKey = [](const QString &path) { return QStringLiteral("path:") + path; };
    const auto plistKey = [](const QString &path) { return QStringLiteral("plist:") + path; };
    const auto labelKey = [](const QString &label) { return QStringLiteral("label:") + label; };

    // A login item ends in one of four ways: no path or a missing target makes a ghost of 0 bytes,
    // an existing bundle in an unusual place is a leftover helper, and a regular target is not
    // reported.
    for (const LoginItem &item : loginItems()) {
        if (!item.path) {
            add(child(placeholderPath(item.name), 0, item.name,
                      QStringLiteral("Autostart entry — path missing (ghost after uninstall)"),
                      QStringLiteral("login-item:") + item.name),
                {login(item.name)});
            continue;
        }
        const QString target = standardizePath(*item.path);
        if (!QFileInfo::exists(target)) {
            add(child(placeholderPath(item.name), 0, item.name,
                      QStringLiteral("Autostart entry — target missing (") + target + QLatin1Char(')'),
                      QStringLiteral("login-item:") + item.name),
                {login(item.name), pathKey(target)});
        } else if (!isRegularTarget(target)) {
            // Here the child's path is the real bundle, not a placeholder, since the bundle itself
            // is what goes to the Trash.
            add(child(target, FileSizer::allocatedSize(target), item.name,
                      QStringLiteral("Leftover helper — parent app appears uninstalled"),
                      QStringLiteral("trash-helper:") + target),
                {login(item.name), pathKey(target)});
        }
    }
    // Key and token use the file name, such as foo.desktop, not the displayed name, which may be
    // translated or shared by several entries.
    for (const OrphanEntry &entry : userOrphanAutostartEntries()) {
        add(child(entry.path, FileSizer::allocatedSize(entry.path), entry.name,
                  QStringLiteral("Autostart entry — target missing (") + entry.missingProgram + QLatin1Char(')'),
                  QStringLiteral("login-item:") + entry.fileName),
            {login(entry.fileName), pathKey(entry.path)});
    }
    for (const OrphanPlist &plist : userOrphanPlists()) {
        add(child(plist.plistPath, FileSizer::allocatedSize(plist.plistPath), plist.label,
                  QStringLiteral("LaunchAgent — program missing (") + plist.missingProgram + QLatin1Char(')'),
                  QStringLiteral("launch-agent:") + plist.plistPath),
            {plistKey(plist.plistPath), labelKey(plist.label)});
    }
    // User units share the token kind and key prefixes of launch agents, so a unit and a property
    // list with the same label count as one entry.
    for (const OrphanEntry &unit : userOrphanUnits()) {
        add(child(unit.path, FileSizer::allocatedSize(unit.path), unit.name,
                  QStringLiteral("User service — program missing (") + unit.missingProgram + QLatin1Char(')'),
                  QStringLiteral("launch-agent:") + unit.path),
            {plistKey(unit.path), labelKey(unit.name)});
    }
    // Run after the user's own sources: when a system property list has the same label as a user
    // one, the user's is already recorded, and the removable child is the one that stays.
    for (const OrphanPlist &plist : orphanPlists({systemFolder(SystemPaths::Library, QStringLiteral("LaunchAgents")),
                                                  systemFolder(SystemPaths::Library, QStringLiteral("LaunchDaemons"))})) {
        add(child(plist.plistPath, FileSizer::allocatedSize(plist.plistPath), plist.label, kSystemDetail, std::nullopt),
            {plistKey(plist.plistPath), labelKey(plist.label)});
    }
    for (const OrphanEntry &entry : systemOrphanAutostartEntries()) {
        add(child(entry.path, FileSizer::allocatedSize(entry.path), entry.name, kSystemDetail, std::nullopt),
            {pathKey(entry.path)});
    }
    if (children.isEmpty())
        return std::nullopt;

    // Sorted before the loop, so the purge paths follow the order in which the children are shown.
    sortChildren(children);
    qint64 total = 0;
    QStringList purge;
    for (const FindingChild &item : std::as_const(children)) {
        // The total covers the system entries too, although they are not purged. A user property
        // list of 4096 bytes, a system one of 4096 and a ghost of 0 give a total of 8192 and two
        // purge paths.
        total += item.size;
        // System children fail for want of a token, and a login item whose name holds control
        // characters fails the validity test. Both stay visible in the list of children.
        if (item.reclaimToken && isValidToken(*item.reclaimToken))
            purge.append(item.path);
    }
    // The id is new on every call, so it cannot be used to recognise the same finding in a later
    // scan.
    return Finding::make(QUuid::createUuid(), findingPath, total, QStringLiteral("system.orphan_background_items"),
                         QStringLiteral("system"), Safety::review, kReason, kHint, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, purge, children);
}

} // namespace OrphanBackgroundItemsInventory
