#include "inventories/PhotoFeaturePrint.h"

#include "platform/BoundedFile.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cmath>

namespace PhotoFeaturePrint {

namespace {

// Images are decoded no larger than this on their longest side: enough for
// the grids below and cheap for a JPEG, whose decoder scales while decoding.
constexpr int kDecodeSide = 128;
// The brightness layout: a kGrid × kGrid thumbnail of luma, its mean taken
// out and its length set to 1, so a brighter or darker copy prints alike.
constexpr int kGrid = 16;
// The colour layout: a coarser grid of the two colour differences, kept in
// absolute terms, so pictures with the same light and shade but other
// colours stay apart.
constexpr int kColourGrid = 4;
constexpr float kLumaWeight = 1.0f;
constexpr float kColourWeight = 1.2f;

bool hasNoPrint(const QString &path)
{
    static const QStringList formats = {QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("raw"),
                                        QStringLiteral("cr2"),  QStringLiteral("nef"),  QStringLiteral("dng"),
                                        QStringLiteral("arw")};
    return formats.contains(pathExtension(path).toLower());
}

// Reads from a descriptor that leaves the access date alone; `longestSide`
// 0 reads only the header.
struct Decoder {
    QFile file;
    QImageReader reader;

    bool open(const QString &path)
    {
        if (!BoundedFile::open(file, path, BoundedFile::kUserFile))
            return false;
        reader.setDevice(&file);
        return true;
    }
};

void normalise(std::vector<float> &values, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(values[i]) * values[i];
    if (sum <= 1e-12)
        return;
    const float scale = float(1.0 / std::sqrt(sum));
    for (size_t i = from; i < to; ++i)
        values[i] *= scale;
}

using Grid = std::array<std::array<double, 3>, kGrid * kGrid>;

void blurGrid(Grid &rgb)
{
    Grid smooth{};
    for (int row = 0; row < kGrid; ++row) {
        for (int column = 0; column < kGrid; ++column) {
            double weightSum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int r = std::clamp(row + dy, 0, kGrid - 1);
                    const int c = std::clamp(column + dx, 0, kGrid - 1);
                    const double weight = (dy == 0 ? 2 : 1) * (dx == 0 ? 2 : 1);
                    for (int k = 0; k < 3; ++k)
                        smooth[row * kGrid + column][k] += weight * rgb[r * kGrid + c][k];
                    weightSum += weight;
                }
            }
            for (int k = 0; k < 3; ++k)
                smooth[row * kGrid + column][k] /= weightSum;
        }
    }
    rgb = smooth;
}

} // namespace

std::optional<float> distance(const FeaturePrint &a, const FeaturePrint &b)
{
    if (a.version != b.version || a.values.size() != b.values.size() || a.values.empty())
        return std::nullopt;
    double sum = 0;
    for (size_t i = 0; i < a.values.size(); ++i) {
        const double d = double(a.values[i]) - b.values[i];
        sum += d * d;
    }
    return float(std::sqrt(sum));
}

std::optional<FeaturePrint> ofImage(const QImage &source)
{
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return std::nullopt;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();

    // Area averages of R, G and B over the grid's cells.
    Grid sums{};
    std::array<int, kGrid * kGrid> counts{};
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const int row = y * kGrid / h;
        for (int x = 0; x < w; ++x) {
            const int cell = row * kGrid + x * kGrid / w;
            sums[cell][0] += qRed(line[x]);
            sums[cell][1] += qGreen(line[x]);
            sums[cell][2] += qBlue(line[x]);
            ++counts[cell];
        }
    }
    // Grids finer than a small image repeat its pixels.
    Grid rgb{};
    for (int cell = 0; cell < kGrid * kGrid; ++cell) {
        int source = cell;
        if (counts[cell] == 0) {
            const int row = (cell / kGrid) * h / kGrid;
            const int column = (cell % kGrid) * w / kGrid;
            source = (row * kGrid / h) * kGrid + column * kGrid / w;
        }
        for (int c = 0; c < 3; ++c)
            rgb[cell][c] = counts[source] ? sums[source][c] / counts[source] / 255.0 : 0.0;
    }

    // A binomial blur over the grid, twice: an edge that a small crop moves
    // by part of a cell then changes its neighbours a little instead of one
    // cell a lot.
    blurGrid(rgb);
    blurGrid(rgb);

    FeaturePrint print;
    constexpr size_t lumaCount = kGrid * kGrid;
    constexpr int colourCells = kColourGrid * kColourGrid;
    print.values.assign(lumaCount + 2 * colourCells, 0.0f);
    double lumaMean = 0;
    for (size_t cell = 0; cell < lumaCount; ++cell) {
        const double luma = 0.299 * rgb[cell][0] + 0.587 * rgb[cell][1] + 0.114 * rgb[cell][2];
        print.values[cell] = float(luma);
        lumaMean += luma;
        const int colourCell = (int(cell) / kGrid * kColourGrid / kGrid) * kColourGrid +
                               (int(cell) % kGrid) * kColourGrid / kGrid;
        constexpr double share = double(colourCells) / lumaCount;
        print.values[lumaCount + colourCell] += float((rgb[cell][2] - luma) * share);
        print.values[lumaCount + colourCells + colourCell] += float((rgb[cell][0] - luma) * share);
    }
    lumaMean /= lumaCount;
    for (size_t cell = 0; cell < lumaCount; ++cell)
        print.values[cell] -= float(lumaMean);
    normalise(print.values, 0, lumaCount);
    for (size_t i = 0; i < lumaCount; ++i)
        print.values[i] *= kLumaWeight;
    for (size_t i = lumaCount; i < print.values.size(); ++i)
        print.values[i] *= kColourWeight;
    normalise(print.values, 0, print.values.size());
    return print;
}

std::optional<FeaturePrint> ofFile(const QString &path)
{
    if (hasNoPrint(path))
        return std::nullopt;
    Decoder decoder;
    if (!decoder.open(path))
        return std::nullopt;
    decoder.reader.setAutoTransform(true);
    const QSize stored = decoder.reader.size();
    if (stored.isValid() && (stored.width() > kDecodeSide || stored.height() > kDecodeSide))
        decoder.reader.setScaledSize(stored.scaled(kDecodeSide, kDecodeSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return ofImage(decoder.reader.read());
}

QSize pixelSize(const QString &path)
{
    Decoder decoder;
    if (!decoder.open(path))
        return {0, 0};
    const QSize size = decoder.reader.size();
    return size.isValid() ? size : QSize(0, 0);
}

} // namespace PhotoFeaturePrint
