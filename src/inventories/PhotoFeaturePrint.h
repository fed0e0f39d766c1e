#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// A compact descriptor of what a photo shows, for finding near-duplicates:
// an L2-normalised vector compared by Euclidean distance. Re-encodes and
// resizes of one picture land far below 0.176 from each other, small edits
// (brightness, a slight crop, a small overlay) below 0.32, and unrelated
// pictures near 1. The version changes whenever the recipe does; prints of
// different versions or lengths are never compared.
struct FeaturePrint {
    static constexpr int kCurrentVersion = 1;
    int version = kCurrentVersion;
    std::vector<float> values;

    bool operator==(const FeaturePrint &) const = default;
};

namespace PhotoFeaturePrint {

// The Euclidean distance; none when the versions or lengths differ or a
// print is empty.
std::optional<float> distance(const FeaturePrint &a, const FeaturePrint &b);

// The print of a decoded image; none for a null image.
std::optional<FeaturePrint> ofImage(const QImage &image);

// The print of an image file, decoded small (a scaled decode, its
// orientation applied). The file is opened without changing its access
// date where the system allows it. None for an unreadable file or a format
// that gets no print (HEIC/HEIF and camera raw files).
std::optional<FeaturePrint> ofFile(const QString &path);

// The stored pixel size from the file's header; 0 × 0 when unreadable.
QSize pixelSize(const QString &path);

} // namespace PhotoFeaturePrint
