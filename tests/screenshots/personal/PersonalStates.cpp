// The personal files and similar photos panes from the developer-home
// fixture, with pictures and a PDF drawn into the isolated home so the
// thumbnails and the preview have something to show.
#include "platform/SystemFolders.h"
#include "reclaim/TrashRefusals.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>

namespace {

using ScreenshotStates::fixture;
using ScreenshotStates::windowWith;

// A landscape "photo": a sky, a sea and a sun, tinted by `hue`.
void drawPhoto(const QString &path, int hue, int width, int height)
{
    // QImage::save does not create folders, so the parent has to exist first. The image starts
    // with undefined pixels, which the gradient then covers completely.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    // The remainder keeps the hue within the 0 to 359 that QColor accepts: a hue of 210 turned by
    // 180 is 390 and becomes 30.
    sky.setColorAt(0.6, QColor::fromHsv((hue + 30) % 360, 60, 255));
    // Two stops only 0.01 apart make a sharp horizon instead of a blend. In a picture 600 pixels
    // high the colour changes between y 360 and 366.
    sky.setColorAt(0.61, QColor::fromHsv((hue + 180) % 360, 160, 160));
    sky.setColorAt(1, QColor::fromHsv((hue + 190) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 170));
    // Position and radius scale with the picture, so a smaller copy looks the same. At 800 by 600
    // the centre is (560, 210) and the radius 72; at 400 by 300 they are (280, 105) and 36.
    painter.drawEllipse(QPointF(width * 0.7, height * 0.35), height * 0.12, height * 0.12);
    // Painting ends before the image is saved. The file format follows from the suffix of the
    // path.
    painter.end();
    image.save(path);
}

// There are two sets of three. The camera pictures are an original, one with its hue moved from 20
// to 35, and one at half size; the screenshots share a size and differ by at most 10 in hue.
void drawPhotos()
{
    const QString home = QDir::homePath();
    drawPhoto(home + QStringLiteral("/Pictures/Trip/IMG_1001.jpg"), 20, 800, 600);
    drawPhoto(home + QStringLiteral("/Pictures/Export/IMG_1001-edited.jpg"), 35, 800, 600);
    drawPhoto(home + QStringLiteral("/Pictures/Export/IMG_1001-small.jpg"), 20, 400, 300);
    drawPhoto(home + QStringLiteral("/Desktop/Screenshot 2023-03-01 at 10.00.00.png"), 210, 720, 450);
    drawPhoto(home + QStringLiteral("/Desktop/Screenshot 2023-03-01 at 10.00.05.png"), 215, 720, 450);
    drawPhoto(home + QStringLiteral("/Pictures/Trip/Screenshot copy.png"), 205, 720, 450);
}

void writeInvoice(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    // The painter is declared after the writer and so is destroyed first, which finishes the PDF
    // while the writer still exists.
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(22);
    painter.setFont(font);
    // Rectangles are in the writer's units, 1200 to the inch by default, so the 300 margin is a
    // quarter of an inch. Font sizes are in points and do not depend on that.
    painter.drawText(QRect(300, 300, 4000, 600), QStringLiteral("Invoice 2021-03"));
    font.setPointSize(11);
    painter.setFont(font);
    // The six rows start at y 1100 and end with one at 2600, each 300 high so they do not overlap.
    // The amounts run from 40.00 to 115.00 in steps of 15.
    for (int i = 0; i < 6; ++i)
        painter.drawText(QRect(300, 1100 + i * 300, 4000, 300),
                         QStringLiteral("Item %1 ........................................ %2.00").arg(i + 1).arg(40 + i * 15));
}

QWidget *unusedListDetail()
{
    const QString invoice = QDir::homePath() + QStringLiteral("/Downloads/Invoice-2021-03.pdf");
    // The invoice is written before the window is built, so there is a file to preview. The disk
    // image is only named here; the focus stays on the invoice, which is also part of the
    // selection.
    writeInvoice(invoice);
    const QString iso = QDir::homePath() + QStringLiteral("/Downloads/ubuntu-22.04-desktop-amd64.iso");
    return windowWith(fixture(), [&](WindowState &s) {
        s.filter = SidebarFilter::unusedFiles();
        s.unusedSelection = {invoice, iso};
        s.unusedFocus = invoice;
    });
}

// An old file the Trash would refuse, its folder closed for writing: the
// detail says why and what to do instead of offering the Trash. The folder
// stays closed while the window shows it.
QWidget *unusedRefused()
{
    const QString downloads = QDir::homePath() + QStringLiteral("/Downloads");
    const QString iso = downloads + QStringLiteral("/ubuntu-22.04-desktop-amd64.iso");
    writeInvoice(downloads + QStringLiteral("/Invoice-2021-03.pdf"));
    // Both files are written while the folder is still open for writing, because no new file can
    // be created in it once its permissions change.
    QFile file(iso);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4096, 'i'));
    file.close();
    // The old permissions are read before the change, so they can be put back exactly.
    const QFileDevice::Permissions open = QFile::permissions(downloads);
    QFile::setPermissions(downloads, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                         | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Judged as the desktop user the window stands for, even when run as root.
    SystemFolders::setRunsAsRootForTesting(false);
    // The judgement comes after the folder is closed and the root override is set, since both are
    // meant to affect it. The result is optional and is stored only when there is a refusal.
    const std::optional<TrashRefusal> refusal = TrashRefusals::judge(iso);
    auto *window = windowWith(fixture(), [&](WindowState &s) {
        s.filter = SidebarFilter::unusedFiles();
        s.unusedSelection = {iso};
        s.unusedFocus = iso;
        if (refusal)
            s.trashRefusals.insert(iso, *refusal);
    });
    // Folder and override are restored only when the window is destroyed, long after this function
    // returns, so the values are captured by copy. Otherwise later states could not create files
    // in Downloads.
    QObject::connect(window, &QObject::destroyed, [downloads, open] {
        SystemFolders::setRunsAsRootForTesting(std::nullopt);
        QFile::setPermissions(downloads, open);
    });
    return window;
}

QWidget *unusedEmpty()
{
    // Only this copy of the results loses its files, so the pane has nothing to list for the
    // chosen kind.
    auto results = fixture();
    results.unusedFiles.clear();
    return windowWith(results, [](WindowState &s) { s.filter = SidebarFilter::unusedKind(QStringLiteral("audio")); });
}

QWidget *similarGroups()
{
    drawPhotos();
    return windowWith(fixture(), [](WindowState &s) { s.filter = SidebarFilter::similarPhotos(); });
}

QWidget *similarGroupDetail()
{
    drawPhotos();
    const auto results = fixture();
    return windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::similarPhotos();
        // The size is tested first, so keptPhoto is asked only of groups of three. The name then
        // separates the camera pictures from the screenshots. There is no break, so the last match
        // wins, and without a match the selection stays unset.
        for (const SimilarPhotoGroup &group : results.similarPhotoGroups)
            if (group.photos.size() == 3 && group.keptPhoto()->displayName.startsWith(QLatin1String("IMG")))
                s.similarGroupSelection = group.id;
    });
}

const ScreenshotState s1("unused-list-detail", ColorScheme::light, unusedListDetail);
const ScreenshotState refused("unused-detail-refused", ColorScheme::light, unusedRefused);
const ScreenshotState refusedDark("unused-detail-refused-dark", ColorScheme::dark, unusedRefused);
const ScreenshotState s2("unused-empty", ColorScheme::dark, unusedEmpty);
const ScreenshotState s3("similar-groups", ColorScheme::dark, similarGroups);
const ScreenshotState s4("similar-group-detail", ColorScheme::light, similarGroupDetail);

} // namespace
