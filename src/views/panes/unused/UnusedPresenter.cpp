/*
 * Turns the pane's inputs into the texts, rows and flags to show, and makes the matching changes
 * to the window state. content() puts the list column together from the smaller text functions,
 * while heroChip, previewKind, actionBar and facts supply values for a single file's detail. No
 * widget is touched: results are returned or written into the WindowState passed in. Preparing a
 * move to the Trash only fills the pending fields and raises confirmTrash; no file is moved here.
 */
#include "views/panes/unused/UnusedPresenter.h"

#include "views/shared/NotKeptState.h"

#include "model/EnumText.h"
#include "model/IgnoreStore.h"
#include "platform/Format.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "platform/TextOrder.h"
#include "views/shared/UnusedKinds.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowState.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace UnusedPresenter {

QString kindLabel(UnusedFileKind kind) { return UnusedKinds::label(kind); }

QString kindSymbol(UnusedFileKind kind) { return UnusedKinds::symbol(kind); }

bool showsThumbnail(UnusedFileKind kind) { return kind == UnusedFileKind::photo || kind == UnusedFileKind::video; }

QString ageNote(const UnusedFilePreferences &preferences)
{
    if (preferences.showAllFiles)
        return QStringLiteral("Including recent files — even new ones can be trash");
    // Only the document threshold is named, and other kinds may have their own, hence the "~" and
    // the pointer to Settings. A value of 90 reads "Older than ~90 days (per type in Settings)".
    return QStringLiteral("Older than ~") + QString::number(preferences.afterDaysDocument)
         + QStringLiteral(" days (per type in Settings)");
}

QString sectionTitle(const SidebarFilter &filter, bool showAllFiles, qsizetype count)
{
    const QString n = QString::number(count);
    switch (filter.filterCase()) {
    case SidebarFilter::Case::unusedKind: {
        // The filter carries the kind as raw text. Text that matches no kind falls back to a
        // neutral word, so three files read "Files (3)".
        const auto kind = fromRaw<UnusedFileKind>(filter.text());
        return (kind ? kindLabel(*kind) : QStringLiteral("Files")) + QStringLiteral(" (") + n + QLatin1Char(')');
    }
    case SidebarFilter::Case::unusedDownloads: return QStringLiteral("Downloads (") + n + QLatin1Char(')');
    default: break;
    }
    return (showAllFiles ? QStringLiteral("Personal files (") : QStringLiteral("Unused (")) + n + QLatin1Char(')');
}

QString emptyTitle(bool showAllFiles)
{
    return showAllFiles ? QStringLiteral("No large personal files found") : QStringLiteral("No old files found");
}

QString emptyMessage(bool showAllFiles)
{
    return QStringLiteral("Looks in ") + PlatformTerms::personalFolders
         + (showAllFiles ? QStringLiteral(" for files above the size floors in Settings. Photos libraries and app "
                                          "packages are skipped.")
                         : QStringLiteral(" for large files older than the age thresholds in Settings. Switch to All "
                                          "files to include recent downloads. Photos libraries and app packages are "
                                          "skipped."));
}

QString footer()
{
    return QStringLiteral("Always Review — personal data. Confirm before Trash. Age uses last access or modification. "
                          "Thresholds are in Settings.");
}

Row row(const UnusedFile &file, bool showKind)
{
    Row r;
    r.id = file.id;
    // Only the displayed name is made readable; the path below stays as it is, since it is used to
    // load the thumbnail.
    r.name = NativeName::readable(lastPathComponent(file.path));
    r.path = file.path;
    if (showKind)
        r.kindChip = kindLabel(file.kind);
    r.lastUsed = file.lastUsedLabel();
    r.sizeText = formatByteCount(file.size);
    r.symbol = kindSymbol(file.kind);
    r.thumbnail = showsThumbnail(file.kind);
    r.kind = file.kind;
    return r;
}

Content content(const Inputs &in)
{
    Content c;
    const bool showAll = in.preferences.showAllFiles;
    c.ageNote = ageNote(in.preferences);
    // An empty list during a scan does not count as empty, so "nothing found" is not claimed
    // before the scan has ended.
    c.emptyState = in.files.isEmpty() && !in.isScanning;
    // Both texts are filled even when the list has files; emptyState decides whether they are
    // shown. Results that were not kept get their own message, since saying that no files were
    // found would be wrong.
    c.emptyTitle = in.notKept ? QStringLiteral("Unused files") : emptyTitle(showAll);
    c.emptyMessage = in.notKept ? NotKeptState::kMessage : emptyMessage(showAll);
    c.sectionTitle = sectionTitle(in.filter, showAll, in.files.size());
    if (!in.selection.isEmpty())
        c.selectedText = QString::number(in.selection.size()) + QStringLiteral(" selected");
    // Under a kind filter the chip would repeat on each row what the section title already says.
    const bool showKind = in.filter.filterCase() != SidebarFilter::Case::unusedKind;
    for (const UnusedFile &file : in.files)
        c.rows.append(row(file, showKind));
    c.footer = footer();
    c.bulkBar = !in.files.isEmpty();
    // Counts, not sets: ids kept from another unused filter still count.
    c.selectAllEnabled = in.selection.size() != in.files.size();
    c.clearEnabled = !in.selection.isEmpty();
    // One selected id that is not refused is enough: with a and b selected, the button is on when
    // only a is refused and off when both are. An empty selection also gives false.
    c.trashEnabled = std::any_of(in.selection.cbegin(), in.selection.cend(),
                                 [&](const QString &id) { return !in.refused.contains(id); });
    return c;
}

QSet<QString> allIds(const QList<UnusedFile> &files)
{
    QSet<QString> ids;
    for (const UnusedFile &file : files)
        ids.insert(file.id);
    return ids;
}

// Picks the id that sorts last, so the same selection gives the same focus although QSet has no
// fixed order. The empty case must return first, as there would be no element to dereference.
std::optional<QString> focusFor(const QSet<QString> &selection)
{
    if (selection.isEmpty())
        return std::nullopt;
    return *std::max_element(selection.begin(), selection.end(),
                             [](const QString &a, const QString &b) { return plainTextCompare(a, b) < 0; });
}

// Selection and focus are written together, so the focus is one of the selected ids or nothing.
// Setting unusedSelection on its own could leave the focus on a file that is no longer selected.
void setSelection(WindowState &state, const QSet<QString> &selection)
{
    state.unusedSelection = selection;
    state.unusedFocus = focusFor(selection);
}

UnusedFilePreferences withShowAllFiles(const UnusedFilePreferences &preferences, bool showAllFiles)
{
    UnusedFilePreferences copy = preferences;
    copy.showAllFiles = showAllFiles;
    return copy;
}

// The given paths are standardized before the comparison, the files' own paths are used as they
// are. The result follows the order of visibleFiles; repeated paths count once, and a path that is
// not among the visible files is dropped.
QList<UnusedFile> matchedFiles(const QList<UnusedFile> &visibleFiles, const QStringList &paths)
{
    QSet<QString> wanted;
    for (const QString &path : paths)
        wanted.insert(standardizePath(path));
    QList<UnusedFile> matched;
    for (const UnusedFile &file : visibleFiles)
        if (wanted.contains(file.path))
            matched.append(file);
    return matched;
}

namespace {
qint64 totalBytes(const QList<UnusedFile> &files)
{
    qint64 bytes = 0;
    for (const UnusedFile &file : files)
        bytes += file.size;
    return bytes;
}
} // namespace

// Names at most five files but counts and sums them all. Seven files give five names and "…and 2
// more"; exactly five give all the names and no such line.
QString trashNote(const QList<UnusedFile> &matched)
{
    const qsizetype n = matched.size();
    const qint64 bytes = totalBytes(matched);
    QStringList names;
    for (const UnusedFile &file : matched)
        if (names.size() < 5)
            names.append(NativeName::readable(lastPathComponent(file.path)));
    const QString more = n >= 6 ? QStringLiteral("\n…and ") + QString::number(n - 5) + QStringLiteral(" more") : QString();
    return QStringLiteral("Move ") + countedWord(n, QStringLiteral("personal file")) + QStringLiteral(" to Trash (")
         + formatByteCount(bytes)
         + QStringLiteral(").\n\nConfirm they are not unique personal data before continuing.\n\n")
         + names.join(QLatin1Char('\n')) + more;
}

bool prepareTrashUnusedFiles(WindowState &state, const QList<UnusedFile> &matched)
{
    // Nothing matched leaves the state untouched, including a batch that is already pending, and
    // the caller learns from false that there is nothing to confirm.
    if (matched.isEmpty())
        return false;
    // The reset comes first because the paths are appended: without it, files from an earlier
    // request would stay in pendingTrash and go along with this batch. confirmTrash is raised
    // last, once the paths, note and size it stands for are filled in.
    Confirmations::resetPendingTrash(state);
    for (const UnusedFile &file : matched)
        state.pendingTrash.append(file.path);
    state.pendingTrashRemovesUnused = true;
    state.trashNote = trashNote(matched);
    state.pendingTrashHeadlineBytes = totalBytes(matched);
    state.confirmTrash = true;
    return true;
}

// Removes one id and leaves the rest selected. If the focus was on that id it is cleared, not
// moved to another selected file as setSelection would do.
void forgetIgnored(WindowState &state, const QString &id)
{
    state.unusedSelection.remove(id);
    if (state.unusedFocus == id)
        state.unusedFocus.reset();
}

// Leaves out what the filter already tells. A photo in Downloads gets "Downloads" under a kind
// filter, its kind label under the Downloads filter, and both joined by a dot elsewhere.
QString heroChip(const SidebarFilter &filter, const UnusedFile &file)
{
    const QString where = PathMatch::isInDownloads(file.path) ? QStringLiteral("Downloads") : QStringLiteral("Personal");
    switch (filter.filterCase()) {
    case SidebarFilter::Case::unusedKind: return where;
    case SidebarFilter::Case::unusedDownloads: return kindLabel(file.kind);
    default: break;
    }
    return where + QStringLiteral(" · ") + kindLabel(file.kind);
}

Preview previewKind(UnusedFileKind kind)
{
    switch (kind) {
    case UnusedFileKind::video:
    case UnusedFileKind::audio: return Preview::media;
    case UnusedFileKind::document: return Preview::document;
    case UnusedFileKind::photo: return Preview::photo;
    default: break;
    }
    return Preview::none;
}

// Below two selected files the bar acts on the shown file and `movable` is not looked at. From two
// up it acts on the selection: with three selected, a `movable` of 2 offers "Move 2 selected to
// Trash…", 0 offers no Trash button, and no value counts all three.
QList<ActionButton> actionBar(qsizetype selectedCount, bool trashRefused, std::optional<qsizetype> movable)
{
    // One name for the one way a file opens: with its default application.
    QList<ActionButton> bar{{Action::open, QStringLiteral("Open")}};
    bar.append({Action::reveal, PlatformTerms::showInFileManager});
    bar.append({Action::ignore, QStringLiteral("Ignore")});
    if (selectedCount < 2) {
        if (!trashRefused)
            bar.append({Action::trash, QStringLiteral("Move to Trash…"), true});
    } else if (const qsizetype count = movable.value_or(selectedCount); count >= 1) {
        bar.append({Action::trashSelected,
                    QStringLiteral("Move ") + QString::number(count) + QStringLiteral(" selected to Trash…"), true});
    }
    return bar;
}

QList<Fact> facts(const UnusedFile &file)
{
    QList<Fact> list;
    // The C locale keeps month names in English like the text around them, whatever the system
    // language; the time itself is converted to the local zone.
    list.append({QStringLiteral("Last used"),
                 QLocale::c().toString(file.lastUsed.toLocalTime(), QStringLiteral("MMM d, yyyy 'at' h:mm AP"))});
    list.append({QStringLiteral("Last use"), file.lastUsedLabel()});
    // Files outside Downloads get no location row, so the list has two or three entries.
    if (PathMatch::isInDownloads(file.path))
        list.append({QStringLiteral("Location"), QStringLiteral("Downloads")});
    return list;
}

QString whyText()
{
    return QStringLiteral("Large personal file under ") + PlatformTerms::personalFoldersSlashed
         + QStringLiteral(". Age and size thresholds are adjustable in Settings — even recent downloads can be trash. Always "
                          "confirm before Trash — this is not regenerable cache.");
}

QString detailPlaceholderMessage()
{
    return PlatformTerms::multiSelectClick + QStringLiteral(" to multi-select. Large files under Desktop / Documents / Downloads and similar — "
                          "always confirm before Trash.");
}

} // namespace UnusedPresenter
