/*
 * Scans three home folders for single-file applications and turns each into an item with the
 * desktop entries that start it attached. scan walks the folders, and the first accepted AppImage
 * makes it call desktopEntries, which reads the user's launcher entries into a map that all later
 * matches share. The match between the two is plain string equality, so it works only while both
 * the file path and the programs from launchedPrograms go through standardizePath. nameParts feeds
 * the title and the removal hint; an item's identity is its path.
 */
#include "inventories/AppImageInventory.h"

#include "inventories/InstalledListing.h"
#include "platform/BoundedFile.h"
#include "platform/EntryValues.h"
#include "platform/FileUsage.h"
#include "platform/KeyFileText.h"
#include "platform/NameCheck.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace AppImageInventory {

namespace {

// A leading dot disqualifies the name, and the extension is compared without case:
// "krita.appimage" passes, ".krita.AppImage" does not.
bool isAppImageName(const QString &name)
{
    return !name.startsWith(QLatin1Char('.'))
        && pathExtension(name).compare(QLatin1String("AppImage"), Qt::CaseInsensitive) == 0;
}

QString applicationsFolder() { return dataHomePath() + QStringLiteral("/applications"); }

// Desktop entry path -> the programs it starts, for every entry of the
// user's applications folder.
QHash<QString, QStringList> desktopEntries()
{
    QHash<QString, QStringList> entries;
    const QString folder = applicationsFolder();
    for (const QString &name : InstalledListing::names(folder, false)) {
        if (!name.endsWith(QLatin1String(".desktop")))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // The read is bounded, and an entry that fails to read is left out of the map, so no
        // AppImage can claim it as a launcher.
        const BoundedFile::Result read = BoundedFile::read(path, BoundedFile::kToolSettings);
        if (read.ok())
            entries.insert(standardizePath(path), launchedPrograms(read.bytes));
    }
    return entries;
}

QString hint(const QString &name, const QString &path, qsizetype entries)
{
    QStringList lines{QStringLiteral("A single-file application: quit ") + name + QStringLiteral(", then move ")
                      + tildePath(path) + QStringLiteral(" to Trash (Move install to Trash below).")};
    if (entries > 0)
        lines.append(entries == 1 ? QStringLiteral("Its desktop entry goes to Trash with it.")
                                  : QStringLiteral("Its desktop entries go to Trash with it."));
    lines.append(QStringLiteral("Settings it keeps in your home folder are not included."));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QStringList folders()
{
    const QString home = homeFolderPath();
    return {home + QStringLiteral("/Applications"), home + QStringLiteral("/.local/bin"), home + QStringLiteral("/opt")};
}

NameParts nameParts(const QString &fileName)
{
    QString base = fileName;
    // The extra 1 takes the dot: "Krita-5.2.2-x86_64.AppImage" loses 8 + 1 characters and becomes
    // "Krita-5.2.2-x86_64".
    if (isAppImageName(base))
        base.chop(pathExtension(base).size() + 1);
    // This suffix has to go before the version is matched. The version pattern runs to the end of
    // the name and would otherwise yield "5.2.2-x86_64" instead of "5.2.2".
    static const QRegularExpression arch(QStringLiteral(
        "[-_.](x86[-_]64|amd64|x64|aarch64|arm64|armhf|armv7l|i[36]86|x86)$"), QRegularExpression::CaseInsensitiveOption);
    base.remove(arch);
    static const QRegularExpression version(QStringLiteral("[-_][vV]?(\\d.*)$"));
    const QRegularExpressionMatch match = version.match(base);
    // A match at position 0 would leave an empty name, so "_2048" stays whole as the name and has
    // no version. For "Krita-5.2.2" the match starts at 5, which gives "Krita" and "5.2.2".
    if (match.hasMatch() && match.capturedStart() > 0)
        return {base.left(match.capturedStart()), match.captured(1)};
    return {base, std::nullopt};
}

QStringList launchedPrograms(const QByteArray &entryText)
{
    const QMultiHash<QString, QString> values = KeyFileText::groupValues(entryText, u"Desktop Entry");
    QStringList programs;
    // A missing key gives an empty string through value(0), which the test for a leading slash
    // below then rejects.
    const QString tryExec =
        KeyFileText::desktopString(KeyFileText::valuesInOrder(values, QStringLiteral("TryExec")).value(0)).trimmed();
    const QString exec = KeyFileText::firstWord(
        KeyFileText::desktopString(KeyFileText::valuesInOrder(values, QStringLiteral("Exec")).value(0)), false);
    // Both values are considered: a TryExec and an Exec that name different absolute paths give
    // two programs, while equal ones collapse to one after standardising. A bare command such as
    // "krita" is dropped because it cannot be compared with a file path.
    for (const QString &program : {tryExec, exec})
        if (program.startsWith(QLatin1Char('/')) && !hasControlCharacters(program)
            && !programs.contains(standardizePath(program)))
            programs.append(standardizePath(program));
    return programs;
}

QList<InstalledItem> scan(const IgnoreStore &ignore)
{
    QList<InstalledItem> items;
    std::optional<QHash<QString, QStringList>> entries; // read once, when the first AppImage is found
    for (const QString &folder : folders()) {
        for (const QString &name : InstalledListing::names(folder, false)) {
            if (!isAppImageName(name))
                continue;
            const QString path = standardizePath(folder + QLatin1Char('/') + name);
            // Only regular files pass, so a folder that happens to be named "x.AppImage" is
            // skipped.
            const std::optional<struct stat> values = entryValues(path);
            if (!values || !S_ISREG(values->st_mode) || ignore.isIgnored(path))
                continue;
            if (!entries)
                entries = desktopEntries();
            QList<AssociatedPath> launchers;
            // An entry can belong to more than one AppImage when its TryExec and Exec name
            // different files; it is then attached to each of them.
            for (auto entry = entries->cbegin(); entry != entries->cend(); ++entry)
                if (entry.value().contains(path))
                    launchers.append(AssociatedPath{entry.key(), entry.key(), FileSizer::removalSize(entry.key()),
                                                    AssociatedKind::other});
            // The map is a QHash, whose iteration order is not fixed. Sorting by size and then by
            // path gives the same launcher order on every scan.
            std::stable_sort(launchers.begin(), launchers.end(), [](const AssociatedPath &a, const AssociatedPath &b) {
                return a.size != b.size ? a.size > b.size : a.path < b.path;
            });
            const NameParts parts = nameParts(name);

            InstalledItem item;
            item.id = path;
            item.primaryPath = path;
            item.displayName = parts.version ? parts.name + QStringLiteral(" · ") + *parts.version : parts.name;
            item.source = InstalledSource::application;
            item.primarySize = FileSizer::removalSize(path, *values);
            item.manualRemovalHint = hint(parts.name, path, launchers.size());
            item.lastUsed = FileUsage::lastUsedDate(path, std::nullopt);
            items.append(item.withAssociatedFiles(launchers));
        }
    }
    return items;
}

} // namespace AppImageInventory
