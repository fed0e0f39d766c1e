/*
 * Finds the YAML rule packs, reads each one as UTF-8 and decodes it into a RulePackFile by way of
 * a SimpleYAML tree and its JSON form. loadAll takes the ordered list from packFileLocations and
 * passes each path through readUtf8 and then decodePack. An exception from either step leaves
 * loadAll, and the packs decoded so far are lost with it. The embedded text goes through the same
 * decodePack when the list is empty. The search order matters twice: it settles which of two files
 * with the same name is loaded, and it becomes the order of the packs.
 */
#include "rules/RulePackLoader.h"

#include "platform/AppPaths.h"
#include "platform/BoundedFile.h"
#include "platform/PathUtils.h"
#include "rules/SimpleYAML.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

RulePackReadError::RulePackReadError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace RulePackLoader {

namespace {

const QString kResourcePackName = QStringLiteral("dev.pack.yaml");
const QString kRulePacksFolder = QStringLiteral("RulePacks");

// Files whose extension is one of `extensions`, in listing order. A folder
// that does not exist or cannot be listed gives nothing.
QStringList entriesWithExtension(const QString &folder, const QStringList &extensions, QDir::Filters kinds)
{
    QStringList found;
    // An empty path must stop here, because QDir takes an empty path as the current directory and
    // would list whatever folder the program was started in.
    if (folder.isEmpty())
        return found;
    const QDir dir(folder);
    // Sorting by name keeps the pack order the same whatever order the file system returns entries
    // in.
    for (const QString &name : dir.entryList(kinds | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (extensions.contains(pathExtension(name)))
            found.append(dir.filePath(name));
    }
    return found;
}

QString readUtf8(const QString &path)
{
    const QString name = lastPathComponent(path);
    QByteArray bytes;
    if (path.startsWith(QLatin1Char(':'))) {
        // Built into the application: no pipe or device can stand there.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw RulePackReadError(QStringLiteral("The file “%1” couldn’t be opened.").arg(name));
        // readAll returns the bytes it got even when it fails part way, so the error has to be
        // checked afterwards or a cut-off pack would be parsed.
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw RulePackReadError(QStringLiteral("The file “%1” couldn’t be read.").arg(name));
    } else {
        // A pipe, a device or a huge file in a packs folder fails like an
        // unreadable one instead of stopping the scan.
        BoundedFile::Result file = BoundedFile::read(path, BoundedFile::kRulePack, BoundedFile::Links::follow);
        if (!file.ok())
            throw RulePackReadError(QStringLiteral("The file “%1” couldn’t be opened.").arg(name));
        bytes = std::move(file.bytes);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Invalid bytes do not stop the decoder, it puts replacement characters in their place. Only
    // hasError tells such text from text that really holds them.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw RulePackReadError(
            QStringLiteral("The file “%1” couldn’t be opened because it isn’t valid UTF-8 text.").arg(name));
    return text;
}

} // namespace

RulePackSources defaultSources()
{
    RulePackSources sources;
    sources.resourceRoot = QStringLiteral(":/");
    const QString resources = AppPaths::resourceFolder();
    if (!resources.isEmpty())
        sources.installedFolder = appendingPath(resources, kRulePacksFolder);
#ifdef SWEEPSTEAD_SOURCE_RULEPACKS
    // The macro has to expand to a string literal, since QStringLiteral takes nothing else.
    // Without the macro sourceFolder stays empty and adds no candidates.
    sources.sourceFolder = QStringLiteral(SWEEPSTEAD_SOURCE_RULEPACKS);
#endif
    return sources;
}

QStringList packFileLocations(const RulePackSources &sources)
{
    const QStringList yamlOnly{QStringLiteral("yaml")};
    const QStringList yamlOrYml{QStringLiteral("yaml"), QStringLiteral("yml")};

    QStringList candidates;
    if (!sources.resourceRoot.isEmpty()) {
        const QDir root(sources.resourceRoot);
        // Added ahead of the listing so that it comes first even when another name sorts before
        // it. With "a.yaml" beside it, the listing finds both, and the name check below drops the
        // second "dev.pack.yaml".
        if (root.exists(kResourcePackName))
            candidates.append(root.filePath(kResourcePackName));
        candidates += entriesWithExtension(sources.resourceRoot, yamlOnly, QDir::Files);
        candidates += entriesWithExtension(root.filePath(kRulePacksFolder), yamlOnly, QDir::Files);
    }
    // The folders take every entry so named, as a directory listing does.
    const QDir::Filters anyEntry = QDir::AllEntries | QDir::System;
    candidates += entriesWithExtension(sources.installedFolder, yamlOrYml, anyEntry);
    candidates += entriesWithExtension(sources.sourceFolder, yamlOrYml, anyEntry);

    // The first file of each name wins, wherever a later one lies.
    QStringList locations;
    // Whole names are compared, extension included: an installed "node.yaml" hides a "node.yaml"
    // in the source folder, while "node.yml" and "node.yaml" are both loaded.
    QSet<QString> names;
    for (const QString &path : std::as_const(candidates)) {
        const QString name = lastPathComponent(path);
        if (names.contains(name))
            continue;
        names.insert(name);
        locations.append(path);
    }
    return locations;
}

RulePackFile decodePack(const QString &yamlText, const QString &fileName)
{
    const SimpleYAML::Node tree = SimpleYAML::parse(yamlText);
    const auto json = tree.toJson();
    // A text of nothing but comments parses to a null node and ends here, as does a pack with a
    // plain "inf" as a value.
    if (!json) {
        const QString name = fileName.isEmpty() ? QStringLiteral("built-in") : fileName;
        throw RulePackReadError(
            QStringLiteral("The rule pack “%1” has no JSON form: it is empty or holds a number that is not finite.")
                .arg(name));
    }
    return RulePackFile::fromJson(*json);
}

QList<RulePackFile> loadAll(const RulePackSources &sources)
{
    const QStringList locations = packFileLocations(sources);
    // A file that is found but cannot be read or decoded throws in the loop below. It does not
    // bring in the built-in pack.
    if (locations.isEmpty())
        return {decodePack(builtInPackText())};
    QList<RulePackFile> packs;
    for (const QString &path : locations)
        packs.append(decodePack(readUtf8(path), lastPathComponent(path)));
    return packs;
}

QList<RulePackFile> loadAll() { return loadAll(defaultSources()); }

// This text goes through decodePack like a file, so it must stay within what SimpleYAML reads:
// indent with spaces, keep each value on one line and quote text that holds "#".
QString builtInPackText()
{
    return QStringLiteral(R"(id: dev
name: Developer
version: 1
description: Embedded fallback when RulePacks are missing from the bundle.
rules:
  - id: xcode.derived_data
    category: xcode
    safety: safeRegenerable
    reason: "Xcode build intermediates. Regenerated on next build."
    reclaimHint: "Rebuild in Xcode."
    match:
      pathPrefix: "~/Library/Developer/Xcode/DerivedData"
      listChildren: true
  - id: android.gradle_caches
    category: android
    safety: safeRegenerable
    reason: "Gradle caches."
    match:
      pathPrefix: "~/.gradle/caches"
  - id: node.npm_cache
    category: node
    safety: safeRegenerable
    reason: "npm package cache."
    match:
      pathPrefix: "~/.npm"
  - id: brew.cache
    category: other
    safety: safeRegenerable
    reason: "Homebrew download cache."
    match:
      pathPrefix: "~/Library/Caches/Homebrew"
  - id: ml.huggingface
    category: ml
    safety: review
    reason: "Hugging Face cache."
    match:
      pathPrefix: "~/.cache/huggingface"
)");
}

} // namespace RulePackLoader
