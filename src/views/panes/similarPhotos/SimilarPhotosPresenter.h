#pragma once
#include "model/PersonalFiles.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// What the similar photo groups list and the group detail show, as plain values.
namespace SimilarPhotosPresenter {

inline const QString kSymbol = QStringLiteral("photo.on.rectangle.angled");
inline const QString kEmptyTitle = QStringLiteral("No similar photos found");
QString emptyMessage();
inline const QString kPlaceholderTitle = QStringLiteral("Select a similar group");
QString placeholderMessage();
QString footer();

struct Row {
    QString id;
    std::optional<SimilarPhoto> kept; // the thumbnail's photo
    QString title;
    QString subtitle;
    QString reclaimLine;
    QString bytesText;
};
Row row(const SimilarPhotoGroup &group);

struct List {
    bool emptyState = false;
    bool notKept = false; // the empty state says the last scan did not keep the groups
    QString header;
    std::optional<QString> headerBytes;
    QList<Row> rows;
    QString footer;
};
// `notKept`: the last scan was restored and its groups were not kept.
List list(const QList<SimilarPhotoGroup> &groups, bool isScanning, qint64 reclaimableBytes, bool notKept = false);

struct Card {
    SimilarPhoto photo;
    bool isKeep = false;
    bool isSelected = false;
    QString name;
    QString sizeLine;   // "2.4 MB · 4032×3024"
    QString sourceText; // "Photo library" or "Folder"
    QString revealTitle; // "Open Photos" or "Show in Files"
};

struct Detail {
    QString title;
    QString explanation;
    QString photoCount;
    QString suggestedReclaim;
    std::optional<QString> libraryNote;
    QList<Card> cards;
    bool selectSuggestedEnabled = false;
    bool clearEnabled = false;
    QString removeTitle;
    bool removeEnabled = false;
};
Detail detail(const SimilarPhotoGroup &group, const QSet<QString> &selection);

// Every photo but the keep.
QSet<QString> suggestedSelection(const SimilarPhotoGroup &group);
// The selection with `id` added when absent, removed when present.
QSet<QString> toggled(const QSet<QString> &selection, const QString &id);

} // namespace SimilarPhotosPresenter
