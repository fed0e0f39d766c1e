/*
 * Stateless helpers: two work at once on what they are given, while the thumbnail loader checks
 * its input first and leaves the image request to a pool thread.
 */
#include "views/shared/PaneOperations.h"

#include "platform/PhotoLibrary.h"
#include "views/window/WindowState.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>
#include <cmath>

namespace PaneOperations {

QString pinnedProjectNames(const QList<ProjectToolPin> &pins)
{
    QStringList names;
    QSet<QString> seen;
    for (const ProjectToolPin &pin : pins)
        if (!seen.contains(pin.projectName)) {
            // Pins for A, B, A give "A, B": the set spots repeats while the list keeps first-seen
            // order.
            seen.insert(pin.projectName);
            names.append(pin.projectName);
        }
    return names.join(QStringLiteral(", "));
}

void clearSelection(WindowState &state) { state.similarPhotoSelection.clear(); }

QFuture<std::optional<QImage>> loadPhotosThumbnail(const QString &assetLocalIdentifier, double maxPixelSize)
{
    PhotoLibrary &library = PhotoLibrary::current();
    // The negated comparison also turns away NaN.
    if (!(maxPixelSize >= 1) || !library.asset(assetLocalIdentifier))
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    // The cap of 1e6 keeps the conversion to int in range; 300.7 gives 300.
    const int bound = int(std::min(std::floor(maxPixelSize), 1e6));
    return QtConcurrent::run(QThreadPool::globalInstance(), [&library, assetLocalIdentifier, bound] {
        return library.requestImage(assetLocalIdentifier, true, QSize(bound, bound));
    });
}

} // namespace PaneOperations
