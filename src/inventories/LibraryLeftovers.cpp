/*
 * Finds what an application keeps under ~/Library and the uninstallers that sit beside its bundle
 * or inside it. For the library, names and bundle id become candidate paths, launch jobs are
 * matched by file name and label, and then each candidate is checked for its place and size. For
 * uninstallers, two folders are listed and their entries filtered by name. Both searches expand
 * names with nameVariants and drop forms that isUsableName refuses. The code only reads the disk
 * and reports; it removes and opens nothing.
 */
#include "inventories/InstalledInventory.h"
#include "inventories/InstalledListing.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/PropertyList.h"
#include "rules/FileSizer.h"

#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace InstalledInventory {

namespace {

// A path that may hold a leftover. It is a guess until associatedLibraryFiles has confirmed that
// it lies inside its folder and has a size, so it may name something that does not exist.
struct Candidate {
    QString folder; // the ~/Library folder the candidate must stay inside
    QString path;
    AssociatedKind kind;
};

// Distinct texts in first-seen order.
void appendNew(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
}

// Digits and letters are not boundaries, so "notes" does not match in "notes2".
bool isBoundary(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// The token (lower-case) occurs in the text between boundaries. A token of
// one or two letters would claim nearly every launch job, so it never does.
bool matchesAsWord(const QString &text, const QString &token)
{
    // This also stops an empty token, which indexOf would find at every position.
    if (token.size() < 3)
        return false;
    // The search goes on after a hit that fails the boundary test, since a later one may pass. In
    // "zoomer.zoom" the token "zoom" fails at 0, where "e" follows, and matches at 7, between the
    // dot and the end.
    for (qsizetype at = text.indexOf(token); at >= 0; at = text.indexOf(token, at + 1)) {
        const qsizetype end = at + token.size();
        if ((at == 0 || isBoundary(text.at(at - 1))) && (end == text.size() || isBoundary(text.at(end))))
            return true;
    }
    return false;
}

// Gives an empty text when the file cannot be read, is not a dictionary or has no text label. The
// job can then still match by its file name.
QString launchJobLabel(const QString &path)
{
    const std::optional<QVariant> value = PropertyList::readFile(path);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant label = value->toMap().value(QStringLiteral("Label"));
    // The type is tested first because toString would also turn a number into text.
    return label.typeId() == QMetaType::QString ? label.toString() : QString();
}

// The size of a leftover; none when it is missing, empty or its measurement
// was cut short. A link is measured as itself, never as what it points at.
std::optional<qint64> leftoverSize(const QString &path, const CancelToken &cancel)
{
    struct stat st {};
    // Any failure of lstat counts as missing, including a folder that may not be read.
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    qint64 size = 0;
    if (S_ISDIR(st.st_mode)) {
        try {
            size = FileSizer::directorySize(path, {}, cancel).bytes;
        } catch (const CancelledError &) {
            // The cancel ends here and does not reach the caller, which goes on to its next
            // candidate and still returns what it has found. A partial size is never reported.
            return std::nullopt;
        }
    } else {
        size = FileSizer::removalSize(path, st);
    }
    if (size < 1)
        return std::nullopt;
    return size;
}

// The spans of "uninstaller" and "uninstall" in a lower-case name.
QList<QPair<qsizetype, qsizetype>> uninstallWords(const QString &lower)
{
    QList<QPair<qsizetype, qsizetype>> spans;
    static const QString word = QStringLiteral("uninstall");
    for (qsizetype at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1)) {
        // The longer word is tested first because "uninstall" is its beginning. In "notes
        // uninstaller" the span runs from 6 to 17; stopping at 15 would leave "er" outside, free
        // to match an application name.
        const qsizetype end = lower.mid(at).startsWith(QLatin1String("uninstaller")) ? at + 11 : at + word.size();
        spans.append({at, end});
    }
    return spans;
}

// The uninstaller's name holds a name form of the application, ignoring
// case, somewhere other than inside its "uninstall(er)" word (a one-letter
// application name would otherwise claim every uninstaller).
bool namesApplication(const QString &uninstallerName, const QStringList &forms)
{
    const QString lower = uninstallerName.toLower();
    const auto spans = uninstallWords(lower);
    for (const QString &form : forms) {
        const QString token = form.toLower();
        // The forms must not be empty, because an empty token would be found at 0 and could claim
        // the name. nameVariants leaves empty forms out.
        for (qsizetype at = lower.indexOf(token); at >= 0; at = lower.indexOf(token, at + 1)) {
            const qsizetype end = at + token.size();
            const bool insideWord = std::any_of(spans.cbegin(), spans.cend(), [&](const auto &span) {
                // Only a hit that lies wholly within the word is ignored. For an application "All"
                // and the name "uninstall all", the hit at 6 to 9 is inside the span 0 to 9 and is
                // skipped; the one at 10 decides.
                return span.first <= at && end <= span.second;
            });
            if (!insideWord)
                return true;
        }
    }
    return false;
}

} // namespace

// "Foo Bar.app" gives "Foo Bar.app", "Foo Bar" and "FooBar", in that order; "Zoom" gives just one
// form. An empty name gives an empty list.
QStringList nameVariants(const QString &name)
{
    QStringList forms;
    QString withoutApp = name;
    withoutApp.remove(QStringLiteral(".app"), Qt::CaseInsensitive);
    QString withoutSpaces = withoutApp;
    withoutSpaces.remove(QLatin1Char(' '));
    for (const QString &form : {name, withoutApp, withoutSpaces})
        if (!form.isEmpty())
            appendNew(forms, form);
    return forms;
}

QList<AssociatedPath> associatedLibraryFiles(const QString &name, const std::optional<QString> &bundleId,
                                             const QStringList &extraNames, const CancelToken &cancel)
{
    const QString library = homeFolderPath() + QStringLiteral("/Library");
    const auto under = [&](const QString &folder) { return library + QLatin1Char('/') + folder; };

    // The check comes after the variants are built because each variant, not the name it came
    // from, becomes part of a path.
    QStringList forms;
    for (const QString &source : QStringList{name} + extraNames)
        for (const QString &form : nameVariants(source))
            if (InstalledListing::isUsableName(form))
                appendNew(forms, form);
    // A refused bundle id is treated as absent, so every step that depends on it is skipped and
    // the search goes on by name.
    const std::optional<QString> id =
        bundleId && InstalledListing::isUsableName(*bundleId) ? bundleId : std::optional<QString>();

    QList<Candidate> candidates;
    // Nothing is looked up on disk yet. The folder is kept beside the path so that the later check
    // knows what the path must stay inside.
    const auto add = [&](const QString &folder, const QString &entry, AssociatedKind kind) {
        candidates.append({under(folder), under(folder) + QLatin1Char('/') + entry, kind});
    };
    for (const QString &form : forms) {
        add(QStringLiteral("Application Support"), form, AssociatedKind::appSupport);
        add(QStringLiteral("Caches"), form, AssociatedKind::caches);
        add(QStringLiteral("Logs"), form, AssociatedKind::logs);
    }
    if (id) {
        add(QStringLiteral("Application Support"), *id, AssociatedKind::appSupport);
        add(QStringLiteral("Caches"), *id, AssociatedKind::caches);
        add(QStringLiteral("Preferences"), *id + QStringLiteral(".plist"), AssociatedKind::preferences);
        add(QStringLiteral("Containers"), *id, AssociatedKind::containers);
        add(QStringLiteral("Saved Application State"), *id + QStringLiteral(".savedState"),
            AssociatedKind::savedState);
        const QString groups = QStringLiteral("Group Containers");
        // Group containers usually carry a prefix before the id, as in "group.com.acme.notes", so
        // their names cannot be built and the folder has to be listed.
        for (const QString &entry : InstalledListing::names(under(groups), true))
            if (entry.contains(*id, Qt::CaseInsensitive))
                add(groups, entry, AssociatedKind::groupContainers);
    }

    // Lower case on both sides: matchesAsWord compares exactly, and the text it searches is
    // lowered too.
    QStringList tokens;
    for (const QString &form : forms)
        tokens.append(form.toLower());
    if (id)
        tokens.append(id->toLower());
    for (const QString &folder : {QStringLiteral("LaunchAgents"), QStringLiteral("LaunchDaemons")}) {
        for (const QString &entry : InstalledListing::names(under(folder), true)) {
            if (!entry.endsWith(QLatin1String(".plist")))
                continue;
            const QString label = launchJobLabel(under(folder) + QLatin1Char('/') + entry);
            // The joining space is itself a boundary, so a token at the very start of the label
            // can match.
            const QString text = (entry + QLatin1Char(' ') + label).toLower();
            if (std::any_of(tokens.cbegin(), tokens.cend(), [&](const QString &t) { return matchesAsWord(text, t); }))
                add(folder, entry, AssociatedKind::other);
        }
    }

    QList<AssociatedPath> found;
    QSet<QString> handled;
    for (const Candidate &candidate : candidates) {
        const QString path = standardizePath(candidate.path);
        if (handled.contains(path))
            continue;
        // Marked before the checks, so a path that is refused or has no size is not tried again
        // when another form leads to it.
        handled.insert(path);
        // Only something strictly inside its Library folder is ever offered.
        if (path == candidate.folder || !PathMatch::isSameOrInside(path, candidate.folder))
            continue;
        if (const std::optional<qint64> size = leftoverSize(path, cancel))
            found.append(AssociatedPath{path, path, *size, candidate.kind});
    }
    sortAssociatedPathsBySize(found);
    return found;
}

// Uninstallers beside the bundle come first in the result, then those in its resources.
QList<Uninstaller> findUninstallers(const QString &bundlePath, const QStringList &applicationNames)
{
    QList<Uninstaller> found;
    QSet<QString> ids;
    // The first uninstaller with a given id is kept and later ones are dropped.
    const auto keep = [&](const Uninstaller &uninstaller) {
        if (!ids.contains(uninstaller.id)) {
            ids.insert(uninstaller.id);
            found.append(uninstaller);
        }
    };

    QStringList forms;
    for (const QString &name : applicationNames)
        for (const QString &form : nameVariants(name))
            if (InstalledListing::isUsableName(form))
                appendNew(forms, form);

    const QString folder = deletingLastPathComponent(bundlePath);
    const QString bundle = standardizePath(bundlePath);
    for (const QString &name : InstalledListing::names(folder, false)) {
        if (!name.endsWith(QLatin1String(".app")) || !name.toLower().contains(QLatin1String("uninstall")))
            continue;
        const QString path = appendingPath(folder, name);
        // Skips the application itself, whose own name may contain "uninstall". The ".app" ending
        // is cut off before matching; otherwise an application called "App" would match every
        // neighbour.
        if (path == bundle || !namesApplication(name.chopped(4), forms))
            continue;
        keep(Uninstaller::make(UninstallerKind::bundle, path, QStringLiteral("Open ") + name.chopped(4)));
    }

    const QString resources = bundlePath + QStringLiteral("/Contents/Resources");
    // No application name is needed here: lying inside the bundle already ties the entry to it.
    for (const QString &name : InstalledListing::names(resources, false)) {
        if (!name.contains(QLatin1String("uninstall"), Qt::CaseInsensitive))
            continue;
        const QString path = resources + QLatin1Char('/') + name;
        // Lowered so that "Uninstall.SH" counts as a script. A name without an extension counts
        // too, while something like "uninstall.png" is passed over.
        const QString extension = pathExtension(name).toLower();
        if (extension == QLatin1String("app")) {
            keep(Uninstaller::make(UninstallerKind::bundle, path, QStringLiteral("Open ") + name));
        } else if (extension.isEmpty() || extension == QLatin1String("sh") || extension == QLatin1String("command") ||
                   extension == QLatin1String("tool") || name.toLower().endsWith(QLatin1String(".command"))) {
            keep(Uninstaller::make(UninstallerKind::script, path, QStringLiteral("Open ") + name));
        }
    }
    return found;
}

} // namespace InstalledInventory
