#pragma once
#include "model/PersonalFiles.h"
#include "model/ToolInventory.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

struct WindowState;

// Small operations the result panes share: the projects that pin a version
// manager, clearing a photo selection and a Photos-library thumbnail.
namespace PaneOperations {

// Each pin's project name in order, every name once, joined with ", ";
// empty without pins.
QString pinnedProjectNames(const QList<ProjectToolPin> &pins);


// The similar-photo group detail's "Clear".
void clearSelection(WindowState &state);

// The thumbnail of a photo-library asset. An identifier that matches no asset
// (every identifier while the library is not available) answers none at
// once; otherwise the image is requested on a worker.
QFuture<std::optional<QImage>> loadPhotosThumbnail(const QString &assetLocalIdentifier, double maxPixelSize);

} // namespace PaneOperations
