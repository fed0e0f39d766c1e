/*
 * Checks the symbol names that QBSymbols knows and the SVG drawings behind them. The tests follow
 * a symbol from its name to its resource path and on to the rendered pixmap, then look at single
 * pixels for tint and holes. An unregistered name has to end at the generic drawing. The list of
 * used names is kept by hand, so a symbol newly used elsewhere is covered by the first test only
 * once it is added here.
 */
#include "design/QBSymbols.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// The symbol names the views and the engine's records use.
const char *const usedSymbols[] = {
    "antenna.radiowaves.left.and.right", "app", "app.badge", "app.badge.checkmark", "apple.logo", "archivebox",
    "arrow.clockwise", "arrow.down.circle", "arrow.up.right.square", "arrow.uturn.backward.circle", "bird",
    "bolt.circle", "bolt.circle.fill", "books.vertical", "brain", "checklist", "checkmark", "checkmark.circle",
    "checkmark.circle.fill", "checkmark.seal.fill", "checkmark.shield", "checkmark.shield.fill",
    "chevron.left.forwardslash.chevron.right", "chevron.right", "circle", "clock.badge.xmark", "cloud",
    "cup.and.saucer", "cylinder.split.1x2", "diamond", "diamond.fill", "doc", "doc.badge.clock", "doc.on.doc",
    "doc.questionmark", "doc.text", "ellipsis.circle", "exclamationmark.triangle", "exclamationmark.triangle.fill",
    "externaldrive", "externaldrive.badge.plus", "film", "folder", "folder.badge.gearshape", "folder.fill",
    "gauge.with.needle", "gearshape", "gearshape.2", "gearshape.2.fill", "globe", "globe.americas",
    "globe.americas.fill", "hammer", "hammer.fill", "hand.raised", "house.fill", "icloud", "info.circle",
    "internaldrive", "key", "line.3.horizontal.decrease.circle", "lock.laptopcomputer", "lock.shield",
    "magnifyingglass", "memorychip", "minus.circle", "moon.zzz", "mug", "pause.circle.fill", "pause.fill",
    "person.crop.circle", "photo", "photo.on.rectangle", "photo.on.rectangle.angled", "play.circle.fill",
    "play.fill", "questionmark.folder", "rectangle.compress.vertical", "shippingbox",
    "shippingbox.and.arrow.backward", "shippingbox.fill", "smartphone", "sparkles", "square.grid.2x2", "terminal",
    "trash", "trash.circle", "waveform", "waveform.path.ecg", "wrench.and.screwdriver", "xmark.circle.fill",
    "xmark.octagon"};

// Counts each pixel with an alpha above 0, so a faint smoothed edge weighs as much as a solid one
// and the colour plays no part.
int inkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
} // namespace

TEST(QBSymbols, EveryUsedNameIsRegistered)
{
    const QStringList names = QBSymbols::names();
    // The check runs one way: names() may hold more symbols than this list.
    for (const char *name : usedSymbols)
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // The fallback is not offered as a regular name, which is why the next test has to append it
    // to the keys itself.
    EXPECT_FALSE(names.contains(QString::fromLatin1(QBSymbols::genericName)));
}

TEST(QBSymbols, EveryKeyLoadsAValidDrawingWithInk)
{
    QStringList keys = QBSymbols::names();
    keys << QString::fromLatin1(QBSymbols::genericName);
    for (const QString &name : keys) {
        // Parsing the file directly tells a broken SVG apart from a valid one that draws too
        // little, which the ink count finds.
        QSvgRenderer renderer(QBSymbols::resourcePath(name));
        EXPECT_TRUE(renderer.isValid()) << name.toStdString();
        const QImage drawn = QBSymbols::pixmap(name, Qt::black, 24).toImage();
        // Some ink, and never a solid square.
        const int ink = inkPixels(drawn);
        // The limits assume an image of 24 by 24, which is 576 pixels. More than 24 must carry ink
        // and at most 518 may, as 0.9 of 576 is 518.4.
        EXPECT_GT(ink, 24) << name.toStdString();
        EXPECT_LT(ink, 24 * 24 * 0.9) << name.toStdString();
    }
}

TEST(QBSymbols, TintingKeepsTheColourAndCutsKnockOuts)
{
    // Three different channel values, so that swapped channels would show in the comparison.
    const QColor tint(200, 40, 30);
    const QImage filled = QBSymbols::pixmap(QStringLiteral("xmark.circle.fill"), tint, 48).toImage();
    // A solid part of the disc carries the tint at full strength...
    const QColor edge = filled.pixelColor(24, 6);
    EXPECT_EQ(edge.alpha(), 255);
    // rgb() packs the alpha as well, so this compares all four channels.
    EXPECT_EQ(edge.rgb(), tint.rgb());
    // ...and the white cross in its centre is a hole, not a white mark.
    EXPECT_LT(filled.pixelColor(24, 24).alpha(), 40);

    const QImage half = QBSymbols::pixmap(QStringLiteral("xmark.circle.fill"), QColor(200, 40, 30, 128), 48).toImage();
    // The tint's own alpha must carry through to a solid part of the drawing. The tolerance of 2
    // allows for rounding.
    EXPECT_NEAR(half.pixelColor(24, 6).alpha(), 128, 2);

    // The size is in logical pixels: 20 at a ratio of 2.0 gives 40 real ones, while the device
    // independent size stays 20.
    const QPixmap sharp = QBSymbols::pixmap(QStringLiteral("trash"), tint, 20, 2.0);
    EXPECT_EQ(sharp.size(), QSize(40, 40));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(20, 20));
}

TEST(QBSymbols, UnknownKeysDrawTheGenericSymbolAndWarnOnce)
{
    // A message handler is a plain function pointer, so the lambda cannot capture; a static
    // variable is reachable without that. It is initialised once per process, hence the separate
    // reset.
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        // Counts warnings that mention this name and ignores others, such as those from Qt itself.
        if (type == QtWarningMsg && msg.contains(QLatin1String("no.such.symbol.42")))
            ++warnings;
    });
    const QString generic = QBSymbols::resourcePath(QString::fromLatin1(QBSymbols::genericName));
    // Two path lookups and one pixmap of the same unknown name must add up to a single warning.
    EXPECT_EQ(QBSymbols::resourcePath(QStringLiteral("no.such.symbol.42")), generic);
    EXPECT_EQ(QBSymbols::resourcePath(QStringLiteral("no.such.symbol.42")), generic);
    QBSymbols::pixmap(QStringLiteral("no.such.symbol.42"), Qt::red, 16);
    // The handler applies to the whole process, so it is put back before the results are checked.
    // The contains() calls below are outside the count.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(QBSymbols::contains(QStringLiteral("no.such.symbol.42")));
    EXPECT_TRUE(QBSymbols::contains(QStringLiteral("trash")));
}
