/*
 * Turns photo groups and the current selection into the texts, flags and rows that the views
 * display. list() builds the column, calling row() for each group, and detail() builds the review
 * pane with one card per photo. The functions keep no state: a changed selection, such as the set
 * returned by toggled(), shows up once detail() is called again with it. suggestedSelection() is
 * both a selection to apply and the yardstick detail() uses to decide whether suggesting it is
 * still useful.
 */
#include "views/panes/similarPhotos/SimilarPhotosPresenter.h"

#include "platform/Format.h"
#include "platform/PlatformTerms.h"

namespace SimilarPhotosPresenter {

QString emptyMessage()
{
    return QStringLiteral("Compares the images under ") + PlatformTerms::personalFolders + QStringLiteral(" on ")
         + PlatformTerms::thisComputer + QStringLiteral(". Press Start.");
}

QString placeholderMessage()
{
    return QStringLiteral("Each group keeps one recommended photo. Select extras and Move to Trash after Review.");
}

QString footer()
{
    // There is no photo library here: the photos compared are the folders'.
    return QStringLiteral("Review — photos in your folders. Keeps the largest / highest-resolution copy. Analysis "
                          "stays on ")
         + PlatformTerms::thisComputer + u'.';
}

// A group may have no kept photo to show; the title then falls back to a general one and the row
// carries no photo for a thumbnail.
Row row(const SimilarPhotoGroup &group)
{
    Row r;
    r.id = group.id;
    r.kept = group.keptPhoto();
    r.title = r.kept ? r.kept->displayName : QStringLiteral("Similar photos");
    r.subtitle = QString::number(group.photos.size()) + QStringLiteral(" similar · keep 1");
    if (SimilarPhoto::containsLibraryPhoto(group.photos))
        r.subtitle += QStringLiteral(" · Photo library");
    r.bytesText = formatByteCount(group.reclaimableBytes());
    r.reclaimLine = QStringLiteral("Reclaim ") + r.bytesText;
    return r;
}

List list(const QList<SimilarPhotoGroup> &groups, bool isScanning, qint64 reclaimableBytes, bool notKept)
{
    List l;
    // With no groups during a scan the list page stays up, headed "Similar groups (0)", because
    // results may still come in.
    l.emptyState = groups.isEmpty() && !isScanning;
    l.notKept = l.emptyState && notKept;
    l.header = QStringLiteral("Similar groups (") + QString::number(groups.size()) + QLatin1Char(')');
    // A total of zero leaves headerBytes unset, which lets the pane hide the label instead of
    // showing an empty amount.
    if (reclaimableBytes >= 1)
        l.headerBytes = formatByteCount(reclaimableBytes);
    for (const SimilarPhotoGroup &group : groups)
        l.rows.append(row(group));
    l.footer = footer();
    return l;
}

QSet<QString> suggestedSelection(const SimilarPhotoGroup &group)
{
    QSet<QString> ids;
    for (const SimilarPhoto &photo : SimilarPhoto::excluding(group.photos, group.keepId))
        ids.insert(photo.id);
    return ids;
}

QSet<QString> toggled(const QSet<QString> &selection, const QString &id)
{
    QSet<QString> next = selection;
    // remove() reports whether the id was there, so one lookup decides the case: {a, b} toggled
    // with b gives {a}, and toggled with c gives {a, b, c}.
    if (!next.remove(id))
        next.insert(id);
    return next;
}

Detail detail(const SimilarPhotoGroup &group, const QSet<QString> &selection)
{
    Detail d;
    d.title = QStringLiteral("Review — similar photos");
    d.explanation = QStringLiteral(
        "Matched as near-duplicates — same shot / burst, not just the same kind of scene. The recommended keep is the "
        "largest / sharpest copy; extras are selected for removal.");
    d.photoCount = QString::number(group.photos.size());
    // Counts all photos but the keep, whatever is ticked; the ticked total is summed separately
    // below for the button.
    d.suggestedReclaim = formatByteCount(SimilarPhoto::totalSizeExcluding(group.photos, group.keepId));
    if (SimilarPhoto::containsLibraryPhoto(group.photos))
        d.libraryNote = QStringLiteral("Photo library items go to the library’s Recently Deleted album. Library "
                                       "package files are never edited directly.");
    // Summed from the group's photos, while the button's count is the size of the selection. The
    // two agree as long as the selection holds only ids of this group. With photos of 5, 3 and 2
    // MB and the last two ticked, the title names 2 photos and the size of 5 MB.
    qint64 selectedBytes = 0;
    for (const SimilarPhoto &photo : group.photos) {
        Card card;
        card.photo = photo;
        card.isKeep = photo.id == group.keepId;
        card.isSelected = selection.contains(photo.id);
        card.name = photo.displayName;
        card.sizeLine = formatByteCount(photo.size) + QStringLiteral(" · ") + photo.resolutionLabel();
        const bool library = photo.source == SimilarPhotoSource::photosLibrary;
        card.sourceText = library ? QStringLiteral("Photo library") : QStringLiteral("Folder");
        card.revealTitle = library ? QStringLiteral("Open Photos") : PlatformTerms::showInFileManager;
        if (card.isSelected)
            selectedBytes += photo.size;
        d.cards.append(card);
    }
    // Sets compare without regard to order. With keep a and extras b and c, the button is off for
    // {b, c} but on for {b}, for {a, b, c} and for an empty selection.
    d.selectSuggestedEnabled = selection != suggestedSelection(group);
    d.clearEnabled = !selection.isEmpty();
    d.removeEnabled = !selection.isEmpty();
    d.removeTitle = selection.isEmpty() ? QStringLiteral("Remove…")
                                        : QStringLiteral("Remove ") + QString::number(selection.size())
                                              + QStringLiteral("… (") + formatByteCount(selectedBytes)
                                              + QLatin1Char(')');
    return d;
}

} // namespace SimilarPhotosPresenter
