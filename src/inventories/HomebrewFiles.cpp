/*
 * Reads two kinds of files Homebrew leaves on disk, without running `brew`: the package index in
 * its API cache, for descriptions, and the install receipts in the Cellar, for dependency facts.
 * apiCacheDescriptions tries the possible cache folders in order and takes the first that
 * descriptionsIn can read. readInstallReceipts opens one receipt per formula and inverts the
 * dependency lists, so that each needed formula leads to those that need it. Files are read
 * through BoundedFile, and one that fails to read or parse is passed over.
 */
#include "inventories/HomebrewInventory.h"

#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NaturalCompare.h"
#include "platform/PathUtils.h"
#include "platform/TextOrder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace HomebrewInventory {

namespace {

// Where brew keeps its API cache: the macOS place under the home folder,
// else the XDG cache folder that brew uses on Linux.
QStringList apiCacheFolders()
{
    const QString home = homeFolderPath();
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    // The XDG rules call for an absolute path, so a relative value is treated like an unset one.
    if (cacheHome.isEmpty() || !cacheHome.startsWith(QLatin1Char('/')))
        cacheHome = home + QStringLiteral("/.cache");
    return {home + QStringLiteral("/Library/Caches/Homebrew/api/internal"),
            cacheHome + QStringLiteral("/Homebrew/api/internal")};
}

std::optional<QStringList> listNames(const QString &folder)
{
    return DirectoryReader::entryNames(folder);
}

// None means that this folder has no usable index and the next may be tried. An empty table means
// that the index was read but held no wanted description, which ends the search in
// apiCacheDescriptions.
std::optional<QHash<QString, QString>> descriptionsIn(const QString &folder,
                                                      const std::optional<QSet<QString>> &names)
{
    const std::optional<QStringList> listed = listNames(folder);
    if (!listed)
        return std::nullopt;
    QStringList files;
    for (const QString &name : *listed)
        if (name.startsWith(QLatin1String("packages.")) && name.endsWith(QLatin1String(".jws.json.payload")))
            files.append(name);
    if (files.isEmpty())
        return std::nullopt;
    // Several index files may lie side by side; the one whose name is greatest in plain text order
    // is taken.
    const QString newest
        = *std::max_element(files.cbegin(), files.cend(),
                            [](const QString &a, const QString &b) { return plainTextCompare(a, b) < 0; });
    // Whatever lies in the cache folder under that name: a pipe or a
    // device there must not hold the installed-apps scan.
    const BoundedFile::Result read = BoundedFile::read(folder + QLatin1Char('/') + newest, BoundedFile::kPackageIndex);
    if (!read.ok())
        return std::nullopt;
    const QByteArray &bytes = read.bytes;
    // The JSON starts after the first line, which is skipped unread. A file without a line break
    // has no such part and counts as unusable.
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        return std::nullopt;
    QByteArray json = bytes.mid(lineEnd + 1);
    if (json.endsWith('\n'))
        json.chop(1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;

    QHash<QString, QString> result;
    const auto descriptionOf = [](const QJsonValue &package) -> QString {
        if (!package.isObject())
            return {};
        const QJsonValue desc = package.toObject().value(QStringLiteral("desc"));
        return desc.isString() ? desc.toString() : QString();
    };
    // Casks come second, so for a name in both tables the cask's description replaces the
    // formula's. An empty description is not inserted and therefore cannot erase one already
    // found.
    for (const QString &member : {QStringLiteral("formulae"), QStringLiteral("casks")}) {
        const QJsonValue packages = document.object().value(member);
        if (!packages.isObject())
            continue;
        const QJsonObject table = packages.toObject();
        if (names) {
            // Looking up the wanted names avoids walking the whole table; a name it lacks gives an
            // undefined value, which descriptionOf turns into an empty text.
            for (const QString &name : *names) {
                const QString desc = descriptionOf(table.value(name));
                if (!desc.isEmpty())
                    result.insert(name, desc);
            }
        } else {
            for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
                const QString desc = descriptionOf(it.value());
                if (!desc.isEmpty())
                    result.insert(it.key(), desc);
            }
        }
    }
    return result;
}

// Drops names such as ".DS_Store" and keeps the given order; versions get their own sort in
// readInstallReceipts.
QStringList visibleSorted(const QStringList &names)
{
    QStringList visible;
    for (const QString &name : names)
        if (!name.startsWith(QLatin1Char('.')))
            visible.append(name);
    return visible;
}

} // namespace

std::optional<QHash<QString, QString>> apiCacheDescriptions(const std::optional<QSet<QString>> &names)
{
    for (const QString &folder : apiCacheFolders())
        if (std::optional<QHash<QString, QString>> found = descriptionsIn(folder, names))
            return found;
    return std::nullopt;
}

// A formula whose folder, newest keg or receipt gives nothing is skipped, so its needs are then
// absent from `dependents`. An unreadable Cellar gives an empty summary.
ReceiptSummary readInstallReceipts(const QString &cellarPath)
{
    ReceiptSummary summary;
    QHash<QString, QStringList> dependents;
    for (const QString &formula : visibleSorted(listNames(cellarPath).value_or(QStringList()))) {
        const QString formulaFolder = cellarPath + QLatin1Char('/') + formula;
        const std::optional<QStringList> listed = listNames(formulaFolder);
        if (!listed)
            continue;
        QStringList versions = visibleSorted(*listed);
        if (versions.isEmpty())
            continue;
        // Natural order puts "1.10.0" after "1.9.2", where plain text order would make "1.9.2" the
        // last and pick the older receipt.
        std::stable_sort(versions.begin(), versions.end(), naturalLess);
        const BoundedFile::Result read = BoundedFile::read(
            formulaFolder + QLatin1Char('/') + versions.last() + QStringLiteral("/INSTALL_RECEIPT.json"),
            BoundedFile::kToolSettings);
        if (!read.ok())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        const QJsonObject receipt = document.object();
        const QJsonValue asDependency = receipt.value(QStringLiteral("installed_as_dependency"));
        // Only a real boolean is recorded. A missing key in the summary thus means that the
        // receipt did not say, which differs from false.
        if (asDependency.isBool())
            summary.installedAsDependency.insert(formula, asDependency.toBool());
        const QJsonValue onRequest = receipt.value(QStringLiteral("installed_on_request"));
        if (onRequest.isBool())
            summary.installedOnRequest.insert(formula, onRequest.toBool());
        for (const QJsonValue &entry : receipt.value(QStringLiteral("runtime_dependencies")).toArray()) {
            const QJsonObject dependency = entry.toObject();
            QJsonValue name = dependency.value(QStringLiteral("full_name"));
            if (!name.isString())
                name = dependency.value(QStringLiteral("name"));
            if (!name.isString())
                continue;
            // A full name may carry its tap: "homebrew/core/openssl@3" becomes "openssl@3", the
            // form in which Cellar folders are named.
            const QString needed = lastPathComponent(name.toString());
            if (needed.isEmpty() || needed == formula)
                continue;
            // Inverts the relation: a receipt of "curl" that lists "openssl@3" adds "curl" under
            // "openssl@3". The reference must not outlive the next insertion into the hash, which
            // may move the lists.
            QStringList &list = dependents[needed];
            if (!list.contains(formula))
                list.append(formula);
        }
    }
    for (auto it = dependents.begin(); it != dependents.end(); ++it) {
        std::stable_sort(it->begin(), it->end(),
                         [](const QString &a, const QString &b) { return caseInsensitiveCompare(a, b) < 0; });
        summary.dependents.insert(it.key(), *it);
    }
    return summary;
}

} // namespace HomebrewInventory
